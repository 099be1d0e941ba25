// The full-screen dialogs through which the main menu changes the hiding
// options and the output file name. Each clears the screen, explains the
// setting, shows its current value and returns the new one.
#pragma once

#include <cstdint>
#include <string>

// The typed line upper-cased; "HIDDEN.BMP" for an empty line. "NUL" means
// that the hiding writes no file.
std::string ChooseOutputName(const std::string& current);
// A real clamped to 0..20; the current value when the answer is not a number.
double ChooseZScale(double current);
// One key: L S R 1 2 3 X T H name the nine algorithms, any other key "LTR".
std::string ChooseAlgorithm(const std::string& current);
// One key: I gives "INVERT", any other key "NORMAL".
std::string ChooseViewStyle(const std::string& current);
// An integer raised to 10, then lowered to patternWidth (so a pattern
// narrower than 10 gives its width); the current value when the answer is not
// a 16-bit number.
int16_t ChooseRepeatScale(int16_t current, int16_t patternWidth);

// The Z-scale as the screens show it: three decimals, at least four
// characters ("1.000", "20.000"); a value too large for its place on the menu
// row in exponent form.
std::string FormatZScale(double zScale);
