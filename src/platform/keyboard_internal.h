// The keyboard's sources and waits, for the rest of the platform layer: the
// start-up code picks a source, the picture window pushes its keys, the
// console waits for keys and sleeps through the same loop.
#pragma once

#include <initializer_list>
#include <string_view>

namespace platform::detail {

// Appends keys as if typed: an ordinary key as its code, an extended key as
// 0 and then its scan code. A lone 3 is Ctrl-C (a break while checking is on).
void PushKeyCodes(std::initializer_list<int> codes);

// Sets the function that pumps another event source (the picture window);
// it runs in every keyboard wait and poll and during Delay. nullptr: none.
void SetEventPump(void (*pump)());

// Remembers the terminal modes of standard input and output (when they are
// terminals), before anything changes them.
void SaveTerminalModes();
// Puts the original modes back with async-signal-safe calls only (for the
// signal handlers).
void RestoreTerminalModesFromSignal();

// The sources. Each one starts with an empty queue and no pending break.
void UseHeadlessKeys(std::string_view bytes);  // scripted; exhausted after
void AddHeadlessBytes(std::string_view bytes);
void UseTerminalKeys();  // standard input is a terminal: raw mode
void UseStreamKeys();    // the bytes of standard input (a pipe or a file)
// Back to the original terminal modes; no source (the input is exhausted).
void StopKeys();
// Raw mode again after something (curses' endwin) put the terminal back to
// its original modes.
void ReapplyRawMode();

// Reads what has arrived, without waiting.
void PumpKeys();
// True once when Ctrl-C arrived while break checking was on and checking is
// still on. If checking was switched off meanwhile, the Ctrl-C becomes the
// key 3 instead.
bool TakeBreakRequest();
// Waits for the next key code; false when the input is exhausted.
bool WaitForKey(int& code);
// Sleeps `ms` milliseconds while reading the keyboard, pumping the other
// event sources and letting the presenter follow.
void SleepWithEvents(int ms);
// Resets the keyboard settings of the program: break checking off, the
// exhausted input not counted as a key.
void ResetKeyboardSettings();

}  // namespace platform::detail
