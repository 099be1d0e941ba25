/*
 * Draws the graphics screen into a terminal, two pixels per character cell, and keeps the output
 * to what changed. Opened takes the terminal and lays the picture out. PixelsChanged,
 * PaletteChanged and StatusChanged record what changed as per-row dirty column ranges and flags,
 * and Emit writes them at most once per frame; Pump also lays the picture out again after a
 * resize. Emit compares each cell against shown_, the cache of what the terminal holds, so cells
 * that keep their colours are never rewritten. Layout sizes every vector the other methods index,
 * so it must run, through Opened, before any of them.
 */
#include "platform/terminal_preview.h"

#include <algorithm>
#include <cstdio>

namespace platform {
namespace {

// Stands in for the lower pixel in the last cell row of an odd-height grid; its alpha byte is set,
// so it never equals 0, the unknown mark in shown_.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr std::string_view kUpperHalfBlock = "\xE2\x96\x80";  // U+2580
// Used when the terminal cannot say its size.
constexpr PreviewSize kFallbackSize{80, 24};

void AppendNumber(std::string& out, int value) {
  char digits[16];
  const int length = std::snprintf(digits, sizeof digits, "%d", value);
  out.append(digits, static_cast<size_t>(length));
}

// Writes the red, green and blue bytes of 0xAARRGGBB as decimals and drops alpha: 0xFF102030 gives
// "16;32;48".
void AppendRgb(std::string& out, uint32_t argb) {
  AppendNumber(out, static_cast<int>(argb >> 16 & 0xFF));
  out += ';';
  AppendNumber(out, static_cast<int>(argb >> 8 & 0xFF));
  out += ';';
  AppendNumber(out, static_cast<int>(argb & 0xFF));
}

// Cursor positions in the escape code count from 1, so row 0, column 0 becomes "\x1b[1;1H".
void AppendMoveTo(std::string& out, int row, int column) {  // both from 0
  out += "\x1b[";
  AppendNumber(out, row + 1);
  out += ';';
  AppendNumber(out, column + 1);
  out += 'H';
}

}  // namespace

// now_ is the only clock the frame pacing reads, so a caller can supply its own time source.
TerminalPreview::TerminalPreview(PreviewTerminal& terminal, std::function<Clock::time_point()> now)
    : terminal_(terminal), now_(std::move(now)) {}

// Closed returns at once when nothing is open, so destroying a closed preview writes nothing.
TerminalPreview::~TerminalPreview() { Closed(); }

// Opening again first closes, which clears the screen and gives the terminal back before taking it
// anew. Both dimensions are kept at least 1 because Layout divides by them.
void TerminalPreview::Opened(int width, int height, int colours) {
  if (open_) Closed();
  open_ = true;
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  colours_ = colours;
  terminal_.Take();
  terminal_.Write("\x1b[?25l");  // no cursor over the picture
  PreviewSize size = terminal_.Size();
  Layout(size);
  // argb_ starts all zero, so the flag makes this first Emit load the colour table before any cell
  // is coloured.
  paletteChanged_ = true;
  Emit();
}

void TerminalPreview::Closed() {
  if (!open_) return;
  open_ = false;
  // Resets attributes, homes and clears the screen, then shows the cursor again, leaving the
  // terminal as it was before Opened hid it.
  terminal_.Write("\x1b[0m\x1b[H\x1b[2J\x1b[?25h");
  terminal_.GiveBack();
  gridWidth_ = gridHeight_ = cellRows_ = 0;
  // Swapping with empty vectors frees their storage, not just their contents.
  std::vector<int>().swap(sourceColumn_);
  std::vector<int>().swap(sourceRow_);
  std::vector<uint8_t>().swap(grid_);
  std::vector<uint64_t>().swap(shown_);
  std::vector<int>().swap(dirtyFirst_);
  std::vector<int>().swap(dirtyLast_);
  anyDirty_ = false;
}

// Fits the picture into the terminal and rebuilds every table and buffer for the new grid. For
// example, 320x200 on 80x25: 24 picture rows give maxHeight 48, and 320*48 < 200*80 picks the
// second branch, so the grid is 48 pixel rows high and 320*48/200 = 76 wide, in 24 cell rows.
void TerminalPreview::Layout(PreviewSize size) {
  if (size.columns <= 0 || size.rows <= 0) size = kFallbackSize;
  size_ = size;
  // The last row holds the caption, when there is room for a picture above it.
  const int pictureRows = size.rows > 1 ? size.rows - 1 : 1;
  const int64_t maxWidth = size.columns;
  const int64_t maxHeight = 2 * int64_t{pictureRows};
  int64_t gridWidth = width_;
  int64_t gridHeight = height_;
  if (gridWidth > maxWidth || gridHeight > maxHeight) {
    // One scale for both axes, set by the axis that is shorter of room.
    if (int64_t{width_} * maxHeight >= int64_t{height_} * maxWidth) {
      gridWidth = maxWidth;
      // The clamp keeps at least one row, or column in the other branch, for very wide or very
      // tall pictures.
      gridHeight = std::clamp<int64_t>(int64_t{height_} * maxWidth / width_, 1, maxHeight);
    } else {
      gridHeight = maxHeight;
      gridWidth = std::clamp<int64_t>(int64_t{width_} * maxHeight / height_, 1, maxWidth);
    }
  }
  gridWidth_ = static_cast<int>(gridWidth);
  gridHeight_ = static_cast<int>(gridHeight);
  // Rounds up: an odd grid height leaves the last cell row with an upper pixel only.
  cellRows_ = (gridHeight_ + 1) / 2;
  // Each grid position samples the pixel at the middle of the block it covers.
  sourceColumn_.resize(static_cast<size_t>(gridWidth_));
  for (int x = 0; x < gridWidth_; ++x) {
    // With width 320 and 76 columns, column 0 samples pixel 1*320/152 = 2 and column 75 samples
    // 151*320/152 = 317. When nothing is scaled this gives x itself. The values never decrease,
    // which the binary searches in PixelsChanged rely on.
    sourceColumn_[x] = static_cast<int>((2 * int64_t{x} + 1) * width_ / (2 * gridWidth));
  }
  sourceRow_.resize(static_cast<size_t>(gridHeight_));
  for (int y = 0; y < gridHeight_; ++y) {
    sourceRow_[y] = static_cast<int>((2 * int64_t{y} + 1) * height_ / (2 * gridHeight));
  }
  // shown_ back to 0 marks every cell unknown, so the next Emit draws each one; dirty ranges start
  // empty, with first 0 past last -1.
  grid_.assign(static_cast<size_t>(gridWidth_) * gridHeight_, 0);
  shown_.assign(static_cast<size_t>(gridWidth_) * cellRows_, 0);
  dirtyFirst_.assign(static_cast<size_t>(cellRows_), 0);
  dirtyLast_.assign(static_cast<size_t>(cellRows_), -1);
  SampleRows(0, gridHeight_ - 1, 0, gridWidth_ - 1);
  MarkCells(0, gridHeight_ - 1, 0, gridWidth_ - 1);
  // The flag also makes Emit clear the whole screen, which is why every cell above was marked
  // unknown.
  captionPending_ = true;  // and the clearing of the whole terminal
}

// All bounds are inclusive grid coordinates, and each grid position takes the palette index of its
// one sampled pixel.
void TerminalPreview::SampleRows(int firstGridRow, int lastGridRow, int firstGridColumn,
                                 int lastGridColumn) {
  const std::vector<uint8_t>& pixels = Framebuffer();
  // A framebuffer smaller than the picture is not read, and the grid keeps the indices it already
  // had.
  if (pixels.size() < static_cast<size_t>(width_) * height_) return;  // no screen behind us
  for (int y = firstGridRow; y <= lastGridRow; ++y) {
    const uint8_t* source = pixels.data() + static_cast<size_t>(sourceRow_[y]) * width_;
    uint8_t* target = grid_.data() + static_cast<size_t>(y) * gridWidth_;
    for (int x = firstGridColumn; x <= lastGridColumn; ++x) target[x] = source[sourceColumn_[x]];
  }
}

// Grid rows map to cell rows by halving, so grid rows 3..6 mark cell rows 1..3. An empty range
// takes the new columns; otherwise it widens to cover both, and columns in between that did not
// change are skipped in Emit through shown_.
void TerminalPreview::MarkCells(int firstGridRow, int lastGridRow, int firstGridColumn,
                                int lastGridColumn) {
  for (int row = firstGridRow / 2; row <= lastGridRow / 2; ++row) {
    if (dirtyFirst_[row] > dirtyLast_[row]) {
      dirtyFirst_[row] = firstGridColumn;
      dirtyLast_[row] = lastGridColumn;
    } else {
      dirtyFirst_[row] = std::min(dirtyFirst_[row], firstGridColumn);
      dirtyLast_[row] = std::max(dirtyLast_[row], lastGridColumn);
    }
  }
  anyDirty_ = true;
}

// The box is inclusive. With sourceColumn_ {2, 6, 10, ...} and x from 5 to 9, lower_bound stops at
// 6 and upper_bound at 10, so only grid column 1 is resampled. A box that holds no sampled pixel
// marks nothing.
void TerminalPreview::PixelsChanged(int x0, int y0, int x1, int y1) {
  if (!open_) return;
  // The grid positions whose sampled pixel lies in the box.
  const auto firstColumn = std::lower_bound(sourceColumn_.begin(), sourceColumn_.end(), x0);
  const auto endColumn = std::upper_bound(firstColumn, sourceColumn_.end(), x1);
  const auto firstRow = std::lower_bound(sourceRow_.begin(), sourceRow_.end(), y0);
  const auto endRow = std::upper_bound(firstRow, sourceRow_.end(), y1);
  if (firstColumn != endColumn && firstRow != endRow) {
    const int gx0 = static_cast<int>(firstColumn - sourceColumn_.begin());
    const int gx1 = static_cast<int>(endColumn - sourceColumn_.begin()) - 1;
    const int gy0 = static_cast<int>(firstRow - sourceRow_.begin());
    const int gy1 = static_cast<int>(endRow - sourceRow_.begin()) - 1;
    SampleRows(gy0, gy1, gx0, gx1);
    MarkCells(gy0, gy1, gx0, gx1);
  }
  // Changes that arrive before a frame is due wait for a later call, Pump or Flush.
  if (FrameDue()) Emit();
}

void TerminalPreview::PaletteChanged() {
  if (!open_) return;
  paletteChanged_ = true;
  if (FrameDue()) Emit();
}

void TerminalPreview::StatusChanged() {
  if (!open_) return;
  statusChanged_ = true;
  if (FrameDue()) Emit();
}

bool TerminalPreview::Pending() const { return paletteChanged_ || anyDirty_ || captionPending_ || statusChanged_; }

void TerminalPreview::Pump() {
  if (!open_ || !FrameDue()) return;
  const PreviewSize size = terminal_.Size();
  // When the terminal still reports no size and the fallback is already laid out, the sizes differ
  // only because Layout stored the fallback, so laying out again would clear the screen every
  // frame for nothing.
  if (!(size == size_) && !(size.columns <= 0 && size_ == kFallbackSize)) Layout(size);
  if (Pending()) {
    Emit();
  } else {
    lastFrame_ = now_();  // the next look at the terminal's size is a frame away
  }
}

void TerminalPreview::Flush() {
  if (open_ && Pending()) Emit();
}

void TerminalPreview::Emit() {
  out_.clear();
  // Set after Layout: every cell was marked unknown there, so the cleared screen is redrawn in
  // full below.
  if (captionPending_) out_ += "\x1b[0m\x1b[H\x1b[2J";
  if (paletteChanged_) {
    // argb_ maps each palette index held in the grid to the colour its cell shows.
    argb_ = PixelColoursArgb(colours_);
    paletteChanged_ = false;
    // Every cell may change colour; those that keep theirs are skipped below.
    MarkCells(0, gridHeight_ - 1, 0, gridWidth_ - 1);
  }
  int cursorRow = -1;
  int cursorColumn = -1;
  uint32_t foreground = 0;  // 0: not known, so the first cell sets both
  uint32_t background = 0;
  // Nothing is scanned when no range was marked since the last Emit.
  for (int row = 0; row < cellRows_ && anyDirty_; ++row) {
    const int first = dirtyFirst_[row];
    const int last = dirtyLast_[row];
    if (first > last) continue;
    dirtyFirst_[row] = 0;
    dirtyLast_[row] = -1;
    const uint8_t* upper = grid_.data() + static_cast<size_t>(2 * row) * gridWidth_;
    // False only in the last cell row of an odd-height grid, where lower points past the grid and
    // is not read.
    const bool hasLower = 2 * row + 1 < gridHeight_;
    const uint8_t* lower = upper + gridWidth_;
    uint64_t* shown = shown_.data() + static_cast<size_t>(row) * gridWidth_;
    for (int column = first; column <= last; ++column) {
      const uint32_t top = argb_[upper[column]];
      const uint32_t bottom = hasLower ? argb_[lower[column]] : kBlack;
      const uint64_t cell = uint64_t{top} << 32 | bottom;
      // Both halves are the same as the cell already shows, so no bytes are written for it.
      if (shown[column] == cell) continue;
      shown[column] = cell;
      // Writing a cell moves the cursor one column right, so a move is needed only when this cell
      // does not follow the last one written.
      if (row != cursorRow || column != cursorColumn) AppendMoveTo(out_, row, column);
      // foreground and background start at 0, which no opaque colour equals, so the first written
      // cell sets both; later cells send only the half that changed.
      if (top != foreground || bottom != background) {
        out_ += "\x1b[";
        if (top != foreground) {
          out_ += "38;2;";
          AppendRgb(out_, top);
          if (bottom != background) out_ += ';';
        }
        if (bottom != background) {
          out_ += "48;2;";
          AppendRgb(out_, bottom);
        }
        out_ += 'm';
        foreground = top;
        background = bottom;
      }
      // The block's foreground paints the upper pixel and its background the lower one.
      out_ += kUpperHalfBlock;
      cursorRow = row;
      cursorColumn = column + 1;
    }
  }
  anyDirty_ = false;
  if (captionPending_ || statusChanged_) {
    // After a full clear the old caption is already gone, so its line need not be erased.
    const bool cleared = captionPending_;
    captionPending_ = false;
    statusChanged_ = false;
    // A one-row terminal gives its only row to the picture and shows no caption.
    if (size_.rows > 1) {
      // The picture's status when the program gave one, else its size.
      std::string caption = PictureStatus();
      if (caption.empty()) {
        char size[128];
        std::snprintf(size, sizeof size, "%dx%d, %d colours, shown as %dx%d", width_, height_, colours_,
                      gridWidth_, gridHeight_);
        caption = size;
      }
      caption = " " + caption + " ";
      // Never the last column: writing there could scroll the terminal.
      caption.resize(std::min(caption.size(), static_cast<size_t>(size_.columns - 1)));
      out_ += "\x1b[0m";
      AppendMoveTo(out_, size_.rows - 1, 0);
      if (!cleared) out_ += "\x1b[2K";  // the caption before
      out_ += "\x1b[7m";  // reverse video sets the caption off from the picture
      out_ += caption;
    }
  }
  // Attributes are reset last so later writes start plain; when nothing changed nothing is
  // written.
  if (!out_.empty()) {
    out_ += "\x1b[0m";
    terminal_.Write(out_);
  }
  // The frame timer restarts even when nothing was written.
  lastFrame_ = now_();
}

}  // namespace platform
