// The console full-screen in a terminal, through ncursesw on the alternate
// screen. Only cells that changed since the last refresh are drawn; code page
// 437 comes from our own Unicode table; colours 0-15 are 16 colour pairs on
// black (8 colours plus bold where the terminal has only 8); 128 blinks. A
// terminal smaller than the mode shows what fits, a viewport that follows the
// cursor, and says so on its last line. Curses is never used for input.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/console_presenter.h"
#include "platform/terminal_preview.h"

struct screen;  // curses' SCREEN

namespace platform {

class TerminalPresenter final : public ConsolePresenter {
 public:
  // Starts curses on standard output after choosing a UTF-8 locale;
  // nullptr when the terminal cannot be driven (unknown or dumb TERM, no
  // UTF-8 locale). Curses only draws: call it before the keyboard's raw mode.
  static std::unique_ptr<TerminalPresenter> Start();
  // For the SIGWINCH handler: only sets a flag.
  static void NoteResize();
  // The presenter that runs curses now, or nullptr.
  static TerminalPresenter* Current();

  ~TerminalPresenter() override;

  void WaitingForInput(const TextScreen& screen) override { Refresh(screen); }
  void Update(const TextScreen& screen) override { Refresh(screen); }
  void Poll(const TextScreen& screen) override;
  void Bell() override;
  bool HasBell() const override { return true; }
  // Leaves curses (endwin): the terminal shows what it showed before.
  void Finish(const TextScreen& screen) override;

  // The picture preview draws on the terminal: the console stops drawing
  // until it gets the terminal back, and then redraws everything.
  void LendToPicture();
  void TakeBackFromPicture();

 private:
  explicit TerminalPresenter(struct screen* curses);
  void Refresh(const TextScreen& screen);
  void DrawCell(int y, int x, const TextCell& cell);
  void End();

  struct screen* curses_;
  bool colours_ = false;
  bool sixteenColours_ = false;
  // What the terminal shows: one entry per terminal cell, attribute * 256 +
  // character, -1 for unknown. Cleared when the geometry changes.
  std::vector<int> shown_;
  int shownLines_ = -1;
  int shownColumns_ = -1;
  int shownModeRows_ = -1;
  int top_ = 0;  // the first model row shown, from 0
  std::string notice_;
  std::chrono::steady_clock::time_point lastRefresh_{};
  bool lent_ = false;
};

// The terminal as the picture preview sees it while curses runs it: bytes go
// straight to standard output between curses' refreshes, taking it lends it
// from the console, giving it back returns it. Once the full screen has ended
// (plain mode from then on) it writes nothing.
class CursesPreviewTerminal final : public PreviewTerminal {
 public:
  PreviewSize Size() override;
  void Write(std::string_view bytes) override;
  void Take() override;
  void GiveBack() override;
};

}  // namespace platform
