// The main menu of the interactive run.
#pragma once

#include <cstdint>
#include <string>

// One pass of the menu: BreakCheck off, the 80x25 text mode, the whole menu
// drawn from Settings, one key read and its command carried out, BreakCheck
// on again. Ctrl-C, Esc and Q set QuitRequested.
void MainMenu();

// Draws the menu screen for `freeDiskBytes` free bytes (a failed query is -1),
// leaving the cursor at column 1 of row 25.
void DrawMainMenu(int64_t freeDiskBytes);

// Free bytes in KB as the menu shows them: divided by 1024 toward zero, within
// the range of a signed 32-bit number (a failed query, -1, shows 0).
int32_t FreeKilobytes(int64_t freeDiskBytes);

// Lists the file kinds and reads keys until I, P, O, C, Q or Esc; returns that
// key upper-cased (Esc as 27).
int SelectFileKind();

// Writes "<what> File Missing -- Check CURRENT FILE SETTINGS" blinking light
// red at the cursor, without a line end, and waits for one key.
void ReportMissingFile(const std::string& what);
