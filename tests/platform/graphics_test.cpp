// The in-memory graphics screen: modes, state, clipping, the shapes, the text
// and the notifications a picture presenter gets. Expected pictures are drawn
// by hand as text or follow from a short formula written here.
#include "platform/graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/dac.h"
#include "platform/font8x8.h"
#include "platform/graphics_internal.h"

namespace platform {
namespace {

constexpr int kOutline = 12;  // drawing colour in the shape tests
constexpr int kFill = 5;      // fill colour in the shape tests

// Counts what a presenter is told and remembers the last box.
struct RecordingPresenter : PicturePresenter {
  int opened = 0, closed = 0, pixels = 0, palette = 0;
  int width = 0, height = 0, colours = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  void Opened(int w, int h, int c) override {
    ++opened;
    width = w;
    height = h;
    colours = c;
  }
  void Closed() override { ++closed; }
  void PixelsChanged(int a, int b, int c, int d) override {
    ++pixels;
    x0 = a;
    y0 = b;
    x1 = c;
    y1 = d;
  }
  void PaletteChanged() override { ++palette; }
};

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { detail::ResetGraphicsState(); }
  void TearDown() override {
    SetPicturePresenter(nullptr);
    detail::ResetGraphicsState();
  }

  // A 320 x 200 256-colour screen with the shape colours set.
  static void OpenSmallScreen() {
    InitGraph(GraphicsDriver::kSvga256, 0);
    SetColor(kOutline);
    SetFillColor(kFill);
  }

  // The pixels of the box x0..x1, y0..y1 as text rows: '.' for 0, 'O' for the
  // drawing colour, 'F' for the fill colour, '#' for anything else.
  static std::vector<std::string> Snapshot(int x0, int y0, int x1, int y1) {
    std::vector<std::string> rows;
    for (int y = y0; y <= y1; ++y) {
      std::string row;
      for (int x = x0; x <= x1; ++x) {
        const int p = GetPixel(x, y);
        row += p == 0 ? '.' : p == kOutline ? 'O' : p == kFill ? 'F' : '#';
      }
      rows.push_back(row);
    }
    return rows;
  }

  static int CountNonZero() {
    int n = 0;
    for (uint8_t p : Framebuffer()) n += p != 0;
    return n;
  }
};

// --- Modes and state ---------------------------------------------------------

TEST_F(GraphicsTest, ModeTableHoldsTheSizesAndColoursOfAll28Modes) {
  struct Row {
    GraphicsDriver driver;
    int sizes[7][2];
    int colours;
  };
  using enum GraphicsDriver;
  const Row table[] = {
      {kSvga16, {{320, 200}, {640, 200}, {640, 350}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}}, 16},
      {kSvga256, {{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}, {640, 350}, {1280, 1024}}, 256},
      {kTwk16, {{704, 528}, {720, 540}, {736, 552}, {752, 564}, {768, 576}, {784, 588}, {800, 600}}, 16},
      {kTwk256, {{320, 400}, {320, 480}, {360, 480}, {376, 564}, {400, 564}, {400, 600}, {320, 240}}, 256},
  };
  for (const Row& row : table) {
    for (int mode = 0; mode < 7; ++mode) {
      SCOPED_TRACE(testing::Message() << "driver " << static_cast<int>(row.driver) << " mode " << mode);
      const GraphicsModeInfo info = ModeInfo(row.driver, mode);
      EXPECT_EQ(info.width, row.sizes[mode][0]);
      EXPECT_EQ(info.height, row.sizes[mode][1]);
      EXPECT_EQ(info.colours, row.colours);
      // The opened screen agrees with the table.
      InitGraph(row.driver, mode);
      EXPECT_EQ(GetMaxX(), row.sizes[mode][0] - 1);
      EXPECT_EQ(GetMaxY(), row.sizes[mode][1] - 1);
      EXPECT_EQ(GetMaxColor(), row.colours - 1);
      EXPECT_EQ(GetGraphMode(), mode);
      EXPECT_EQ(Framebuffer().size(), static_cast<size_t>(row.sizes[mode][0] * row.sizes[mode][1]));
    }
  }
  EXPECT_EQ(ModeInfo(kSvga256, 7).colours, 0);   // past the last mode
  EXPECT_EQ(ModeInfo(kSvga256, -1).colours, 0);
  EXPECT_EQ(DetectGraph(), 9);
}

