// The scenes traced along circles and spirals: each fills the background and
// then puts single pixels at rounded polar positions around the centre, many
// more puts than the shape has pixels. A pixel no point reaches keeps the
// background level.
#pragma once

#include "depthgen/depth_generator.h"

// Sixteen fan blades in two sets of eight that close into a full disk at
// radius CentreY: the first set rising from B to B + S/2, the second falling
// from B + S to B + S/2. Polls the keyboard after every put.
void DrawGrillWork(const HeightParameters& parameters);

// A band 21 pixels wide winding into the centre, its level proportional to
// its inner radius. Polls the keyboard after every put.
void DrawSpiral(const HeightParameters& parameters);

// A disk split by an S-curve into two halves whose levels rise one per ten
// rows in opposite directions, with two eyes at the background level. Ignores
// the object size. Polls the keyboard after each ring of the disk only.
// Levels above 255 (a high base) are stored as their low 8 bits.
void DrawYinYang(const HeightParameters& parameters);
