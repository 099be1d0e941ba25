// The half-block preview of the graphics screen, written to a fake terminal
// whose output a small interpreter of the escape codes turns back into
// cells. Expected colours come from the DAC values the tests write, widened
// here by the 6-to-8-bit rule.
#include "platform/terminal_preview.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/dac.h"
#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "platform/platform.h"
#include "virtual_terminal.h"

namespace platform {
namespace {

using terminal_testing::DistinctColour;
using terminal_testing::DistinctPalette;
using terminal_testing::ShownCell;
using terminal_testing::VirtualTerminal;
using terminal_testing::Widen;

const std::string kHalfBlock = "\xE2\x96\x80";

struct FakeTerminal : PreviewTerminal {
  PreviewSize size{80, 25};
  std::vector<std::string> writes;
  int takes = 0;
  int givebacks = 0;
  PreviewSize Size() override { return size; }
  void Write(std::string_view bytes) override { writes.emplace_back(bytes); }
  void Take() override { ++takes; }
  void GiveBack() override { ++givebacks; }
};

// A clock the test moves by hand.
struct FakeClock {
  static inline TerminalPreview::Clock::time_point now{std::chrono::seconds(100)};
  static TerminalPreview::Clock::time_point Now() { return now; }
};

class TerminalPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartHeadless();
    const auto palette = DistinctPalette();
    WriteDacRegisters(0, 256, palette.data());
  }
  void TearDown() override {
    SetPicturePresenter(nullptr);
    StartHeadless();
  }

  // Everything written since the last call, fed to `screen`.
  void Show(VirtualTerminal& screen) {
    for (const std::string& bytes : terminal.writes) screen.Feed(bytes);
    terminal.writes.clear();
  }

  FakeTerminal terminal;
  TerminalPreview preview{terminal, FakeClock::Now};
};

// Forwards palette changes but hides pixel changes from the preview, to show
// that a palette change is drawn from the preview's own grid.
struct PixelBlindfold : PicturePresenter {
  explicit PixelBlindfold(PicturePresenter& inner) : inner(inner) {}
  void Opened(int, int, int) override {}
  void Closed() override {}
  void PixelsChanged(int, int, int, int) override {}
  void PaletteChanged() override { inner.PaletteChanged(); }
  PicturePresenter& inner;
};

TEST_F(TerminalPreviewTest, FourQuadrantsShrunkToTwoByTwoPixelsShowAsTwoHalfBlocks) {
  // 320 x 400 in two columns: a grid of 2 x 2 pixels, each sampling the
  // middle of its quadrant (x 80 and 240, y 100 and 300).
  terminal.size = {2, 3};
  SetPicturePresenter(&preview);
  InitGraph(GraphicsDriver::kTwk256, 0);
  const auto palette = DistinctPalette();
  WriteDacRegisters(0, 256, palette.data());
  SetFillColor(10);
  Bar(0, 0, 159, 199);
  SetFillColor(11);
  Bar(160, 0, 319, 199);
  SetFillColor(12);
  Bar(0, 200, 159, 399);
  SetFillColor(13);
  Bar(160, 200, 319, 399);
  preview.Flush();
  EXPECT_EQ(preview.GridWidth(), 2);
  EXPECT_EQ(preview.GridHeight(), 2);

  VirtualTerminal screen(2, 3);
  Show(screen);
  EXPECT_FALSE(screen.CursorVisible());
  EXPECT_EQ(screen.At(0, 0).text, kHalfBlock);
  EXPECT_EQ(screen.At(0, 0).foreground, DistinctColour(10));  // upper left
  EXPECT_EQ(screen.At(0, 0).background, DistinctColour(12));  // lower left
  EXPECT_EQ(screen.At(0, 1).text, kHalfBlock);
  EXPECT_EQ(screen.At(0, 1).foreground, DistinctColour(11));
  EXPECT_EQ(screen.At(0, 1).background, DistinctColour(13));
  EXPECT_EQ(screen.At(1, 0).text, " ");  // the picture is one cell row high

  // One register changes: exactly the cell that shows it is written again,
  // colours in full since a frame starts from the terminal's defaults.
  const uint8_t green[3] = {0, 63, 0};
  WriteDacRegisters(12, 1, green);
  preview.Flush();
  ASSERT_EQ(terminal.writes.size(), 1u);
  // Register 10 is (10, 53, 30): 8-bit (40, 215, 121).
  EXPECT_EQ(terminal.writes[0],
            "\x1b[1;1H\x1b[38;2;40;215;121;48;2;0;255;0m" + kHalfBlock + "\x1b[0m");
}

