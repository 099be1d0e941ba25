// The hiding pipeline: a depth map and a pattern become a single-image
// stereogram, one row at a time.
#pragma once

#include <string>

enum class HideOutcome {
  kHidden,   // the output file was made (perhaps stopped early by a key)
  kRefused,  // the inputs cannot be hidden; nothing was written
  kStopped,  // the depth map or pattern could not be decoded to its end
};

HideOutcome HideImage(const std::string& inputName, const std::string& patternName,
                      const std::string& outputName);

// The number of worker threads that make rows ahead of the writer: -1 (the
// default) for one per core. Tests set 0 to compare with one row at a time.
void SetHidingWorkers(int workers);
