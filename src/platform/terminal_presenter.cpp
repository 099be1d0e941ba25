#include "platform/terminal_presenter.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <curses.h>
#include <term.h>  // setupterm; it defines macros named after capabilities, such as lines

#include "platform/cp437.h"

namespace platform {
namespace {

volatile std::sig_atomic_t g_resized = 0;
TerminalPresenter* g_current = nullptr;

// A keyboard poll refreshes at most this often, so a tight loop stays cheap.
constexpr auto kPollRefreshInterval = std::chrono::milliseconds(30);

// The console's colour order (blue first) to the terminal's (red first).
constexpr short kAnsiOfConsole[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                     COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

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
  return std::unique_ptr<TerminalPresenter>(new TerminalPresenter(curses));
}

TerminalPresenter::TerminalPresenter(SCREEN* curses) : curses_(curses) {
  g_current = this;
  nonl();
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  idlok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) {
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
}

TerminalPresenter::~TerminalPresenter() { End(); }

void TerminalPresenter::NoteResize() { g_resized = 1; }

TerminalPresenter* TerminalPresenter::Current() { return g_current; }

void TerminalPresenter::End() {
  if (g_current == this) g_current = nullptr;
  if (curses_ == nullptr) return;
  curs_set(1);
  endwin();
  delscreen(curses_);
  curses_ = nullptr;
}

void TerminalPresenter::Finish(const TextScreen& /*screen*/) { End(); }

void TerminalPresenter::Bell() {
  if (curses_ != nullptr) beep();
}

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

void TerminalPresenter::Poll(const TextScreen& screen) {
  if (g_resized || std::chrono::steady_clock::now() - lastRefresh_ >= kPollRefreshInterval) {
    Refresh(screen);
  }
}

void TerminalPresenter::DrawCell(int y, int x, const TextCell& cell) {
  wchar_t text[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.character)), L'\0'};
  if (cell.character == 255) text[0] = L' ';  // no-break space: a terminal may show it oddly
  const int colour = cell.attribute & 15;
  attr_t attributes = A_NORMAL;
  short pair = 0;
  if (colours_ && sixteenColours_) {
    pair = static_cast<short>(colour + 1);
  } else {
    if (colours_) pair = static_cast<short>((colour & 7) + 1);
    if (colour & 8) attributes |= A_BOLD;
  }
  if (cell.attribute & 128) attributes |= A_BLINK;
  cchar_t drawn;
  setcchar(&drawn, text, attributes, pair, nullptr);
  // The bottom-right cell reports an error though it is drawn: curses could
  // not move the cursor past it. Wrapping and scrolling live in our model.
  mvadd_wch(y, x, &drawn);
}

void TerminalPresenter::Refresh(const TextScreen& screen) {
  if (curses_ == nullptr || lent_) return;
  if (g_resized) {
    g_resized = 0;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
      resize_term(size.ws_row, size.ws_col);
    }
    clearok(curscr, TRUE);
    shownLines_ = -1;
  }
  const int terminalLines = LINES;
  const int terminalColumns = COLS;
  if (terminalLines != shownLines_ || terminalColumns != shownColumns_ || screen.Rows() != shownModeRows_) {
    shown_.assign(static_cast<size_t>(std::max(terminalLines, 0)) * std::max(terminalColumns, 0), -1);
    shownLines_ = terminalLines;
    shownColumns_ = terminalColumns;
    shownModeRows_ = screen.Rows();
    notice_.clear();
    erase();
  }

  const bool tooSmall = terminalLines < screen.Rows() || terminalColumns < kConsoleColumns;
  // A terminal too small keeps its last line for the notice.
  const int viewRows = tooSmall ? std::max(terminalLines - 1, 0) : screen.Rows();
  const int viewColumns = std::min(terminalColumns, kConsoleColumns);
  // The viewport follows the cursor.
  const int cursorIndex = screen.CursorRow() - 1;
  if (cursorIndex < top_) top_ = cursorIndex;
  if (cursorIndex >= top_ + viewRows) top_ = cursorIndex - viewRows + 1;
  top_ = std::clamp(top_, 0, std::max(screen.Rows() - viewRows, 0));

  for (int y = 0; y < viewRows; ++y) {
    for (int x = 0; x < viewColumns; ++x) {
      const TextCell& cell = screen.Cell(x + 1, top_ + y + 1);
      const int value = cell.attribute * 256 + cell.character;
      int& shown = shown_[static_cast<size_t>(y) * terminalColumns + x];
      if (shown == value) continue;
      DrawCell(y, x, cell);
      shown = value;
    }
  }

  if (tooSmall && terminalLines > 0) {
    char notice[128];
    std::snprintf(notice, sizeof notice, "Terminal %dx%d is smaller than %dx%d: showing what fits",
                  terminalColumns, terminalLines, kConsoleColumns, screen.Rows());
    std::string text(notice, std::min<size_t>(std::strlen(notice), static_cast<size_t>(terminalColumns)));
    if (text != notice_) {
      notice_ = text;
      move(terminalLines - 1, 0);
      clrtoeol();
      attr_t attributes = A_REVERSE;
      mvaddnstr(terminalLines - 1, 0, text.c_str(), static_cast<int>(text.size()));
      mvchgat(terminalLines - 1, 0, static_cast<int>(text.size()), attributes, 0, nullptr);
      std::fill(shown_.begin() + static_cast<long>(terminalLines - 1) * terminalColumns, shown_.end(), -1);
    }
  }

  const int cursorY = cursorIndex - top_;
  const int cursorX = screen.CursorColumn() - 1;
  if (cursorY >= 0 && cursorY < viewRows && cursorX < viewColumns) {
    curs_set(1);
    move(cursorY, cursorX);
  } else {
    curs_set(0);
  }
  wnoutrefresh(stdscr);
  doupdate();
  lastRefresh_ = std::chrono::steady_clock::now();
}

PreviewSize CursesPreviewTerminal::Size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row};
}

void CursesPreviewTerminal::Write(std::string_view bytes) {
  if (TerminalPresenter::Current() == nullptr) return;
  std::fflush(stdout);  // whatever curses still holds goes first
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

void CursesPreviewTerminal::Take() {
  if (TerminalPresenter* presenter = TerminalPresenter::Current()) presenter->LendToPicture();
}

void CursesPreviewTerminal::GiveBack() {
  if (TerminalPresenter* presenter = TerminalPresenter::Current()) presenter->TakeBackFromPicture();
}

}  // namespace platform
