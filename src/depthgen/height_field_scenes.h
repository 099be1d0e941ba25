// The scenes that give the height of every pixel as a formula of its
// position: Torus (T), Ellipsoid (E), Transparent Ellipsoid (*), Pyramid (P),
// Cross (Q), Cone (C), Waves (W) and Ripple (R).
#pragma once

#include "depthgen/depth_generator.h"

// True for the keys above (upper case).
bool IsHeightFieldScene(char sceneKey);

// Visits every pixel of the open screen, top row first, left to right, and
// puts Round(h); stops as soon as a key is waiting (the pixel just computed is
// not drawn, the key stays for the palette commands).
void DrawHeightFieldScene(char sceneKey, const HeightParameters& parameters);
