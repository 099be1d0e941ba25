// The console as plain lines, for standard output that is not a terminal (a
// log, a pipe) and for the terminal after the full-screen mode was left. No
// escape codes: code page 437 is written as UTF-8 and colours are dropped.
//
// The rules, which keep a log readable and stop cursor-addressed overwrites
// from flooding it:
//  - A row is printed, with its line end, when the cursor leaves it by a
//    line end, a wrap or a scroll, unless it was printed since the last clear.
//  - A row that changed after it was printed (an overwrite at a GotoXY, such
//    as a counter rewritten for every picture row), or that got text without
//    being left, is printed again, once, at a flush point: when the program
//    waits for a key or a line, when the screen is cleared or the mode set,
//    and at the end. Rows are flushed from the top down; while waiting, the
//    row under the cursor comes last, as the prompt below.
//  - Waiting for input also prints the row under the cursor up to the cursor,
//    without a line end (a prompt); the rest of that row follows when it is
//    completed. When the printed part changed meanwhile (Backspace over it),
//    the line is ended and the row printed again.
//  - A row about to scroll off the top is printed first if it holds text
//    that was not printed as it stands.
//  - Trailing blanks are dropped; a row that became blank is not reprinted.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/console_presenter.h"

namespace platform {

class PlainPresenter final : public ConsolePresenter {
 public:
  explicit PlainPresenter(std::ostream& out) : out_(out) {}

  void RowLeft(const TextScreen& screen, int row) override;
  void ScrollingUp(const TextScreen& screen) override;
  void Clearing(const TextScreen& screen) override;
  void WaitingForInput(const TextScreen& screen) override;
  void Finish(const TextScreen& screen) override;

  // Prints the screen as it stands: the rows from the first to the last that
  // hold text, blank rows between them as empty lines. For the screen a
  // full-screen run ended on.
  void PrintScreen(const TextScreen& screen);

 private:
  struct PrintedRow {
    bool printed = false;  // since the last clear
    std::string text;      // the row's bytes as printed, without trailing blanks
  };

  PrintedRow& Record(const TextScreen& screen, int row);
  bool NeedsPrinting(const TextScreen& screen, int row);
  // Prints a whole row with its line end, completing a prompt when the row
  // is the open one.
  void PrintRow(const TextScreen& screen, int row);
  // Prints every row that needs it, except `skipRow`.
  void FlushRows(const TextScreen& screen, int skipRow);
  void EndOpenLine();
  void Emit(const std::string& cp437Bytes);

  std::ostream& out_;
  std::vector<PrintedRow> rows_;
  int openRow_ = 0;  // the row printed as a prompt, without its line end; 0: none
};

}  // namespace platform