TEST_F(GraphicsTest, RegisteringKnowsTheFourNamesOnly) {
  RegisterDriver("SVGA256");
  RegisterDriver("TWK16");
  RegisterDriver("VGA");
  EXPECT_TRUE(DriverRegistered(GraphicsDriver::kSvga256));
  EXPECT_TRUE(DriverRegistered(GraphicsDriver::kTwk16));
  EXPECT_FALSE(DriverRegistered(GraphicsDriver::kSvga16));
  EXPECT_FALSE(DriverRegistered(GraphicsDriver::kTwk256));
}

TEST_F(GraphicsTest, OpeningGivesABlankScreenAndTheModesPaletteClosingRestoresTextPalette) {
  EXPECT_FALSE(GraphOpen());
  EXPECT_TRUE(Framebuffer().empty());

  InitGraph(GraphicsDriver::kSvga256, 3);
  ASSERT_TRUE(GraphOpen());
  EXPECT_EQ(CountNonZero(), 0);
  EXPECT_EQ(DacContents(), StartingPalette256());
  EXPECT_EQ(GetColor(), 255);  // default drawing colour: the largest

  PutPixel(5, 5, 7);
  InitGraph(GraphicsDriver::kSvga16, 2);  // a new mode starts blank again
  EXPECT_EQ(GetMaxX(), 639);
  EXPECT_EQ(CountNonZero(), 0);
  EXPECT_EQ(DacContents(), StartingPalette16());
  EXPECT_EQ(GetColor(), 15);

  CloseGraph();
  EXPECT_FALSE(GraphOpen());
  EXPECT_TRUE(Framebuffer().empty());
  EXPECT_EQ(DacContents(), TextPalette());
}

TEST_F(GraphicsTest, DrawingWithoutAScreenDoesNothing) {
  PutPixel(0, 0, 3);
  Bar(0, 0, 10, 10);
  Line(0, 0, 10, 10);
  FillEllipse(5, 5, 3, 3);
  PieSlice(5, 5, 0, 90, 3);
  OutTextXY(0, 0, "A");
  ClearDevice();
  const uint8_t row[3] = {1, 2, 3};
  PutRow(0, 0, row, 3);
  EXPECT_TRUE(Framebuffer().empty());
  EXPECT_EQ(GetPixel(0, 0), 0);
  uint8_t out[3] = {9, 9, 9};
  GetRow(0, 0, out, 3);
  EXPECT_EQ(out[0] + out[1] + out[2], 0);
}

TEST_F(GraphicsTest, ColoursKeepTheLowBitsOfTheMode) {
  struct Case {
    GraphicsDriver driver;
    int colour;
    int expected;
  };
  const Case cases[] = {
      {GraphicsDriver::kSvga16, 700, 700 & 15},  // 12
      {GraphicsDriver::kSvga16, 31, 15},
      {GraphicsDriver::kSvga16, -1, 15},
      {GraphicsDriver::kTwk16, 16, 0},
      {GraphicsDriver::kSvga256, 700, 700 & 255},  // 188
      {GraphicsDriver::kSvga256, 256, 0},
      {GraphicsDriver::kTwk256, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour " << c.colour);
    InitGraph(c.driver, 0);
    PutPixel(0, 0, c.colour);
    SetFillColor(c.colour);
    Bar(1, 0, 1, 0);
    SetColor(c.colour);
    EXPECT_EQ(GetColor(), c.expected);
    Line(2, 0, 2, 0);
    OutTextXY(0, 10, "\xDB");  // full block
    const uint8_t row[1] = {static_cast<uint8_t>(c.colour)};
    PutRow(3, 0, row, 1);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(x, 0), c.expected) << "x " << x;
    EXPECT_EQ(GetPixel(4, 14), c.expected) << "text";
  }
}

// --- Pixels and rows ---------------------------------------------------------

