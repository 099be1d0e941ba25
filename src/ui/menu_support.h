// What the menus, the dialogs and the file chooser share: whole key presses
// and texts fitted to their place on the screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A cursor or function key, as ReadKeyPress returns it: this base plus the
// key's second code, so that it never equals a character.
constexpr int kExtendedKeyBase = 256;

// Reads one key press: an ordinary key as its character (0..255), a cursor or
// function key as kExtendedKeyBase + its second code. Reading both codes of
// an extended key keeps its second code (72 for Up is 'H') from arriving as a
// key of its own at the next read.
int ReadKeyPress();

// The letters a to z upper-cased; every other key unchanged.
int UpperKey(int key);

// `text` as it can be shown on one row: control bytes (a Linux file name may
// hold a tab or a line end, which the console would act on) become '?'; a text
// longer than `width` keeps its start and its end around "...".
std::string FitText(std::string_view text, size_t width);
