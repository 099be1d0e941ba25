// Start-up: the settings' defaults, the command-line options and the checks of
// the named files.
#pragma once

#include <optional>
#include <string>
#include <vector>

// Defaults, then ParseCommandLine, then the file checks.
void InitSettings(const std::vector<std::string>& arguments);

// Each argument is a marker character ("+" documented, any accepted), an
// option letter and a value; "?" as the first argument shows the usage screen
// and ends the program.
void ParseCommandLine(const std::vector<std::string>& arguments);

// "--help" or "--version" anywhere on the command line (the first of them
// counts): the text for standard output, after which the program ends with
// exit code 0 without starting the terminal. Nothing for any other command
// line.
std::optional<std::string> StandardOptionText(const std::vector<std::string>& arguments);

// The usage screen, a key, the help screen; ends the program with exit code 0.
[[noreturn]] void ShowUsage();

// A valid decimal real (sign, digits, decimal point, exponent) gives its
// value; anything else gives 0.0.
double ParseZScale(const std::string& text);
