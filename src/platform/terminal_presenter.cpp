#include "platform/terminal_presenter.h"

#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <curses.h>
#include <term.h>  // setupterm
// term.h names every capability as a macro; these two would replace our own
// members of the same names.
#undef lines
#undef columns

#include "platform/cp437.h"
#include "platform/graphics.h"
#include "platform/graphics_internal.h"

namespace platform {
namespace {

volatile std::sig_atomic_t g_resized = 0;
TerminalPresenter* g_current = nullptr;

// A keyboard poll refreshes at most this often, so a tight loop stays cheap
// and palette animation still looks fluid.
constexpr auto kPollRefreshInterval = std::chrono::milliseconds(30);

// The console's colour order (blue first) to the terminal's (red first).
constexpr short kAnsiOfConsole[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// What the terminal says beside a picture window when the program named
// nothing.
constexpr std::string_view kWindowStatus = "The picture is in its window";

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Wide characters only reach the terminal under a UTF-8 character type.
// Only LC_CTYPE changes, so numbers keep their decimal point.
bool ChooseUtf8Locale() {
  if (std::setlocale(LC_CTYPE, "") != nullptr && LocaleIsUtf8()) return true;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && LocaleIsUtf8()) return true;
  std::setlocale(LC_CTYPE, "C");
  return false;
}

// The terminal says it shows 24-bit colour (the convention terminals follow).
bool TerminalHasDirectColour() {
  const char* value = std::getenv("COLORTERM");
  return value != nullptr && (strcasecmp(value, "truecolor") == 0 || strcasecmp(value, "24bit") == 0);
}

// Bytes straight to the terminal, after whatever curses still holds.
void WriteToTerminal(std::string_view bytes) {
  std::fflush(stdout);
  while (!bytes.empty()) {
    const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<size_t>(written));
    } else if (written < 0 && errno == EAGAIN) {
      pollfd ready{STDOUT_FILENO, POLLOUT, 0};
      if (poll(&ready, 1, 1000) <= 0) return;  // a terminal that takes nothing for a second
    } else if (written < 0 && errno != EINTR) {
      return;  // the terminal is gone
    }
  }
}

bool TerminalSize(int& lines, int& columns) {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return false;
  lines = size.ws_row;
  columns = size.ws_col;
  return true;
}

}  // namespace

std::unique_ptr<TerminalPresenter> TerminalPresenter::Start() {
  if (!ChooseUtf8Locale()) return nullptr;
  // Look the terminal up first: newterm returns nullptr for an unknown one
  // (where initscr would exit) but leaks what it had set up. Without cursor
  // addressing (TERM=dumb) there is no full screen.
  int lookupError = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &lookupError) != OK) return nullptr;
  const char* cursorAddress = tigetstr("cup");
  const bool addressable = cursorAddress != nullptr && cursorAddress != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  if (!addressable) return nullptr;

  std::fflush(stdout);
  SCREEN* curses = newterm(nullptr, stdout, stdin);
  if (curses == nullptr) return nullptr;
  set_term(curses);
  return std::unique_ptr<TerminalPresenter>(new TerminalPresenter(curses, TerminalHasDirectColour()));
}

TerminalPresenter::TerminalPresenter(SCREEN* curses, bool directColour)
    : curses_(curses), directColour_(directColour) {
  g_current = this;
  nonl();
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  idlok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  if (!directColour_ && has_colors() && start_color() == OK) {
    colours_ = true;
    sixteenColours_ = COLORS >= 16 && COLOR_PAIRS >= 17;
    const int pairs = sixteenColours_ ? 16 : 8;
    for (int colour = 0; colour < pairs; ++colour) {
      short foreground = kAnsiOfConsole[colour & 7];
      if (colour & 8) foreground = static_cast<short>(foreground + 8);
      init_pair(static_cast<short>(colour + 1), foreground, COLOR_BLACK);
    }
    // Blank terminal cells, outside the model included, are black.
    wbkgdset(stdscr, COLOR_PAIR(8));
  }
  erase();
  if (directColour_) {
    // Curses sets the terminal up and clears it once; from here on the cells
    // are ours, so the cursor's state is unknown.
    wnoutrefresh(stdscr);
    doupdate();
    shown_.cursorVisible = true;
  }
}

TerminalPresenter::~TerminalPresenter() { End(); }

void TerminalPresenter::NoteResize() { g_resized = 1; }

TerminalPresenter* TerminalPresenter::Current() { return g_current; }

void TerminalPresenter::End() {
  if (g_current == this) g_current = nullptr;
  if (curses_ == nullptr) return;
  // Our own codes hid the cursor behind curses' back: show it ourselves.
  if (directColour_) WriteToTerminal("\x1b[0m\x1b[?25h");
  curs_set(1);
  endwin();
  delscreen(curses_);
  curses_ = nullptr;
  // A terminal that grew when asked goes back to its size, unless the user
  // has resized it since.
  int lines = 0;
  int columns = 0;
  if (originalLines_ > 0 && TerminalSize(lines, columns) && lines == requestedLines_ &&
      columns == requestedColumns_ && (lines != originalLines_ || columns != originalColumns_)) {
    WriteToTerminal(ResizeRequest(originalLines_, originalColumns_));
  }
}

void TerminalPresenter::Finish(const TextScreen& /*screen*/) { End(); }

void TerminalPresenter::Bell() {
  if (curses_ != nullptr) beep();
}

void TerminalPresenter::Clearing(const TextScreen& /*screen*/) { pager_.Cleared(); }

void TerminalPresenter::LendToPicture() { lent_ = true; }

