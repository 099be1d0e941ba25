// The console's state as the rest of the platform layer sees it: the one
// model, the current presenter, and the check every console and keyboard
// operation starts with.
#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/console_presenter.h"

namespace platform::detail {

enum class PresenterKind { kHeadless, kPlain, kTerminal };

TextScreen& MutableConsoleScreen();
ConsolePresenter& CurrentPresenter();
PresenterKind CurrentPresenterKind();
// Installs a presenter (nullptr: headless). The previous one is dropped
// without Finish; use TakePresenter to finish it first.
void SetPresenter(PresenterKind kind, std::unique_ptr<ConsolePresenter> presenter);
// Removes the current presenter and leaves the headless one in its place.
std::unique_ptr<ConsolePresenter> TakePresenter();

// What every console and keyboard operation does first: reads the keyboard
// without waiting, then ends the program (throws ProgramExit) when a signal
// arrived or Ctrl-C was pressed while break checking is on ("^C" is written
// first, as the console does).
void BeginConsoleOperation();

// The console model back to its start (25 rows, colour 7, blank), the tone
// count to 0; `delaysSleep` false makes Delay return at once (tests).
void ResetConsole(bool delaysSleep);

// A signal that asked the program to end (SIGTERM, SIGHUP, SIGINT), or 0;
// taking it clears it. Defined with the signal handlers in platform.cpp.
int TakePendingSignal();
// Called on the way back to the start text mode: the full-screen terminal
// is gone, so a signal no longer needs to leave the alternate screen.
void NoteFullScreenEnded();

}  // namespace platform::detail