TEST_F(TerminalPreviewTest, OddGridHeightLeavesTheLastLowerHalfBlackAndSixteenColoursUseTheRegisterMap) {
  // 320 x 200 in two columns: a grid of 2 x 1, one pixel row in one cell row.
  terminal.size = {2, 2};
  SetPicturePresenter(&preview);
  InitGraph(GraphicsDriver::kSvga16, 0);
  const auto palette = DistinctPalette();
  WriteDacRegisters(0, 256, palette.data());
  SetFillColor(6);  // shows through register 20
  Bar(0, 0, 159, 199);
  SetFillColor(9);  // shows through register 57
  Bar(160, 0, 319, 199);
  preview.Flush();
  VirtualTerminal screen(2, 2);
  Show(screen);
  EXPECT_EQ(screen.At(0, 0).foreground, DistinctColour(20));
  EXPECT_EQ(screen.At(0, 0).background, 0u);
  EXPECT_EQ(screen.At(0, 1).foreground, DistinctColour(57));
}

class BigPictureTest : public TerminalPreviewTest {
 protected:
  // 1280 x 1024 in 80 x 25: 48 pixel rows above the caption set the scale,
  // so the grid is 60 x 48 pixels, 60 x 24 cells. Twenty stripes 64 pixels
  // wide, in colours 1..20, cover three grid columns each.
  void OpenStripes() {
    SetPicturePresenter(&preview);
    InitGraph(GraphicsDriver::kSvga256, 6);
    const auto palette = DistinctPalette();
    WriteDacRegisters(0, 256, palette.data());
    for (int k = 0; k < 20; ++k) {
      SetFillColor(k + 1);
      Bar(64 * k, 0, 64 * k + 63, 1023);
    }
    preview.Flush();
    Show(screen);
  }
  VirtualTerminal screen{80, 25};
};

TEST_F(BigPictureTest, ScaledToFitAboveTheCaption) {
  OpenStripes();
  EXPECT_EQ(preview.GridWidth(), 60);
  EXPECT_EQ(preview.GridHeight(), 48);
  int halfBlocks = 0;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const ShownCell& cell = screen.At(row, column);
      if (cell.text != kHalfBlock) continue;
      ++halfBlocks;
      ASSERT_LT(row, 24);
      ASSERT_LT(column, 60);
      EXPECT_EQ(cell.foreground, DistinctColour(column / 3 + 1)) << row << "," << column;
      EXPECT_EQ(cell.background, DistinctColour(column / 3 + 1)) << row << "," << column;
    }
  }
  EXPECT_EQ(halfBlocks, 60 * 24);
  std::string caption;
  for (int column = 0; column < 80; ++column) caption += screen.At(24, column).text;
  EXPECT_NE(caption.find("1280x1024"), std::string::npos) << caption;
}

TEST_F(BigPictureTest, CaptionTurnsToThePicturesStatusAndLeavesThePictureAlone) {
  OpenStripes();
  screen.TakeCharactersPut();
  SetPictureName("TORUS.BMP");
  SetPictureKeys("palette keys live");
  FakeClock::now += TerminalPreview::kFrame;
  preview.Pump();
  Show(screen);
  EXPECT_EQ(screen.RowText(24), " TORUS.BMP: palette keys live");
  EXPECT_TRUE(screen.At(24, 1).reverse);
  EXPECT_EQ(screen.TakeCharactersPut(), 30) << "the caption and its blanks only";
  EXPECT_EQ(screen.At(0, 0).foreground, DistinctColour(1)) << "the picture stays";

  SetPictureKeys("");  // a shorter caption replaces the longer one whole
  FakeClock::now += TerminalPreview::kFrame;
  preview.Pump();
  Show(screen);
  EXPECT_EQ(screen.RowText(24), " TORUS.BMP");
  CloseGraph();
  EXPECT_EQ(PictureStatus(), "") << "a closed screen has no status";
}

