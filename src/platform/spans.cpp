/*
 * Clips each span to the surface, writes its masked palette indices row by row, and widens the
 * dirty box by the columns actually written, so Dirty() afterwards covers every pixel changed.
 */
#include "platform/spans.h"

#include <algorithm>
#include <cstring>

namespace platform::detail {

namespace {

// Orders the ends, then clamps them to 0..size-1; a range wholly off the surface comes out empty,
// e.g. a = -5, b = -2, size 320 gives {0, -2}.
IndexRange Clip(int64_t a, int64_t b, int size) {
  if (a > b) std::swap(a, b);
  return {static_cast<int>(std::max<int64_t>(a, 0)),
          static_cast<int>(std::min<int64_t>(b, int64_t{size} - 1))};
}

}  // namespace

void DirtyBox::Add(int xFirst, int y, int xLast) {
  x0 = std::min(x0, xFirst);
  x1 = std::max(x1, xLast);
  y0 = std::min(y0, y);
  y1 = std::max(y1, y);
}

SpanFiller::SpanFiller(uint8_t* pixels, int width, int height, uint8_t colourMask)
    : pixels_(pixels), width_(width), height_(height), colourMask_(colourMask) {}

IndexRange SpanFiller::VisibleRows(int64_t y0, int64_t y1) const {
  return Clip(y0, y1, height_);
}

IndexRange SpanFiller::VisibleColumns(int64_t x0, int64_t x1) const {
  return Clip(x0, x1, width_);
}

void SpanFiller::Fill(int64_t y, int64_t x0, int64_t x1, int colour) {
  if (y < 0 || y >= height_) return;
  const IndexRange columns = VisibleColumns(x0, x1);
  if (columns.Empty()) return;
  const int row = static_cast<int>(y);
  std::memset(pixels_ + static_cast<size_t>(row) * width_ + columns.first,
              colour & colourMask_, columns.last - columns.first + 1);
  dirty_.Add(columns.first, row, columns.last);
}

void SpanFiller::Copy(int64_t y, int64_t x, const uint8_t* colours, int64_t count) {
  if (y < 0 || y >= height_ || count <= 0) return;
  const IndexRange columns = VisibleColumns(x, x + count - 1);
  if (columns.Empty()) return;
  const int row = static_cast<int>(y);
  uint8_t* out = pixels_ + static_cast<size_t>(row) * width_ + columns.first;
  // Skips the source bytes that fall left of the surface: with x = -3 the copy starts at
  // colours[3].
  const uint8_t* in = colours + (columns.first - x);
  const int n = columns.last - columns.first + 1;
  // A mask of 0xFF keeps every bit, so the bytes can be copied whole.
  if (colourMask_ == 0xFF) {
    std::memcpy(out, in, n);
  } else {
    for (int i = 0; i < n; ++i) out[i] = in[i] & colourMask_;
  }
  dirty_.Add(columns.first, row, columns.last);
}

}  // namespace platform::detail
