// The span filler: the one place where drawing meets the framebuffer. Every
// shape of the graphics screen is handed to it as horizontal spans, and it
// clips them to the surface, so no shape has to clip for itself.
#pragma once

#include <climits>
#include <cstdint>

namespace platform::detail {

// The inclusive bounding box of the pixels one drawing operation touched.
struct DirtyBox {
  int x0 = INT_MAX;
  int y0 = INT_MAX;
  int x1 = INT_MIN;
  int y1 = INT_MIN;

  bool Empty() const { return x0 > x1; }
  void Add(int xFirst, int y, int xLast);
};

// An inclusive range of rows or columns; empty when first > last.
struct IndexRange {
  int first;
  int last;
  bool Empty() const { return first > last; }
};

// Draws into a width x height surface of palette indices (row by row from the
// top). Coordinates are 64-bit so that shapes may compute far beyond the
// screen (huge radii, long texts) without overflow; whatever lies off the
// surface is dropped here. Colours keep the bits of `colourMask`.
class SpanFiller {
 public:
  SpanFiller(uint8_t* pixels, int width, int height, uint8_t colourMask);

  // Pixels x0..x1 of row y (inclusive, either order) in `colour`.
  void Fill(int64_t y, int64_t x0, int64_t x1, int colour);
  void Plot(int64_t x, int64_t y, int colour) { Fill(y, x, x, colour); }
  // `count` pixels of row y from x on, from `colours`.
  void Copy(int64_t y, int64_t x, const uint8_t* colours, int64_t count);

  // The part of rows y0..y1 (or columns x0..x1) that lies on the surface.
  // Shapes use it to skip work that could not show; the result is still
  // clipped by Fill.
  IndexRange VisibleRows(int64_t y0, int64_t y1) const;
  IndexRange VisibleColumns(int64_t x0, int64_t x1) const;

  const DirtyBox& Dirty() const { return dirty_; }

 private:
  uint8_t* pixels_;
  int width_;
  int height_;
  uint8_t colourMask_;
  DirtyBox dirty_;
};

}  // namespace platform::detail
