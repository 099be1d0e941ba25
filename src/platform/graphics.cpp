// The graphics screen in memory: the open mode, its framebuffer, the drawing
// state, and the shapes, each of which becomes horizontal spans for the one
// span filler (spans.h) that clips to the screen.
#include "platform/graphics.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/dac.h"
#include "platform/font8x8.h"
#include "platform/graphics_internal.h"
#include "platform/spans.h"

namespace platform {

namespace {

using detail::IndexRange;
using detail::SpanFiller;

constexpr int kModeCount = 7;

// Width, height and colours of modes 0..6, by driver.
constexpr GraphicsModeInfo kModes[4][kModeCount] = {
    // SVGA16
    {{320, 200, 16}, {640, 200, 16}, {640, 350, 16}, {640, 480, 16},
     {800, 600, 16}, {1024, 768, 16}, {1280, 1024, 16}},
    // SVGA256
    {{320, 200, 256}, {640, 400, 256}, {640, 480, 256}, {800, 600, 256},
     {1024, 768, 256}, {640, 350, 256}, {1280, 1024, 256}},
    // TWK16
    {{704, 528, 16}, {720, 540, 16}, {736, 552, 16}, {752, 564, 16},
     {768, 576, 16}, {784, 588, 16}, {800, 600, 16}},
    // TWK256
    {{320, 400, 256}, {320, 480, 256}, {360, 480, 256}, {376, 564, 256},
     {400, 564, 256}, {400, 600, 256}, {320, 240, 256}},
};

constexpr std::string_view kDriverNames[4] = {"SVGA16", "SVGA256", "TWK16", "TWK256"};

// Radii beyond this are drawn at it: the midpoint arithmetic stays well inside
// 64 bits, and a circle of this radius already spans a dozen of the largest
// screens.
constexpr int kMaxRadius = 1 << 14;

class NoPresenter final : public PicturePresenter {
 public:
  void Opened(int, int, int) override {}
  void Closed() override {}
  void PixelsChanged(int, int, int, int) override {}
  void PaletteChanged() override {}
};

// The drawing state. Defaults, set when a screen opens (the callers set
// whatever they rely on): drawing and fill colour the mode's largest colour,
// magnification 1, text placed by its top-left corner.
struct DrawingState {
  int colour = 15;
  int fillColour = 15;
  int magnification = 1;
  bool justifyCentre = false;
};

struct Screen {
  bool open = false;
  int mode = 0;
  GraphicsModeInfo info{0, 0, 0};
  std::vector<uint8_t> pixels;
  DrawingState state;
  unsigned registeredDrivers = 0;  // bit per GraphicsDriver
  std::string pictureName;
  std::string pictureKeys;
};

Screen g_screen;
PicturePresenter* g_presenter = nullptr;

uint8_t ColourMask() { return g_screen.info.colours == 16 ? 0x0F : 0xFF; }

int DriverIndex(GraphicsDriver driver) { return static_cast<int>(driver); }

// Runs a drawing step against the open screen and tells the presenter about
// the box it touched, once. Nothing happens while no screen is open.
template <typename DrawSteps>
void Draw(DrawSteps&& steps) {
  if (!g_screen.open) return;
  SpanFiller filler(g_screen.pixels.data(), g_screen.info.width, g_screen.info.height,
                    ColourMask());
  steps(filler);
  const detail::DirtyBox& box = filler.Dirty();
  if (!box.Empty()) ActivePicturePresenter().PixelsChanged(box.x0, box.y0, box.x1, box.y1);
}

// A line one pixel wide with both ends included (Bresenham): along its longer
// axis every position gets one pixel, on the row (or column) nearest to the
// ideal line, a half rounded away from (x1, y1). Each position is computed on
// its own, so only the positions on the screen are visited, however far away
// the ends lie. Runs on one row go out as one span.
void DrawLine(SpanFiller& filler, int64_t x1, int64_t y1, int64_t x2, int64_t y2,
              int colour) {
  const int64_t adx = std::abs(x2 - x1);
  const int64_t ady = std::abs(y2 - y1);
  const int64_t sx = x2 >= x1 ? 1 : -1;
  const int64_t sy = y2 >= y1 ? 1 : -1;
  if (adx == 0 && ady == 0) {
    filler.Plot(x1, y1, colour);
    return;
  }
  // The offset across the line after `along` steps along it (128 bits: the
  // product of two 32-bit distances times two does not fit in 64).
  auto across = [](int64_t along, int64_t longer, int64_t shorter) {
    const __int128 numerator = __int128{2} * along * shorter + longer;
    return static_cast<int64_t>(numerator / (__int128{2} * longer));
  };
  if (adx >= ady) {
    const IndexRange columns = filler.VisibleColumns(x1, x2);
    int64_t runY = 0;
    int64_t runStart = 0;
    for (int64_t x = columns.first; x <= columns.last; ++x) {
      const int64_t y = y1 + sy * across((x - x1) * sx, adx, ady);
      if (x == columns.first) {
        runY = y;
        runStart = x;
      } else if (y != runY) {
        filler.Fill(runY, runStart, x - 1, colour);
        runY = y;
        runStart = x;
      }
    }
    if (!columns.Empty()) filler.Fill(runY, runStart, columns.last, colour);
  } else {
    const IndexRange rows = filler.VisibleRows(y1, y2);
    for (int64_t y = rows.first; y <= rows.last; ++y) {
      filler.Plot(x1 + sx * across((y - y1) * sy, ady, adx), y, colour);
    }
  }
}

// The boundary of the ellipse x^2/rx^2 + y^2/ry^2 = 1 on the pixel grid, as
// the midpoint ellipse algorithm traces it through the first quadrant from
// (0, ry) to (rx, 0): for each row dy = 0..ry from the centre, the least and
// greatest |dx| of the traced points on that row. The trace is 8-connected and
// visits every row; by symmetry the row -dy and the columns -dx are the same.
struct RowExtent {
  int minX;
  int maxX;
};

std::vector<RowExtent> EllipseBoundary(int rx, int ry) {
  std::vector<RowExtent> rows(ry + 1, RowExtent{INT_MAX, -1});
  if (rx == 0 || ry == 0) {  // a line, or the centre alone
    for (RowExtent& row : rows) row = {0, rx};
    return rows;
  }
  auto mark = [&rows](int x, int y) {
    rows[y].minX = std::min(rows[y].minX, x);
    rows[y].maxX = std::max(rows[y].maxX, x);
  };
  const int64_t a2 = int64_t{rx} * rx;
  const int64_t b2 = int64_t{ry} * ry;
  // Four times the ellipse's implicit function at (X/2, Y/2): negative
  // inside, positive outside. Doubled coordinates keep the midpoints whole.
  auto outside = [a2, b2](int64_t X, int64_t Y) { return b2 * X * X + a2 * Y * Y - 4 * a2 * b2; };
  int x = 0;
  int y = ry;
  // Where the curve falls by less than one row per column: step right, and
  // down as well when the midpoint (x + 1, y - 1/2) is not inside.
  while (b2 * x < a2 * y) {
    mark(x, y);
    if (outside(2 * int64_t{x} + 2, 2 * int64_t{y} - 1) >= 0) --y;
    ++x;
  }
  // Where it is steeper: step down, and right as well when the midpoint
  // (x + 1/2, y - 1) is not outside.
  while (y >= 0) {
    mark(x, y);
    if (outside(2 * int64_t{x} + 1, 2 * int64_t{y} - 2) <= 0) ++x;
    --y;
  }
  assert(std::all_of(rows.begin(), rows.end(), [](const RowExtent& r) { return r.maxX >= 0; }));
  return rows;
}

int ClampRadius(int radius) {
  return static_cast<int>(std::min<int64_t>(std::abs(int64_t{radius}), kMaxRadius));
}

// Emits runs of equal colour along one row; -1 means "leave the pixel".
class RunWriter {
 public:
  RunWriter(SpanFiller& filler, int64_t y) : filler_(filler), y_(y) {}
  ~RunWriter() { Flush(); }
  void Put(int64_t x, int colour) {
    if (colour != colour_ || x != end_ + 1) {
      Flush();
      colour_ = colour;
      start_ = x;
    }
    end_ = x;
  }

