// The keyboard: one queue of key codes. An ordinary key gives its character;
// an extended key gives 0 and then its second code (72 Up, 80 Down, 75 Left,
// 77 Right, 73 PgUp, 81 PgDn, 71 Home, 79 End, 82 Insert, 83 Delete, 59..68
// F1..F10, 133/134 F11/F12). Enter is 13, Esc 27, Backspace 8, Ctrl-C 3.
#pragma once

#include <string_view>

namespace platform {

constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeyBackspace = 8;
constexpr int kKeyCtrlC = 3;
constexpr int kKeyExtended = 0;
constexpr int kScanUp = 72;
constexpr int kScanDown = 80;
constexpr int kScanLeft = 75;
constexpr int kScanRight = 77;
constexpr int kScanPgUp = 73;
constexpr int kScanPgDn = 81;

// Whether a key is waiting; never consumes it.
bool KeyPressed();
// Waits for and returns the next key code (0..255).
int ReadKey();

// True once a non-terminal input has been read to its end (and no scripted
// keys remain). From then on every ReadKey returns Esc and every ReadLn an
// empty line, so no run waits forever.
bool InputExhausted();

// Whether KeyPressed reports a key once the input is exhausted. The menu sets
// this (the end of a script means "leave": animations and drawings stop); a
// batch run leaves it off so that the hiding runs to its end.
void SetExhaustedInputCountsAsKey(bool counts);

// Whether KeyPressed reports the keys of a standard input that is not a
// terminal (a pipe or a file). On by default: a scripted menu stops drawings
// as typed keys do. A batch run switches it off: a pipe's bytes are data for
// its waits (ReadKey still reads them), never a key press that stops it.
void SetPipedInputCountsAsKey(bool counts);

// Ctrl-Break checking. While on, Ctrl-C (3) read from the keyboard ends the
// program at the next console operation (the terminal is restored); while off
// it is just the key 3.
void SetBreakCheck(bool on);
bool BreakCheck();

}  // namespace platform
