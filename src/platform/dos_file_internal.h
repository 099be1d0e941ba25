// The file layer's side for the rest of the platform layer: what a signal
// handler or the end of the process must not leave behind.
#pragma once

namespace platform::detail {

// Removes every file that is being written and not closed yet, so that the
// files they would have replaced stay as they were. Async-signal-safe.
void RemoveUnfinishedFilesFromSignal();

}  // namespace platform::detail