TEST_F(GraphicsTest, PixelsOffTheScreenAreIgnored) {
  OpenSmallScreen();
  const int offScreen[][2] = {{-1, 0}, {0, -1}, {320, 0}, {0, 200}, {INT_MIN, INT_MAX}, {INT_MAX, 5}};
  for (const auto& p : offScreen) {
    PutPixel(p[0], p[1], 9);
    EXPECT_EQ(GetPixel(p[0], p[1]), 0);
  }
  EXPECT_EQ(CountNonZero(), 0);
  PutPixel(0, 0, 9);
  PutPixel(319, 199, 8);
  EXPECT_EQ(GetPixel(0, 0), 9);
  EXPECT_EQ(GetPixel(319, 199), 8);
  EXPECT_EQ(CountNonZero(), 2);
}

TEST_F(GraphicsTest, RowsAreClippedAtBothEnds) {
  OpenSmallScreen();
  const uint8_t values[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  PutRow(-3, 4, values, 10);   // the first 3 fall off the left
  PutRow(316, 5, values, 10);  // only the first 4 fit on the right
  PutRow(0, 200, values, 10);  // below the screen
  for (int x = 0; x < 7; ++x) EXPECT_EQ(GetPixel(x, 4), values[x + 3]);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(316 + x, 5), values[x]);
  EXPECT_EQ(CountNonZero(), 11);

  uint8_t out[6];
  std::fill(std::begin(out), std::end(out), 99);
  GetRow(-2, 4, out, 6);  // two pixels left of the screen read as 0
  const uint8_t expected[6] = {0, 0, 4, 5, 6, 7};
  EXPECT_TRUE(std::equal(std::begin(out), std::end(out), expected));
  std::fill(std::begin(out), std::end(out), 99);
  GetRow(0, -1, out, 6);
  EXPECT_EQ(std::count(std::begin(out), std::end(out), 0), 6);
}

// --- Bars and lines ----------------------------------------------------------

TEST_F(GraphicsTest, BarIncludesBothCornersInAnyOrder) {
  const std::vector<std::string> expected = {
      "........",
      "..FFFF..",
      "..FFFF..",
      "........",
  };
  const int corners[][4] = {{2, 1, 5, 2}, {5, 2, 2, 1}, {5, 1, 2, 2}, {2, 2, 5, 1}};
  for (const auto& c : corners) {
    OpenSmallScreen();
    Bar(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(Snapshot(0, 0, 7, 3), expected) << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
  }
}

TEST_F(GraphicsTest, BarIsClippedEvenWithExtremeCorners) {
  OpenSmallScreen();
  Bar(-5, -5, 1, 2);
  EXPECT_EQ(Snapshot(0, 0, 2, 3), (std::vector<std::string>{"FF.", "FF.", "FF.", "..."}));
  Bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(std::count(Framebuffer().begin(), Framebuffer().end(), kFill), 320 * 200);
}

TEST_F(GraphicsTest, LinesSetTheNearestPixelAlongTheLongerAxisWithBothEnds) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {1, 1, 6, 1},     // horizontal
      {2, 0, 2, 4},     // vertical
      {0, 0, 4, 4},     // diagonal
      {4, 4, 0, 0},     // diagonal, reversed
      {0, 0, 6, 2},     // shallow
      {10, 3, 0, 7},    // shallow, leftward and down
      {3, 10, 5, 0},    // steep
      {7, 7, 7, 7},     // a point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    OpenSmallScreen();
    Line(c.x1, c.y1, c.x2, c.y2);
    // Independent: step along the longer axis, round the other coordinate.
    const int dx = c.x2 - c.x1, dy = c.y2 - c.y1;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int t = 0; t <= steps; ++t) {
      const double f = steps == 0 ? 0.0 : static_cast<double>(t) / steps;
      const int x = c.x1 + static_cast<int>(std::lround(dx * f));
      const int y = c.y1 + static_cast<int>(std::lround(dy * f));
      EXPECT_EQ(GetPixel(x, y), kOutline) << "t " << t;
    }
    EXPECT_EQ(CountNonZero(), steps + 1);  // one pixel wide, nothing else
  }
}

