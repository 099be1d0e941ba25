// The hiding pipeline: a depth map and a pattern become a single-image
// stereogram, one row at a time.
#pragma once

#include <cstdint>
#include <string>

enum class HideOutcome {
  kHidden,         // the output holds every row
  kStoppedByKey,   // a key ended the rows early; the output is a valid picture of the rows made
  kRefused,        // the inputs cannot be hidden; nothing was written
  kUndecodable,    // the depth map or pattern could not be decoded to its end; nothing was written
};

struct HideResult {
  HideOutcome outcome = HideOutcome::kHidden;
  std::string refusal;      // kRefused: why, in one line, for the caller to show
  int64_t rowsWritten = 0;  // the rows the output holds
  int64_t rowsTotal = 0;    // the depth map's height
};

// Every check that needs no screen comes first, so that a refusal is told
// before the menu asks for a screen and never touches an existing output. An
// output is written beside the file it replaces and put in its place only
// when complete: a refusal, an undecodable input, a runtime error or the end
// of the program leave the old file as it was.
HideResult HideImage(const std::string& inputName, const std::string& patternName,
                     const std::string& outputName);

// The number of worker threads that make rows ahead of the writer: -1 (the
// default) for one per core. Tests set 0 to compare with one row at a time.
void SetHidingWorkers(int workers);
