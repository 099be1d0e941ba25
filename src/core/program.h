// The program's run from start to end, and the batch run.
#pragma once

#include <string>
#include <vector>

// Exit codes of a batch run that hid nothing.
constexpr int kExitNothingHidden = 1;  // the inputs were refused or undecodable
constexpr int kExitFileMissing = 2;    // a necessary file is missing

// One hiding run with console messages; the exit code the program ends with
// (0 when a stereogram was made).
int RunBatch();

// The start sequence: settings, then the batch run or the main menu, then the
// closing line. Returns the exit code.
int RunProgram(const std::vector<std::string>& arguments);
