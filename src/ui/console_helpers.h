// Small operations every text screen shares: the tone, coloured text, the
// title block and the help screen.
#pragma once

#include <string_view>

// Text colours used throughout the program.
constexpr int kColorLightGrey = 7;
constexpr int kColorLightBlue = 9;
constexpr int kColorLightGreen = 10;
constexpr int kColorLightRed = 12;
constexpr int kColorLightMagenta = 13;
constexpr int kColorYellow = 14;
constexpr int kColorWhite = 15;
constexpr int kColorBlinkingLightRed = 140;

// A 1000 Hz tone for 50 ms, when BeepToggle is on.
void Beep();
// Writes `text` at the cursor in `color`, then sets the current colour to 15.
void WriteColored(std::string_view text, int color);
// The three-row title block; leaves the cursor at column 1 three rows below.
void ShowBanner();
// Clears the screen and writes the title block and the help text.
void ShowHelp();