TEST_F(GraphicsTest, LinesWithFarEndsDrawTheirVisiblePartOnly) {
  OpenSmallScreen();
  Line(-1000000000, 5, 1000000000, 5);
  Line(7, INT_MIN, 7, INT_MAX);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(GetPixel(x, 5), kOutline);
  for (int y = 0; y < 200; ++y) EXPECT_EQ(GetPixel(7, y), kOutline);
  EXPECT_EQ(CountNonZero(), 320 + 200 - 1);
}

// --- Filled ellipses ---------------------------------------------------------

TEST_F(GraphicsTest, SmallCirclesHaveTheirOutlineInTheDrawingColourAroundTheFill) {
  struct Case {
    int radius;
    std::vector<std::string> picture;  // centred on (10, 10), radius 2 around it
  };
  const Case cases[] = {
      {0, {".....", ".....", "..O..", ".....", "....."}},
      {1, {".....", "..O..", ".OFO.", "..O..", "....."}},
      {2, {".OOO.", "OFFFO", "OFFFO", "OFFFO", ".OOO."}},
  };
  for (const Case& c : cases) {
    OpenSmallScreen();
    FillEllipse(10, 10, c.radius, c.radius);
    EXPECT_EQ(Snapshot(8, 8, 12, 12), c.picture) << "radius " << c.radius;
    EXPECT_EQ(Snapshot(7, 7, 13, 13)[0], ".......");  // nothing beyond
  }
}

TEST_F(GraphicsTest, EllipsesAreSymmetricClosedAndWithinTheirRadii) {
  const int radii[][2] = {{10, 10}, {25, 25}, {12, 5}, {4, 15}, {0, 6}, {7, 0}};
  const int cx = 100, cy = 100;
  for (const auto& r : radii) {
    const int rx = r[0], ry = r[1];
    SCOPED_TRACE(testing::Message() << "rx " << rx << " ry " << ry);
    OpenSmallScreen();
    FillEllipse(cx, cy, rx, ry);
    // The extreme points of both axes are on the outline.
    for (const auto& p : {std::pair{rx, 0}, std::pair{-rx, 0}, std::pair{0, ry}, std::pair{0, -ry}}) {
      EXPECT_EQ(GetPixel(cx + p.first, cy + p.second), kOutline);
    }
    for (int dy = -ry - 2; dy <= ry + 2; ++dy) {
      for (int dx = -rx - 2; dx <= rx + 2; ++dx) {
        const int p = GetPixel(cx + dx, cy + dy);
        // Mirror images agree; circles also across the diagonal.
        ASSERT_EQ(p, GetPixel(cx - dx, cy + dy)) << dx << "," << dy;
        ASSERT_EQ(p, GetPixel(cx + dx, cy - dy)) << dx << "," << dy;
        if (rx == ry) {
          ASSERT_EQ(p, GetPixel(cx + dy, cy + dx)) << dx << "," << dy;
        }
        if (std::abs(dx) > rx || std::abs(dy) > ry) {
          ASSERT_EQ(p, 0) << dx << "," << dy;
        }
        if (p == 0) continue;
        // Points well inside the true ellipse are filled, the outline hugs
        // the true ellipse, and no fill pixel touches an empty one.
        const double e = rx == 0 || ry == 0 ? 1.0
                                            : std::hypot(static_cast<double>(dx) / rx,
                                                         static_cast<double>(dy) / ry);
        if (p == kFill) {
          EXPECT_LT(e, 1.0) << dx << "," << dy;
          for (const auto& n : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            EXPECT_NE(GetPixel(cx + dx + n.first, cy + dy + n.second), 0) << dx << "," << dy;
          }
        } else {
          EXPECT_EQ(p, kOutline);
          if (rx > 0 && ry > 0) {
            EXPECT_NEAR(e, 1.0, 1.5 / std::min(rx, ry)) << dx << "," << dy;
          }
        }
      }
    }
  }
}

