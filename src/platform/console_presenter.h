// How the console model reaches the user. The console calls a presenter at
// the moments below; a presenter reads the model and never changes it.
// Three exist: none (tests), plain lines (plain_presenter.h) and the
// full-screen terminal (terminal_presenter.h). The base class does nothing,
// which is the headless presenter.
#pragma once

#include "platform/console.h"

namespace platform {

class ConsolePresenter {
 public:
  virtual ~ConsolePresenter() = default;

  // The cursor leaves `row` by a line end or a wrap; the row holds its text.
  // For a line end it is called before the cursor moves; for a wrap after
  // the character is in place (and after the scroll it may cause, so `row`
  // is where the row stands now).
  virtual void RowLeft(const TextScreen& /*screen*/, int /*row*/) {}
  // The screen is about to scroll up one row; the model has not moved yet.
  virtual void ScrollingUp(const TextScreen& /*screen*/) {}
  // The screen is about to be cleared or switched to another mode; the
  // model still shows what was there.
  virtual void Clearing(const TextScreen& /*screen*/) {}
  // The program is about to wait for a key or read a line: show everything
  // now, the cursor included.
  virtual void WaitingForInput(const TextScreen& /*screen*/) {}
  // Show the screen as it is now (a delay starts).
  virtual void Update(const TextScreen& /*screen*/) {}
  // The program polls the keyboard or waits: show changes if the last
  // update is old enough, and follow a resized terminal.
  virtual void Poll(const TextScreen& /*screen*/) {}
  // A key arrived (`scanCode` is its second code when `code` is 0, else -1).
  // True when the presenter takes it for itself, to turn a page of a console
  // taller than the terminal: the program then never sees it. `waiting`: the
  // program waits for a key; otherwise it only asks whether one is waiting.
  virtual bool TakesKey(const TextScreen& /*screen*/, int /*code*/, int /*scanCode*/, bool /*waiting*/) {
    return false;
  }
  // The tone was switched on.
  virtual void Bell() {}
  // Whether Bell makes a sound at all.
  virtual bool HasBell() const { return false; }
  // The presenter is being left (the program ends, or the console goes back
  // to the text mode of the start): show the final state and release the
  // device. Nothing is called after it.
  virtual void Finish(const TextScreen& /*screen*/) {}
};

}  // namespace platform
