// Pattern pictures drawn with wrap-around and saved as PTMIRVAL.BMP.
#pragma once

#include <string_view>

// Asks the width (30..1200), height (1..1024), style and, for the styles that
// have one, the count; draws the pattern on a screen of the user's choice,
// saves it as PTMIRVAL.BMP, which becomes the PatternName, and runs the
// palette commands before the colour table is written. PatternWidth and
// RepeatScale become the width typed, even when the text display is chosen
// and nothing is drawn.
void GeneratePattern();

// "Enter <what> (1-100):" and the number typed; 30 for anything that is not
// a number from 1 to 100.
int AskCount(std::string_view what);