TEST_F(GraphicsTest, CirclesAreClippedAtEveryEdge) {
  // The reference circle, wholly on the screen.
  OpenSmallScreen();
  const int r = 9;
  FillEllipse(50, 50, r, r);
  std::vector<int> whole;
  for (int dy = -r; dy <= r; ++dy) {
    for (int dx = -r; dx <= r; ++dx) whole.push_back(GetPixel(50 + dx, 50 + dy));
  }
  const int centres[][2] = {{0, 0}, {319, 0}, {0, 199}, {319, 199}, {-5, 100}, {160, 204}};
  for (const auto& c : centres) {
    SCOPED_TRACE(testing::Message() << "centre " << c[0] << "," << c[1]);
    OpenSmallScreen();
    FillEllipse(c[0], c[1], r, r);
    int onScreen = 0;
    size_t i = 0;
    for (int dy = -r; dy <= r; ++dy) {
      for (int dx = -r; dx <= r; ++dx, ++i) {
        const int x = c[0] + dx, y = c[1] + dy;
        if (x < 0 || y < 0 || x >= 320 || y >= 200) continue;
        EXPECT_EQ(GetPixel(x, y), whole[i]) << dx << "," << dy;
        onScreen += whole[i] != 0;
      }
    }
    EXPECT_EQ(CountNonZero(), onScreen);
  }
}

TEST_F(GraphicsTest, AHugeCircleAroundTheScreenFillsItAll) {
  OpenSmallScreen();
  FillEllipse(160, 100, 1000000, 1000000);
  EXPECT_EQ(std::count(Framebuffer().begin(), Framebuffer().end(), kFill), 320 * 200);
}

// --- Pie slices --------------------------------------------------------------

TEST_F(GraphicsTest, SmallPieSlicesFollowTheirSector) {
  struct Case {
    int start, end;
    std::vector<std::string> picture;  // radius 2 around (10, 10)
  };
  const Case cases[] = {
      // 0..90: the upper right quarter, both radii drawn.
      {0, 90, {"..OO.", "..OFO", "..OOO", ".....", "....."}},
      // The whole circle: its outline and fill, plus the radius along 0.
      {0, 360, {".OOO.", "OFFFO", "OFOOO", "OFFFO", ".OOO."}},
      // 180..270: the lower left quarter.
      {180, 270, {".....", ".....", "OOO..", "OFO..", ".OO.."}},
  };
  for (const Case& c : cases) {
    OpenSmallScreen();
    PieSlice(10, 10, c.start, c.end, 2);
    EXPECT_EQ(Snapshot(8, 8, 12, 12), c.picture) << c.start << ".." << c.end;
  }
}

// The program's marks: a wedge from 80 to 100 degrees of radius height / 20,
// centred height / 20 below the top, so that its wide end touches the top.
TEST_F(GraphicsTest, TheNarrowUpwardWedgeHasItsPointAtTheCentreAndItsArcAtTheTop) {
  InitGraph(GraphicsDriver::kSvga256, 3);  // 800 x 600
  SetColor(kOutline);
  SetFillColor(kFill);
  const int r = 600 / 20, cx = 400, cy = r;
  PieSlice(cx, cy, 80, 100, r);

  EXPECT_EQ(GetPixel(cx, cy), kOutline);  // the point
  int topRow = 0;
  for (int x = cx - 8; x <= cx + 8; ++x) topRow += GetPixel(x, 0) == kOutline;
  EXPECT_GE(topRow, 9);                   // the arc along the top: 2 r sin 10 = 10.4 wide
  EXPECT_EQ(GetPixel(cx, cy / 2), kFill); // inside, between the radii
  const double slope = std::tan(10.0 * std::acos(-1.0) / 180.0);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const int p = GetPixel(x, y);
      if (p == 0) continue;
      const int dx = x - cx, up = cy - y;
      // Within one pixel of the sector: above the centre, within 10 degrees
      // of straight up, no further out than the radius.
      ASSERT_GE(up, 0) << x << "," << y;
      ASSERT_LE(std::abs(dx), up * slope + 1.0) << x << "," << y;
      ASSERT_LE(std::hypot(dx, up), r + 1.0) << x << "," << y;
    }
  }
}

TEST_F(GraphicsTest, APieSliceAcrossZeroDegreesStaysRightOfTheCentre) {
  OpenSmallScreen();
  PieSlice(100, 100, 350, 10, 20);
  for (int y = 70; y <= 130; ++y) {
    for (int x = 70; x < 100; ++x) ASSERT_EQ(GetPixel(x, y), 0) << x << "," << y;
  }
  EXPECT_EQ(GetPixel(110, 100), kFill);     // along 0 degrees, between the radii
  EXPECT_EQ(GetPixel(120, 100), kOutline);  // the arc where it crosses 0 degrees
}

