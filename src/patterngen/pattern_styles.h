// The drawing styles of the pattern generator. Every shape wraps around the
// edges, so the pattern tiles seamlessly in both directions.
#pragma once

// Draws a W x H pattern in the style of the (upper-case) key: C Circles,
// M Marbles, V Vertical Lines, P Peppered, S Sticks, B Boxes, L Line
// Connected, W Waves, any other key random dots. N is the number of shapes
// (the percentage for P). Draws on the open screen with the program's random
// generator, in the order of calls that fixes the picture for a seed.
void DrawPatternStyle(char style, int W, int H, int N);