TEST_F(BigPictureTest, PaletteChangeRedrawsFromTheCachedGridOnly) {
  OpenStripes();
  screen.TakeCharactersPut();
  // The framebuffer changes behind the preview's back: a palette change must
  // not read it again.
  PixelBlindfold blindfold(preview);
  SetPicturePresenter(&blindfold);
  SetFillColor(99);
  Bar(0, 0, 1279, 1023);
  const uint8_t white[3] = {63, 63, 63};
  WriteDacRegisters(6, 1, white);  // stripe 5, grid columns 15..17
  preview.Flush();
  Show(screen);
  EXPECT_EQ(screen.TakeCharactersPut(), 3 * 24);
  for (int row = 0; row < 24; ++row) {
    for (int column = 0; column < 60; ++column) {
      const uint32_t expected = column / 3 == 5 ? 0xFFFFFFu : DistinctColour(column / 3 + 1);
      ASSERT_EQ(screen.At(row, column).foreground, expected) << row << "," << column;
    }
  }
}

TEST_F(BigPictureTest, OnlySampledPixelsReachTheTerminal) {
  OpenStripes();
  screen.TakeCharactersPut();
  PutPixel(0, 0, 50);  // between samples (grid column 0 samples x 10, row 0 y 10)
  preview.Flush();
  Show(screen);
  EXPECT_EQ(screen.TakeCharactersPut(), 0);
  // Grid positions sample (2 k + 1) * 1280 / 120 = 10, 32, 53, ... in x and
  // the same in y: this pixel is grid column 1, grid row 2, the upper half
  // of cell row 1.
  PutPixel(32, 53, 50);
  preview.Flush();
  Show(screen);
  EXPECT_EQ(screen.TakeCharactersPut(), 1);
  EXPECT_EQ(screen.At(1, 1).foreground, DistinctColour(50));
  EXPECT_EQ(screen.At(1, 1).background, DistinctColour(1));
}

TEST_F(BigPictureTest, PaletteWritesAreShownAtMostOncePerFrameWithTheLatestPalette) {
  OpenStripes();
  terminal.writes.clear();
  uint8_t level[3] = {0, 0, 0};
  for (int step = 0; step < 100; ++step) {
    level[0] = static_cast<uint8_t>(step % 64);
    WriteDacRegisters(1, 1, level);  // stripe 0
    preview.Pump();
  }
  EXPECT_TRUE(terminal.writes.empty()) << "no frame is due yet";
  FakeClock::now += TerminalPreview::kFrame;
  preview.Pump();
  preview.Pump();
  ASSERT_EQ(terminal.writes.size(), 1u);
  Show(screen);
  EXPECT_EQ(screen.At(0, 0).foreground, Widen(99 % 64, 0, 0));
  EXPECT_EQ(screen.At(0, 3).foreground, DistinctColour(2));
}

TEST_F(BigPictureTest, FollowsAResizedTerminal) {
  OpenStripes();
  terminal.size = {40, 25};
  FakeClock::now += TerminalPreview::kFrame;
  preview.Pump();
  EXPECT_EQ(preview.GridWidth(), 40);  // now the width sets the scale
  EXPECT_EQ(preview.GridHeight(), 32);
  VirtualTerminal resized(40, 25);
  Show(resized);
  EXPECT_EQ(resized.At(0, 0).foreground, DistinctColour(1));
  EXPECT_EQ(resized.At(15, 39).foreground, DistinctColour(20));
  EXPECT_EQ(resized.At(16, 0).text, " ");
}

TEST_F(TerminalPreviewTest, ClosingGivesTheTerminalBackAndDrawingStops) {
  SetPicturePresenter(&preview);
  InitGraph(GraphicsDriver::kSvga256, 0);
  EXPECT_EQ(terminal.takes, 1);
  CloseGraph();
  EXPECT_EQ(terminal.givebacks, 1);
  VirtualTerminal screen(80, 25);
  Show(screen);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.At(0, 0).text, " ");  // cleared for the console
  // The text palette loaded on close is no picture.
  const uint8_t red[3] = {63, 0, 0};
  WriteDacRegisters(0, 1, red);
  FakeClock::now += TerminalPreview::kFrame;
  preview.Pump();
  preview.Flush();
  EXPECT_TRUE(terminal.writes.empty());
  // A second screen takes the terminal again.
  InitGraph(GraphicsDriver::kSvga256, 3);
  EXPECT_EQ(terminal.takes, 2);
}

}  // namespace
}  // namespace platform