// --- Text --------------------------------------------------------------------

TEST_F(GraphicsTest, TextWidthIsEightTimesMagnificationPerCharacter) {
  const struct {
    int magnification;
    std::string_view text;
    int width;
  } cases[] = {{1, "ABC", 24}, {3, "ABC", 72}, {0, "ABC", 24}, {-4, "AB", 16}, {12, "MIRVAL", 576}, {2, "", 0}};
  for (const auto& c : cases) {
    SetTextMagnification(c.magnification);
    EXPECT_EQ(TextWidth(c.text), c.width) << c.magnification << " " << c.text;
  }
}

// Expected text pixels straight from the font table: character `ch` at
// magnification m with its top-left corner at (left, top).
bool FontPixel(uint8_t ch, int m, int left, int top, int x, int y) {
  const int col = (x - left) / m, row = (y - top) / m;
  return (kFont8x8[ch][row] >> (7 - col) & 1) != 0;
}

TEST_F(GraphicsTest, ACharacterSetsItsFontPixelsAsMByMBlocksAndLeavesTheRest) {
  for (int m : {1, 2, 0}) {  // 0 draws as 1
    SCOPED_TRACE(testing::Message() << "magnification " << m);
    OpenSmallScreen();
    SetFillColor(3);
    Bar(0, 0, 60, 60);  // a background that must show through
    SetTextMagnification(m);
    OutTextXY(10, 20, "A");
    const int size = 8 * std::max(m, 1);
    for (int y = 0; y <= 60; ++y) {
      for (int x = 0; x <= 60; ++x) {
        const bool inCell = x >= 10 && x < 10 + size && y >= 20 && y < 20 + size;
        const bool set = inCell && FontPixel('A', std::max(m, 1), 10, 20, x, y);
        ASSERT_EQ(GetPixel(x, y), set ? kOutline : 3) << x << "," << y;
      }
    }
  }
}

TEST_F(GraphicsTest, CentredTextPutsItsMiddleOnThePoint) {
  // The message of an 800 x 600 screen: "MIRVAL" at magnification 12 about
  // (399, 299): 576 x 96 pixels from (111, 251).
  InitGraph(GraphicsDriver::kSvga256, 3);
  SetColor(kOutline);
  SetTextJustifyCentre(true);
  SetTextMagnification(12);
  OutTextXY(399, 299, "MIRVAL");
  const std::string_view text = "MIRVAL";
  for (int y = 240; y < 360; ++y) {
    for (int x = 100; x < 700; ++x) {
      const bool inBox = x >= 111 && x < 111 + 576 && y >= 251 && y < 251 + 96;
      const int i = (x - 111) / 96;
      const bool set = inBox && FontPixel(text[i], 12, 111 + 96 * i, 251, x, y);
      ASSERT_EQ(GetPixel(x, y) != 0, set) << x << "," << y;
    }
  }
  EXPECT_EQ(CountNonZero(), [&] {
    int n = 0;
    for (char ch : text)
      for (uint8_t row : kFont8x8[static_cast<uint8_t>(ch)]) n += std::popcount(row) * 144;
    return n;
  }());
}

TEST_F(GraphicsTest, TextIsClippedAtTheScreenEdges) {
  OpenSmallScreen();
  SetTextMagnification(2);
  OutTextXY(-8, -4, "\xDB\xDB");  // two full blocks, the first half off the left
  OutTextXY(312, 196, "\xDB");    // off the bottom right
  EXPECT_EQ(Snapshot(0, 0, 24, 12).front(), std::string(24, 'O') + ".");
  EXPECT_EQ(Snapshot(0, 12, 0, 12).front(), ".");  // 16 rows from -4 end at 11
  EXPECT_EQ(CountNonZero(), 24 * 12 + 8 * 4);
}

