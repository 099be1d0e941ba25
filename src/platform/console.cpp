// The console operations over the one model and the current presenter.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/console.h"
#include "platform/console_internal.h"
#include "platform/dac.h"
#include "platform/keyboard.h"
#include "platform/keyboard_internal.h"
#include "platform/plain_presenter.h"
#include "platform/platform.h"
#include "platform/tone.h"

namespace platform {
namespace {

constexpr size_t kMaxLineLength = 255;

TextScreen g_screen;
ConsolePresenter g_headless;
std::unique_ptr<ConsolePresenter> g_presenter;
detail::PresenterKind g_kind = detail::PresenterKind::kHeadless;
bool g_delaysSleep = true;
int g_toneStarts = 0;

ConsolePresenter& Presenter() { return g_presenter ? *g_presenter : g_headless; }

void LineEndWithPresenter() {
  const int row = g_screen.CursorRow();
  Presenter().RowLeft(g_screen, row);
  if (row == g_screen.Rows()) Presenter().ScrollingUp(g_screen);
  g_screen.LineEnd();
}

void PutWithPresenter(uint8_t character) {
  const int row = g_screen.CursorRow();
  const bool scrolls = g_screen.CursorColumn() == kConsoleColumns && row == g_screen.Rows();
  if (scrolls) Presenter().ScrollingUp(g_screen);
  if (g_screen.Put(character)) Presenter().RowLeft(g_screen, scrolls ? row - 1 : row);
}

// Writes bytes as the console does: BEL sounds, BS steps back within the
// row, CR returns to column 1, LF ends the line (so "\r\n" and "\n" both
// end it); every other byte is a character.
void WriteBytes(std::string_view text) {
  for (char byte : text) {
    switch (static_cast<uint8_t>(byte)) {
      case 7:
        Presenter().Bell();
        break;
      case 8:
        g_screen.MoveCursor(g_screen.CursorColumn() - 1, g_screen.CursorRow());
        break;
      case 10:
        LineEndWithPresenter();
        break;
      case 13:
        g_screen.MoveCursor(1, g_screen.CursorRow());
        break;
      default:
        PutWithPresenter(static_cast<uint8_t>(byte));
    }
  }
}

// Removes the echo of the last character of a line being read: the cell
// before the cursor, on the row above after a wrap.
void EraseEchoedCharacter() {
  int column = g_screen.CursorColumn() - 1;
  int row = g_screen.CursorRow();
  if (column < 1) {
    if (row == 1) return;
    column = kConsoleColumns;
    --row;
  }
  // Put never scrolls here: at column 80 it wraps to the row the cursor
  // came from, which exists.
  g_screen.MoveCursor(column, row);
  g_screen.Put(' ');
  g_screen.MoveCursor(column, row);
}

void SetMode(int rows) {
  Presenter().Clearing(g_screen);
  g_screen.SetRows(rows == 50 ? 50 : 25);
  LoadDacPalette(TextPalette());
}

}  // namespace

namespace detail {

TextScreen& MutableConsoleScreen() { return g_screen; }
ConsolePresenter& CurrentPresenter() { return Presenter(); }
PresenterKind CurrentPresenterKind() { return g_kind; }

void SetPresenter(PresenterKind kind, std::unique_ptr<ConsolePresenter> presenter) {
  g_presenter = std::move(presenter);
  g_kind = g_presenter ? kind : PresenterKind::kHeadless;
}

std::unique_ptr<ConsolePresenter> TakePresenter() {
  g_kind = PresenterKind::kHeadless;
  return std::move(g_presenter);
}

void BeginConsoleOperation() {
  PumpKeys();
  if (int signal = TakePendingSignal(); signal != 0) throw ProgramExit{128 + signal};
  if (TakeBreakRequest()) {
    WriteBytes("^C");
    LineEndWithPresenter();
    throw ProgramExit{130};
  }
}

void ResetConsole(bool delaysSleep) {
  g_screen.SetAttribute(7);
  g_screen.SetRows(25);
  g_delaysSleep = delaysSleep;
  g_toneStarts = 0;
}

}  // namespace detail

const TextScreen& ConsoleScreen() { return g_screen; }

void SetTextMode(int rows) {
  detail::BeginConsoleOperation();
  SetMode(rows);
}

void ClrScr() {
  detail::BeginConsoleOperation();
  Presenter().Clearing(g_screen);
  g_screen.Clear();
}

void GotoXY(int column, int row) {
  detail::BeginConsoleOperation();
  g_screen.MoveCursor(column, row);
}

int WhereX() { return g_screen.CursorColumn(); }
int WhereY() { return g_screen.CursorRow(); }

void TextColor(int attribute) {
  detail::BeginConsoleOperation();
  g_screen.SetAttribute(static_cast<uint8_t>(attribute));
}

int TextAttr() { return g_screen.Attribute(); }

void Write(std::string_view text) {
  detail::BeginConsoleOperation();
  WriteBytes(text);
}

void WriteChar(uint8_t character) {
  detail::BeginConsoleOperation();
  const char byte = static_cast<char>(character);
  WriteBytes(std::string_view(&byte, 1));
}

void WriteLn(std::string_view text) {
  detail::BeginConsoleOperation();
  WriteBytes(text);
  LineEndWithPresenter();
}

void WriteInt(long long value, int width) {
  std::string digits = std::to_string(value);
  if (width > 0 && digits.size() < static_cast<size_t>(width)) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), ' ');
  }
  Write(digits);
}