void TerminalPresenter::TakeBackFromPicture() {
  if (!lent_) return;
  lent_ = false;
  if (curses_ == nullptr) return;
  // The preview left the terminal in its normal rendition with the cursor
  // shown. Tell curses so (vidattr writes the reset and records it), so
  // that its redraw sets every colour it needs.
  vidattr(A_NORMAL);
  std::fflush(stdout);
  curs_set(0);
  // Redraw everything, at the terminal's size now (it may have been resized
  // meanwhile).
  g_resized = 1;
}

void TerminalPresenter::ShowPictureWindow(bool open) { pictureWindow_ = open; }

void TerminalPresenter::Poll(const TextScreen& screen) {
  if (g_resized || std::chrono::steady_clock::now() - lastRefresh_ >= kPollRefreshInterval) {
    Refresh(screen);
  }
}

bool TerminalPresenter::TakesKey(const TextScreen& screen, int code, int scanCode, bool waiting) {
  if (curses_ == nullptr || lent_ || pictureWindow_) return false;
  if (!pager_.TakesKey(code, scanCode, waiting)) return false;
  Refresh(screen);
  return true;
}

void TerminalPresenter::RequestSize(int lines, int columns) {
  originalLines_ = LINES;
  originalColumns_ = COLS;
  requestedLines_ = lines;
  requestedColumns_ = columns;
  WriteToTerminal(ResizeRequest(lines, columns));
}

void TerminalPresenter::ComposeFrame(const TextScreen& screen) {
  frame_.Reset(LINES, COLS);
  if (pictureWindow_) {
    const std::string status = PictureStatus();
    ComposeStatus(status.empty() ? kWindowStatus : std::string_view(status), frame_);
    return;
  }
  const ConsoleView view = pager_.Layout(screen, frame_.lines, frame_.columns);
  // Something does not fit: ask the terminal to grow, once a run (an xterm
  // may; tmux and others ignore it, and then the pages stay).
  if (!view.notice.empty() && originalLines_ == 0) {
    RequestSize(std::max(frame_.lines, screen.Rows()), std::max(frame_.columns, kConsoleColumns));
  }
  const TextColours colours = directColour_ ? TextColours::ThroughDac(DacContents()) : TextColours::Console();
  ComposeConsole(screen, view, colours, frame_);
}

void TerminalPresenter::DrawCell(int y, int x, const FrameCell& cell) {
  wchar_t text[2] = {static_cast<wchar_t>(cell.character), L'\0'};
  int colour = IsConsoleColour(cell.foreground) ? static_cast<int>(cell.foreground - ConsoleColour(0)) : 7;
  attr_t attributes = A_NORMAL;
  if (cell.style & FrameCell::kReverse) {
    attributes |= A_REVERSE;
    colour = 7;
  }
  if (cell.style & FrameCell::kBlink) attributes |= A_BLINK;
  short pair = 0;
  if (colours_ && sixteenColours_) {
    pair = static_cast<short>(colour + 1);
  } else {
    if (colours_) pair = static_cast<short>((colour & 7) + 1);
    if (colour & 8) attributes |= A_BOLD;
  }
  cchar_t drawn;
  setcchar(&drawn, text, attributes, pair, nullptr);
  // The bottom-right cell reports an error though it is drawn: curses could
  // not move the cursor past it. Wrapping and scrolling live in our model.
  mvadd_wch(y, x, &drawn);
  // A notice is in the terminal's own colours, reversed (adding a character
  // would have given it the window's background colours instead).
  if (cell.style & FrameCell::kReverse) mvchgat(y, x, 1, A_REVERSE, 0, nullptr);
}

void TerminalPresenter::DrawWithCurses() {
  if (shown_.lines != frame_.lines || shown_.columns != frame_.columns) {
    erase();  // every cell blank in the default colours, as a reset frame holds them
    shown_.Reset(frame_.lines, frame_.columns);
  }
  for (int y = 0; y < frame_.lines; ++y) {
    for (int x = 0; x < frame_.columns; ++x) {
      const FrameCell& cell = frame_.At(y, x);
      FrameCell& was = shown_.At(y, x);
      if (cell == was) continue;
      DrawCell(y, x, cell);
      was = cell;
    }
  }
  if (frame_.cursorVisible) {
    curs_set(1);
    move(frame_.cursorLine, frame_.cursorColumn);
  } else {
    curs_set(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalPresenter::Refresh(const TextScreen& screen) {
  if (curses_ == nullptr || lent_) return;
  if (g_resized) {
    g_resized = 0;
    int lines = 0;
    int columns = 0;
    if (TerminalSize(lines, columns)) resize_term(lines, columns);
    clearok(curscr, TRUE);
    shown_.Reset(0, 0);  // everything is drawn again
    shown_.cursorVisible = true;
  }
  ComposeFrame(screen);
  if (directColour_) {
    out_.clear();
    AppendFrameChanges(frame_, shown_, out_);
    if (!out_.empty()) WriteToTerminal(out_);
  } else {
    DrawWithCurses();
  }
  lastRefresh_ = std::chrono::steady_clock::now();
}

PreviewSize CursesPreviewTerminal::Size() {
  int lines = 0;
  int columns = 0;
  if (!TerminalSize(lines, columns)) return {};
  return {columns, lines};
}

void CursesPreviewTerminal::Write(std::string_view bytes) {
  if (TerminalPresenter::Current() == nullptr) return;
  WriteToTerminal(bytes);
}

void CursesPreviewTerminal::Take() {
  if (TerminalPresenter* presenter = TerminalPresenter::Current()) presenter->LendToPicture();
}

void CursesPreviewTerminal::GiveBack() {
  if (TerminalPresenter* presenter = TerminalPresenter::Current()) presenter->TakeBackFromPicture();
}

}  // namespace platform
