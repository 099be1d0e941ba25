// The program's run from start to end, and the batch run.
#pragma once

#include <string>
#include <vector>

// Exit codes of a batch run that did not finish its hide.
constexpr int kExitNothingHidden = 1;  // refused, undecodable, or stopped early by a key
constexpr int kExitFileMissing = 2;    // a necessary file is missing

// One hiding run with console messages; the exit code the program ends with
// (0 only when the stereogram was finished). Why a run did not finish is told
// after the full screen is left, so that it stays in the terminal.
int RunBatch();

// The start sequence: settings, then the batch run or the main menu, then the
// closing line. Returns the exit code.
int RunProgram(const std::vector<std::string>& arguments);
