// The standard depth maps: scenes drawn on the graphics screen whose palette
// index at each pixel is a height level. This header holds what every scene
// shares: the height parameters and their dialog, the scene menu, the
// background fill, the key poll and the dispatch by scene key.
#pragma once

#include <cstdint>
#include <string_view>

// The three answers of the height dialog, local to one run of the generator.
struct HeightParameters {
  int16_t BackgroundLevel = 0;  // level of every pixel that belongs to no object
  int16_t BaseLevel = 0;        // level at which objects begin
  double ObjectSize = 0;        // levels an object rises above BaseLevel; 0 = Auto Select
};

// Auto Select and clipping for a screen whose largest x is maxX. Besides the
// clipping by Round(ObjectSize), BaseLevel is lowered by one more level when
// BaseLevel + ObjectSize would otherwise be exactly 255.5, whose Round is 256
// and would put the object's top at index 0.
void ScaleHeightParameters(HeightParameters& parameters, int maxX);

// Round(v): the nearest integer, an exact half to the even neighbour.
int RoundHalfEven(double value);

// The answers of the height dialog. A level: leading blanks skipped, then a
// whole decimal number with an optional sign and nothing else, 0 to 255. A
// size: the same for a decimal real with optional fraction and exponent.
// Anything else, empty or out of range gives 0 (for the size: Auto Select).
int16_t ParseHeightLevel(std::string_view answer);
double ParseObjectSize(std::string_view answer);

// The scene menu with its advice lines; returns the key typed, as typed (an
// arrow or function key returns 0, which names no scene).
char ShowSceneMenu();

// The height dialog: background, base and size, each a line read whole.
HeightParameters AskHeightParameters();

// The centre of the open screen: MaxX div 2 and MaxY div 2.
int32_t CentreX();
int32_t CentreY();

// Sets the drawing and fill colour to BackgroundLevel and fills the screen.
void FillBackground(const HeightParameters& parameters);

// Whether a key is waiting; the key is not read, so it becomes the first
// palette command after the scene.
bool KeyWaiting();

// Draws the scene of the key (compared upper-cased) on the open screen; a
// key that names no scene draws nothing.
void DrawScene(char sceneKey, const HeightParameters& parameters);
