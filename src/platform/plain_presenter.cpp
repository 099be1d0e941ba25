/*
 * Keeps a record for each screen row of what was last printed, and writes a row to the stream only
 * when it is unprinted or has changed. Rows normally go out whole with a line end. While the
 * program waits for input, the cursor's row is written up to the cursor and left open as a prompt
 * (openRow_); PrintRow later completes it. ScrollingUp shifts the records along with the screen,
 * and Clearing flushes all rows and then forgets the records.
 */
#include "platform/plain_presenter.h"


#include "platform/cp437.h"

namespace platform {
namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string TrimRight(std::string text) {
  // An all-blank or empty text makes find_last_not_of return npos, and npos + 1 wraps to 0, so
  // everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

PlainPresenter::PrintedRow& PlainPresenter::Record(const TextScreen& screen, int row) {
  // Records follow the screen's current row count, and rows are 1-based: row 1 is rows_[0].
  if (rows_.size() != static_cast<size_t>(screen.Rows())) rows_.resize(screen.Rows());
  return rows_[row - 1];
}

void PlainPresenter::Emit(const std::string& cp437Bytes) { out_ << Cp437ToUtf8(cp437Bytes); }

void PlainPresenter::EndOpenLine() {
  if (openRow_ == 0) return;
  out_ << '\n';
  openRow_ = 0;
}

bool PlainPresenter::NeedsPrinting(const TextScreen& screen, int row) {
  PrintedRow& record = Record(screen, row);
  std::string text = screen.RowText(row);
  if (text.empty()) {
    // Erased: nothing worth a line, but a later rewrite must show again.
    if (record.printed && row != openRow_) record.text.clear();
    return false;
  }
  return !record.printed || text != record.text;
}

void PlainPresenter::PrintRow(const TextScreen& screen, int row) {
  PrintedRow& record = Record(screen, row);
  std::string text = screen.RowText(row);
  // With "Name?" open and the row now "Name? Bob", only " Bob" is written.
  if (row == openRow_ && StartsWith(text, record.text)) {
    Emit(text.substr(record.text.size()));  // the rest of a prompt
    openRow_ = 0;
  } else {
    EndOpenLine();
    Emit(text);
  }
  out_ << '\n';
  out_.flush();
  record.printed = true;
  record.text = std::move(text);
}

void PlainPresenter::FlushRows(const TextScreen& screen, int skipRow) {
  for (int row = 1; row <= screen.Rows(); ++row) {
    if (row != skipRow && NeedsPrinting(screen, row)) PrintRow(screen, row);
  }
}

void PlainPresenter::RowLeft(const TextScreen& screen, int row) {
  // The open row is printed again here because it still needs its line end.
  if (row == openRow_ || !Record(screen, row).printed) PrintRow(screen, row);
}

void PlainPresenter::ScrollingUp(const TextScreen& screen) {
  if (NeedsPrinting(screen, 1)) PrintRow(screen, 1);
  if (openRow_ == 1) EndOpenLine();
  // Resizing first keeps erase on a non-empty vector that matches the screen; an open row moves up
  // with its record.
  Record(screen, 1);  // sizes the records
  rows_.erase(rows_.begin());
  rows_.emplace_back();
  if (openRow_ > 1) --openRow_;
}

void PlainPresenter::Clearing(const TextScreen& screen) {
  FlushRows(screen, 0);
  EndOpenLine();
  out_.flush();
  rows_.clear();
}

void PlainPresenter::Finish(const TextScreen& screen) { Clearing(screen); }

void PlainPresenter::WaitingForInput(const TextScreen& screen) {
  const int row = screen.CursorRow();
  FlushRows(screen, row);

  PrintedRow& record = Record(screen, row);
  // Columns are 1-based: with the cursor at column 7, six bytes make the prompt.
  std::string prompt = TrimRight(screen.RowText(row).substr(0, screen.CursorColumn() - 1));
  if (row == openRow_) {
    if (StartsWith(prompt, record.text)) {
      Emit(prompt.substr(record.text.size()));  // what was typed since
      record.text = std::move(prompt);
    } else if (!StartsWith(record.text, prompt)) {
      EndOpenLine();  // the printed part changed: start the line again
      Emit(prompt);
      openRow_ = row;
      record.text = std::move(prompt);
    }
    // Otherwise the row only lost characters at its end (Backspace): the
    // completed line will show what stands.
  } else if (!(record.printed && screen.RowText(row) == record.text) && !prompt.empty()) {
    EndOpenLine();
    Emit(prompt);
    openRow_ = row;
    record.printed = true;
    record.text = std::move(prompt);
  }
  out_.flush();
}

void PlainPresenter::PrintScreen(const TextScreen& screen) {
  int first = 0;
  int last = 0;
  for (int row = 1; row <= screen.Rows(); ++row) {
    if (screen.RowText(row).empty()) continue;
    if (first == 0) first = row;
    last = row;
  }
  EndOpenLine();
  // first stays 0 when every row is blank.
  if (first == 0) return;
  for (int row = first; row <= last; ++row) {
    Emit(screen.RowText(row));
    out_ << '\n';
    PrintedRow& record = Record(screen, row);
    record.printed = true;
    record.text = screen.RowText(row);
  }
  out_.flush();
}

}  // namespace platform