 private:
  void Flush() {
    if (colour_ >= 0) filler_.Fill(y_, start_, end_, colour_);
    colour_ = -1;
  }
  SpanFiller& filler_;
  int64_t y_;
  int colour_ = -1;
  int64_t start_ = 0;
  int64_t end_ = 0;
};

int EffectiveMagnification() { return std::max(g_screen.state.magnification, 1); }

}  // namespace

// --- Modes, opening and closing ----------------------------------------------

GraphicsModeInfo ModeInfo(GraphicsDriver driver, int mode) {
  const int d = DriverIndex(driver);
  if (d < 0 || d >= 4 || mode < 0 || mode >= kModeCount) return {0, 0, 0};
  return kModes[d][mode];
}

int DetectGraph() { return 9; }

void RegisterDriver(std::string_view name) {
  for (int d = 0; d < 4; ++d) {
    if (name == kDriverNames[d]) g_screen.registeredDrivers |= 1u << d;
  }
}

bool DriverRegistered(GraphicsDriver driver) {
  const int d = DriverIndex(driver);
  return d >= 0 && d < 4 && (g_screen.registeredDrivers >> d & 1u) != 0;
}

void InitGraph(GraphicsDriver driver, int mode) {
  CloseGraph();
  const GraphicsModeInfo info = ModeInfo(driver, mode);
  if (info.colours == 0) return;  // no such mode: no screen
  g_screen.open = true;
  g_screen.pictureName.clear();
  g_screen.pictureKeys.clear();
  g_screen.mode = mode;
  g_screen.info = info;
  g_screen.pixels.assign(static_cast<size_t>(info.width) * info.height, 0);
  const int maxColour = info.colours - 1;
  g_screen.state = DrawingState{maxColour, maxColour, 1, false};
  LoadDacPalette(info.colours == 16 ? StartingPalette16() : StartingPalette256());
  ActivePicturePresenter().Opened(info.width, info.height, info.colours);
}

void CloseGraph() {
  if (!g_screen.open) return;
  g_screen.open = false;
  g_screen.pictureName.clear();
  g_screen.pictureKeys.clear();
  g_screen.info = {0, 0, 0};
  g_screen.mode = 0;
  std::vector<uint8_t>().swap(g_screen.pixels);
  ActivePicturePresenter().Closed();
  LoadDacPalette(TextPalette());
}

bool GraphOpen() { return g_screen.open; }

int GetMaxX() { return g_screen.open ? g_screen.info.width - 1 : 0; }
int GetMaxY() { return g_screen.open ? g_screen.info.height - 1 : 0; }
int GetMaxColor() { return g_screen.open ? g_screen.info.colours - 1 : 0; }
int GetGraphMode() { return g_screen.mode; }

const std::vector<uint8_t>& Framebuffer() { return g_screen.pixels; }

// --- Pixels and rows ---------------------------------------------------------

void ClearDevice() {
  Draw([](SpanFiller& f) {
    for (int y = 0; y < g_screen.info.height; ++y) f.Fill(y, 0, g_screen.info.width - 1, 0);
  });
}

void PutPixel(int x, int y, int colour) {
  Draw([&](SpanFiller& f) { f.Plot(x, y, colour); });
}

int GetPixel(int x, int y) {
  if (!g_screen.open || x < 0 || y < 0 || x >= g_screen.info.width ||
      y >= g_screen.info.height) {
    return 0;
  }
  return g_screen.pixels[static_cast<size_t>(y) * g_screen.info.width + x];
}

void PutRow(int x, int y, const uint8_t* colours, int count) {
  if (count <= 0) return;
  Draw([&](SpanFiller& f) { f.Copy(y, x, colours, count); });
}

void GetRow(int x, int y, uint8_t* out, int count) {
  if (count <= 0) return;
  std::fill(out, out + count, uint8_t{0});
  if (!g_screen.open || y < 0 || y >= g_screen.info.height) return;
  const int64_t first = std::max<int64_t>(x, 0);
  const int64_t last = std::min<int64_t>(int64_t{x} + count - 1, g_screen.info.width - 1);
  if (first > last) return;
  std::copy_n(g_screen.pixels.begin() + static_cast<size_t>(y) * g_screen.info.width + first,
              last - first + 1, out + (first - x));
}

// --- Drawing state -----------------------------------------------------------

void SetColor(int colour) { g_screen.state.colour = colour; }
int GetColor() { return g_screen.state.colour & ColourMask(); }
void SetFillColor(int colour) { g_screen.state.fillColour = colour; }

// --- Shapes ------------------------------------------------------------------

void Bar(int x1, int y1, int x2, int y2) {
  Draw([&](SpanFiller& f) {
    const IndexRange rows = f.VisibleRows(y1, y2);
    for (int y = rows.first; y <= rows.last; ++y) f.Fill(y, x1, x2, g_screen.state.fillColour);
  });
}

void Line(int x1, int y1, int x2, int y2) {
  Draw([&](SpanFiller& f) { DrawLine(f, x1, y1, x2, y2, g_screen.state.colour); });
}

// The ellipse's outline is its traced boundary (EllipseBoundary): on each row
// the pixels whose |dx| lies between that row's least and greatest traced
// |dx|, in the drawing colour. Its inside is everything between the two
// outline runs of a row (|dx| below the least traced one), in the fill
// colour. A zero radius gives a line of outline, both zero the centre pixel
// alone; negative radii count as their size.
void FillEllipse(int x, int y, int xRadius, int yRadius) {
  const int rx = ClampRadius(xRadius);
  const int ry = ClampRadius(yRadius);
  const std::vector<RowExtent> boundary = EllipseBoundary(rx, ry);
  const DrawingState& state = g_screen.state;
  Draw([&](SpanFiller& f) {
    const IndexRange rows = f.VisibleRows(int64_t{y} - ry, int64_t{y} + ry);
    for (int row = rows.first; row <= rows.last; ++row) {
      const RowExtent& e = boundary[std::abs(int64_t{row} - y)];
      if (e.minX > 0) f.Fill(row, int64_t{x} - e.minX + 1, int64_t{x} + e.minX - 1, state.fillColour);
      f.Fill(row, int64_t{x} - e.maxX, int64_t{x} - e.minX, state.colour);
      f.Fill(row, int64_t{x} + e.minX, int64_t{x} + e.maxX, state.colour);
    }
  });
}

// The circle of FillEllipse(x, y, r, r), cut to the sector from startAngle
// counter-clockwise to endAngle (degrees, 0 along +x, 90 up the screen). A
// pixel belongs to the sector when the direction from the centre to it lies
// within the sweep (the centre always does). The sweep is endAngle -
// startAngle, taken modulo 360 into 0..359 unless it is 360 or more (the
// whole circle). Inside pixels of the sector get the fill colour, its
// boundary pixels (the arc) the drawing colour; then the two radii are drawn
// in the drawing colour as lines from the centre to the points
// (x + round(r cos a), y - round(r sin a)) of the two angles.
void PieSlice(int x, int y, int startAngle, int endAngle, int radius) {
  const int r = ClampRadius(radius);
  const std::vector<RowExtent> boundary = EllipseBoundary(r, r);
  const double start = std::fmod(std::fmod(startAngle, 360.0) + 360.0, 360.0);
  const int64_t sweepDegrees = int64_t{endAngle} - startAngle;
  const bool wholeCircle = sweepDegrees >= 360;
  const double sweep = static_cast<double>((sweepDegrees % 360 + 360) % 360);
  auto inSector = [&](int64_t dx, int64_t dy) {
    if (wholeCircle || (dx == 0 && dy == 0)) return true;
    const double angle = std::atan2(static_cast<double>(-dy), static_cast<double>(dx)) *
                         180.0 / std::numbers::pi;
    double fromStart = std::fmod(angle - start + 720.0, 360.0);
    if (fromStart > 360.0 - 1e-9) fromStart = 0.0;  // on the start ray
    return fromStart <= sweep + 1e-9;
  };
  const DrawingState& state = g_screen.state;
  auto rayEnd = [&](int angle) {
    const double radians = angle * std::numbers::pi / 180.0;
    return std::pair<int64_t, int64_t>{int64_t{x} + std::lround(r * std::cos(radians)),
                                       int64_t{y} - std::lround(r * std::sin(radians))};
  };
  Draw([&](SpanFiller& f) {
    const IndexRange rows = f.VisibleRows(int64_t{y} - r, int64_t{y} + r);
    for (int row = rows.first; row <= rows.last; ++row) {
      const int64_t dy = int64_t{row} - y;
      const RowExtent& e = boundary[std::abs(dy)];
      const IndexRange columns = f.VisibleColumns(int64_t{x} - e.maxX, int64_t{x} + e.maxX);
      RunWriter runs(f, row);
      for (int column = columns.first; column <= columns.last; ++column) {
        const int64_t dx = int64_t{column} - x;
        if (!inSector(dx, dy)) {
          runs.Put(column, -1);
        } else {
          runs.Put(column, std::abs(dx) < e.minX ? state.fillColour & 0xFF : state.colour & 0xFF);
        }
      }
    }
    const auto [sx, sy] = rayEnd(startAngle);
    const auto [ex, ey] = rayEnd(endAngle);
    DrawLine(f, x, y, sx, sy, state.colour);
    DrawLine(f, x, y, ex, ey, state.colour);
  });
}

// --- Text --------------------------------------------------------------------

void SetTextMagnification(int magnification) { g_screen.state.magnification = magnification; }
void SetTextJustifyCentre(bool centre) { g_screen.state.justifyCentre = centre; }

int TextWidth(std::string_view text) {
  const int64_t width = int64_t{8} * EffectiveMagnification() * static_cast<int64_t>(text.size());
  return static_cast<int>(std::min<int64_t>(width, INT_MAX));
}

// Each character is an 8m x 8m cell; a set font pixel is an m x m block in
// the drawing colour, the rest of the cell is left as it is. The text's box
// is 8m x n wide and 8m high; its top-left corner is the point, or, centred,
// (x - width / 2, y - height / 2). Both sizes are multiples of 8, so the
// halving is exact and the point falls on the first pixel right of and
// below the middle.
void OutTextXY(int x, int y, std::string_view text) {
  const int64_t m = EffectiveMagnification();
  const int64_t cell = 8 * m;
  const int64_t count = static_cast<int64_t>(text.size());
  int64_t left = x;
  int64_t top = y;
  if (g_screen.state.justifyCentre) {
    left -= cell * count / 2;
    top -= cell / 2;
  }
  const int colour = g_screen.state.colour;
  Draw([&](SpanFiller& f) {
    if (count == 0) return;
    const IndexRange columns = f.VisibleColumns(left, left + cell * count - 1);
    if (columns.Empty() || f.VisibleRows(top, top + cell - 1).Empty()) return;
    // Only the characters that reach the screen's columns.
    const int64_t firstChar = (columns.first - left) / cell;
    const int64_t lastChar = (columns.last - left) / cell;
    for (int64_t i = firstChar; i <= lastChar; ++i) {
      const uint8_t* glyph = kFont8x8[static_cast<uint8_t>(text[i])];
      const int64_t charLeft = left + i * cell;
      for (int fontRow = 0; fontRow < 8; ++fontRow) {
        const unsigned bits = glyph[fontRow];
        if (bits == 0) continue;
        const IndexRange rows = f.VisibleRows(top + fontRow * m, top + (fontRow + 1) * m - 1);
        for (int row = rows.first; row <= rows.last; ++row) {
          // Runs of set bits, bit 7 leftmost, each one span.
          for (int bit = 0; bit < 8;) {
            if ((bits & (0x80u >> bit)) == 0) {
              ++bit;
              continue;
            }
            const int runStart = bit;
            while (bit < 8 && (bits & (0x80u >> bit)) != 0) ++bit;
            f.Fill(row, charLeft + runStart * m, charLeft + bit * m - 1, colour);
          }
        }
      }
    }
  });
}

void SetPictureName(std::string_view name) {
  if (!g_screen.open || name == g_screen.pictureName) return;
  g_screen.pictureName = name;
  ActivePicturePresenter().StatusChanged();
}

void SetPictureKeys(std::string_view keys) {
  if (!g_screen.open || keys == g_screen.pictureKeys) return;
  g_screen.pictureKeys = keys;
  ActivePicturePresenter().StatusChanged();
}

const std::string& PictureKeys() { return g_screen.pictureKeys; }

std::string PictureStatus() {
  if (g_screen.pictureName.empty()) return g_screen.pictureKeys;
  if (g_screen.pictureKeys.empty()) return g_screen.pictureName;
  return g_screen.pictureName + ": " + g_screen.pictureKeys;
}

// --- Presenter seam ----------------------------------------------------------

void SetPicturePresenter(PicturePresenter* presenter) {
  g_presenter = presenter;
  if (presenter != nullptr && g_screen.open) {
    presenter->Opened(g_screen.info.width, g_screen.info.height, g_screen.info.colours);
  }
}

PicturePresenter& ActivePicturePresenter() {
  static NoPresenter none;
  return g_presenter != nullptr ? *g_presenter : none;
}

int DisplayRegister(int pixel, int colours) {
  if (colours != 16) return pixel & 0xFF;
  const int value = pixel & 0x0F;
  if (value == 6) return 20;
  if (value >= 8) return value + 48;
  return value;
}

std::array<uint32_t, 256> PixelColoursArgb(int colours) {
  const DacRegisters& dac = DacContents();
  auto widen = [](uint8_t v) -> uint32_t {
    v &= 63;
    return static_cast<uint32_t>(v << 2 | v >> 4);
  };
  std::array<uint32_t, 256> table{};
  for (int pixel = 0; pixel < 256; ++pixel) {
    const int reg = DisplayRegister(pixel, colours);
    table[pixel] = 0xFF000000u | widen(dac[3 * reg]) << 16 | widen(dac[3 * reg + 1]) << 8 |
                   widen(dac[3 * reg + 2]);
  }
  return table;
}

namespace detail {

void ResetGraphicsState() {
  CloseGraph();
  g_screen.registeredDrivers = 0;
  g_screen.state = DrawingState{};
  LoadDacPalette(TextPalette());
}

}  // namespace detail

}  // namespace platform