void WriteFixed(double value, int width, int decimals) {
  char text[400];  // enough for any double in fixed notation
  std::snprintf(text, sizeof text, "%*.*f", std::max(width, 0), std::max(decimals, 0), value);
  Write(text);
}

std::string ReadLn() {
  detail::BeginConsoleOperation();
  std::string line;
  int code = 0;
  while (detail::WaitForKey(code)) {
    if (code == 0) {
      detail::WaitForKey(code);  // an extended key: its scan code is dropped too
      continue;
    }
    if (code == kKeyEnter) break;
    if (code == kKeyBackspace) {
      if (!line.empty()) {
        line.pop_back();
        EraseEchoedCharacter();
      }
      continue;
    }
    if (code < 32 || line.size() >= kMaxLineLength) continue;
    line += static_cast<char>(code);
    PutWithPresenter(static_cast<uint8_t>(code));
  }
  LineEndWithPresenter();
  return line;
}

void RestoreStartTextMode() {
  detail::BeginConsoleOperation();
  if (g_kind == detail::PresenterKind::kTerminal) {
    // Leave the full screen: the terminal shows what it showed before the
    // program, and from here on text goes there as plain lines.
    std::unique_ptr<ConsolePresenter> terminal = detail::TakePresenter();
    terminal->Finish(g_screen);
    terminal.reset();
    detail::NoteFullScreenEnded();
    detail::ReapplyRawMode();
    g_screen.SetRows(25);  // before the plain presenter, which would print the old screen
    detail::SetPresenter(detail::PresenterKind::kPlain, std::make_unique<PlainPresenter>(std::cout));
  }
  SetMode(25);
}

void Delay(int ms) {
  detail::BeginConsoleOperation();
  Presenter().Update(g_screen);
  if (g_delaysSleep && ms > 0) detail::SleepWithEvents(ms);
}

void Sound(int hz) {
  detail::BeginConsoleOperation();
  ++g_toneStarts;
  // A sound device plays the tone; without one the terminal's bell stands
  // in (the plain and headless presenters ring nothing).
  if (ToneOutput* tone = detail::CurrentToneOutput()) {
    tone->Start(hz);
  } else {
    Presenter().Bell();
  }
}

void NoSound() {
  detail::BeginConsoleOperation();
  if (ToneOutput* tone = detail::CurrentToneOutput()) tone->Stop();
}

bool ToneAudible() { return detail::CurrentToneOutput() != nullptr || Presenter().HasBell(); }

int ToneStarts() { return g_toneStarts; }

}  // namespace platform