TEST_F(GraphicsTest, FontTableHasTheExpectedGlyphs) {
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(kFont8x8[0][row], 0) << "blank 0";
    EXPECT_EQ(kFont8x8[32][row], 0) << "space";
    EXPECT_EQ(kFont8x8[219][row], 0xFF) << "full block";
    EXPECT_EQ(kFont8x8[179][row], kFont8x8[179][0]) << "vertical line: the same every row";
  }
  EXPECT_NE(kFont8x8[179][0], 0);
  // 196: one full row, the others empty.
  int fullRows = 0, emptyRows = 0;
  for (uint8_t row : kFont8x8[196]) {
    fullRows += row == 0xFF;
    emptyRows += row == 0;
  }
  EXPECT_EQ(fullRows, 1);
  EXPECT_EQ(emptyRows, 7);
  // 223 upper half block, 220 lower half block.
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(kFont8x8[223][row], row < 4 ? 0xFF : 0x00) << row;
    EXPECT_EQ(kFont8x8[220][row], row < 4 ? 0x00 : 0xFF) << row;
  }
  // Every visible character, our own drawings included, has pixels.
  for (int ch = 1; ch < 256; ++ch) {
    if (ch == 32 || ch == 255) continue;
    int bits = 0;
    for (uint8_t row : kFont8x8[ch]) bits += std::popcount(row);
    EXPECT_GT(bits, 0) << "code " << ch;
  }
  // One of ours: the three bars of 240.
  const uint8_t identical[8] = {0x00, 0xFE, 0x00, 0xFE, 0x00, 0xFE, 0x00, 0x00};
  EXPECT_TRUE(std::equal(std::begin(identical), std::end(identical), kFont8x8[240]));
}

// --- Presenter notifications -------------------------------------------------

TEST_F(GraphicsTest, ThePresenterHearsOncePerOperationWithTheClippedBox) {
  RecordingPresenter presenter;
  SetPicturePresenter(&presenter);
  InitGraph(GraphicsDriver::kTwk16, 1);
  EXPECT_EQ(presenter.opened, 1);
  EXPECT_EQ(presenter.width, 720);
  EXPECT_EQ(presenter.height, 540);
  EXPECT_EQ(presenter.colours, 16);

  struct Case {
    const char* what;
    void (*draw)();
    int box[4];  // x0, y0, x1, y1 as notified
  };
  const Case cases[] = {
      {"row put", [] {
         const uint8_t values[10] = {};
         PutRow(-3, 5, values, 10);
       }, {0, 5, 6, 5}},
      {"pixel", [] { PutPixel(719, 539, 1); }, {719, 539, 719, 539}},
      {"bar", [] { Bar(10, 20, 30, 40); }, {10, 20, 30, 40}},
      {"circle", [] { FillEllipse(0, 100, 10, 10); }, {0, 90, 10, 110}},
      {"text", [] { OutTextXY(100, 100, "\xDB\xDB"); }, {100, 100, 115, 107}},
      {"line", [] { Line(5, 5, 1, 2); }, {1, 2, 5, 5}},
      {"clear", [] { ClearDevice(); }, {0, 0, 719, 539}},
  };
  for (const Case& c : cases) {
    presenter.pixels = 0;
    c.draw();
    EXPECT_EQ(presenter.pixels, 1) << c.what;
    EXPECT_EQ((std::vector<int>{presenter.x0, presenter.y0, presenter.x1, presenter.y1}),
              (std::vector<int>{c.box[0], c.box[1], c.box[2], c.box[3]}))
        << c.what;
  }

  presenter.pixels = 0;
  PutPixel(-1, -1, 3);
  Bar(800, 0, 900, 10);
  EXPECT_EQ(presenter.pixels, 0) << "nothing on the screen changed";

  CloseGraph();
  EXPECT_EQ(presenter.closed, 1);
}

TEST_F(GraphicsTest, APresenterInstalledOnAnOpenScreenIsToldAtOnce) {
  InitGraph(GraphicsDriver::kSvga256, 0);
  RecordingPresenter presenter;
  SetPicturePresenter(&presenter);
  EXPECT_EQ(presenter.opened, 1);
  EXPECT_EQ(presenter.width, 320);
  EXPECT_EQ(presenter.colours, 256);
}

}  // namespace
}  // namespace platform
