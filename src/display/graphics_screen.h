// Choosing and opening the graphics screen: a dialog on the text screen offers
// the four drivers, their modes and the text display; GraphicsActive tells the
// callers whether a graphics screen was opened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Makes the four screen drivers known by name, once at start-up.
void RegisterVideoDrivers();

// The colour text of a request: 1 "2", 4 "16", 8 "256", 24 "2^24", else "0".
std::string ColorText(int bitsPerPixel);

// The default mode letter ('a'..'g') proposed for a picture of w x h in the
// 16-colour list (sixteenColors) or the 256-colour list.
char DefaultModeLetter(bool sixteenColors, int32_t width, int32_t height);

// Runs the driver and mode dialog for a picture of the given depth and size,
// then opens the chosen screen and sets GraphicsActive; the text display
// choice leaves the console in its 50-row mode with GraphicsActive false; Esc
// at either prompt does the same, so that the caller takes its text fallback.
void OpenGraphicsScreen(int bitsPerPixel, int32_t width, int32_t height);

// The notice written over a picture just saved ("File saved as ..."): in
// colour 100, as large as fits across the screen, centred 20 pixels below
// the top. It is drawn after the capture, so it is not in the file.
void DrawSavedNotice(std::string_view notice);
