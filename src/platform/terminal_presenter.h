// The console full-screen in a terminal, through ncursesw on the alternate
// screen. Only cells that changed since the last refresh are drawn; code page
// 437 comes from our own Unicode table; 128 blinks. Where COLORTERM says the
// terminal has 24-bit colour, text is drawn in the DAC's colours (attributes
// 0-15 through their registers, on register 0), so palette writes recolour
// it; elsewhere in the terminal's 16 colours on black (8 colours plus bold
// where it has only 8). A console taller than the terminal first asks the
// terminal to grow, then shows pages (terminal_view.h). While a picture is in
// a window, the terminal shows the picture's status line instead of the
// console. Curses is never used for input.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/console_presenter.h"
#include "platform/terminal_preview.h"
#include "platform/terminal_view.h"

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

  void Clearing(const TextScreen& screen) override;
  void WaitingForInput(const TextScreen& screen) override { Refresh(screen); }
  void Update(const TextScreen& screen) override { Refresh(screen); }
  void Poll(const TextScreen& screen) override;
  bool TakesKey(const TextScreen& screen, int code, int scanCode, bool waiting) override;
  void Bell() override;
  bool HasBell() const override { return true; }
  // Leaves curses (endwin): the terminal shows what it showed before.
  void Finish(const TextScreen& screen) override;

  // The picture preview draws on the terminal: the console stops drawing
  // until it gets the terminal back, and then redraws everything.
  void LendToPicture();
  void TakeBackFromPicture();
  // A picture window opened or closed: while one is open the terminal shows
  // the picture's status (PictureStatus()) in place of the console.
  void ShowPictureWindow(bool open);

 private:
  TerminalPresenter(struct screen* curses, bool directColour);
  void Refresh(const TextScreen& screen);
  void ComposeFrame(const TextScreen& screen);
  void DrawWithCurses();
  void DrawCell(int y, int x, const FrameCell& cell);
  void RequestSize(int lines, int columns);
  void End();

  struct screen* curses_;
  bool directColour_ = false;  // 24-bit colour through the DAC, drawn with our own escape codes
  bool colours_ = false;
  bool sixteenColours_ = false;
  ConsolePager pager_;
  TerminalFrame frame_;  // what the terminal should show
  TerminalFrame shown_;  // what it shows; 0 x 0 when unknown
  std::string out_;
  std::chrono::steady_clock::time_point lastRefresh_{};
  bool lent_ = false;
  bool pictureWindow_ = false;
  // The terminal's size before we asked it to grow (lines 0: never asked),
  // and the size asked for; at the end it is asked back if it still has it.
  int originalLines_ = 0;
  int originalColumns_ = 0;
  int requestedLines_ = 0;
  int requestedColumns_ = 0;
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
