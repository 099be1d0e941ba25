// The scenes drawn with the graphics layer's shapes rather than pixel by
// pixel: raised lettering, the 256-index test pattern and random disks.
#pragma once

#include "depthgen/depth_generator.h"

// Shows a prompt on the graphics screen, reads a line ("MIRVAL" when empty)
// and writes it centred as flat lettering at level Round(S + B) on the
// background, as large as fits with one character cell of margin on each
// side. Does not poll the keyboard.
void DrawMessage(const HeightParameters& parameters);

// 16 x 16 bars of the indices 0..255, the top row 0..15 from left to right.
// Bars are (MaxX + 1) div 16 by (MaxY + 1) div 16 with both corners
// included, so each overlaps its right and lower neighbour by one pixel;
// what lies beyond the last bar keeps index 0. Ignores the height
// parameters and does not poll the keyboard.
void DrawTestPattern();

// MaxX div 10 filled circles of rising level, each drawing Random(50) for its
// radius, then Random(MaxX) and Random(MaxY) for its centre. Polls the
// keyboard after each disk.
void DrawRandomDisks(const HeightParameters& parameters);
