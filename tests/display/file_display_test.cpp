#include "display/file_display.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "core/settings.h"
#include "display_test_support.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

using testing_support::InstallRecorder;
using testing_support::MakeBmp;
using testing_support::MakeBmp8;
using testing_support::Recorder;
using testing_support::ScratchDirectory;
using testing_support::Seen;
using testing_support::WriteBytes;
using Bytes = std::vector<uint8_t>;
using Picture = std::vector<Bytes>;  // rows, top row first

Picture MakePicture(int width, int height, const std::function<int(int, int)>& f) {
  Picture rows(height, Bytes(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows[y][x] = static_cast<uint8_t>(f(x, y));
  }
  return rows;
}

// Every pixel of the open screen against expected(x, y).
void ExpectScreen(const std::function<int(int, int)>& expected, const char* what) {
  ASSERT_TRUE(platform::GraphOpen()) << what;
  int wrong = 0;
  for (int y = 0; y <= platform::GetMaxY(); ++y) {
    for (int x = 0; x <= platform::GetMaxX(); ++x) {
      if (platform::GetPixel(x, y) != expected(x, y) && ++wrong <= 5) {
        ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") is " << platform::GetPixel(x, y) << ", not "
                      << expected(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0) << what;
}

class ShowPictureFileTest : public ::testing::Test {
 protected:
  // Shows PIC.BMP with a key script; the end of the script is no key waiting,
  // and then every key read is Esc.
  void Show(const std::string& keys, bool fromHiding = false) {
    platform::StartHeadless(keys);
    platform::SetExhaustedInputCountsAsKey(false);
    recorder_ = &InstallRecorder();
    Settings = SettingsRecord{};
    Settings.DisplayFromHiding = fromHiding;
    ShowPictureFile("PIC.BMP", "NUL", "MENU");
  }
  Recorder* recorder_ = nullptr;
  ScratchDirectory dir_;
};

// 5 x 3 with padding, every row different: f = 10y + x + 1.
int Small(int x, int y) { return 10 * y + x + 1; }

TEST_F(ShowPictureFileTest, SmallerPictureSitsTopLeftAndProgressPixelsAreCleared) {
  WriteBytes("PIC.BMP", MakeBmp8(MakePicture(5, 3, Small)));
  Show("\ra");  // 320 x 200 x 256
  // Without the clearing, the progress pixels of rows 2 and 1 would stand at
  // x = 213 and 106 of row 0 (319 x y / 3, rounded).
  ExpectScreen([](int x, int y) { return x < 5 && y < 3 ? Small(x, y) : 0; }, "5x3 on 320x200");
  EXPECT_TRUE(Settings.GraphicsActive);
  EXPECT_EQ(platform::ToneStarts(), 1);
  EXPECT_EQ(testing_support::CurrentDac(), platform::StartingPalette256()) << "the file's colours are not loaded";
}

TEST_F(ShowPictureFileTest, ThePictureIsNamedAndItsKeysSaidWhileItIsUp) {
  WriteBytes("PIC.BMP", MakeBmp8(MakePicture(5, 3, Small)));
  testing_support::StatusWatcher watcher;
  Show("\raq");
  const std::vector<std::string> statuses = {
      "PIC.BMP",
      "PIC.BMP: drawing, any key stops it",
      "PIC.BMP",
      "PIC.BMP: palette keys O M R G B H V I 0-8 S C W live; Q/Enter/Esc end them",
      "PIC.BMP",
  };
  EXPECT_EQ(watcher.statuses, statuses);
}

TEST_F(ShowPictureFileTest, LargerPictureShowsItsTopLeftCornerUnscaled) {
  const auto f = [](int x, int y) { return (7 * x + 13 * y) & 255; };
  WriteBytes("PIC.BMP", MakeBmp8(MakePicture(400, 250, f)));
  Show("\ra");
  ExpectScreen(f, "400x250 on 320x200x256");
  // A 16-colour screen keeps the low four bits.
  Show("1a");
  ExpectScreen([&](int x, int y) { return f(x, y) & 15; }, "400x250 on 320x200x16");
}

TEST_F(ShowPictureFileTest, FourBitPictureTakesTheSixteenColourList) {
  testing_support::BmpFixture fixture;
  fixture.width = 6;
  fixture.height = 2;
  fixture.bitCount = 4;
  fixture.paletteEntries = 16;
  // Stored bottom row first: 15 14 13 12 11 10, then 1 2 3 4 5 6.
  fixture.pixelData = {0xFE, 0xDC, 0xBA, 0x00, 0x12, 0x34, 0x56, 0x00};
  WriteBytes("PIC.BMP", MakeBmp(fixture));
  Show("\r\r");
  EXPECT_EQ(platform::GetMaxColor(), 15);
  EXPECT_EQ(recorder_->waits[0].rows[3], "6x2x16");
  ExpectScreen(
      [](int x, int y) {
        if (x >= 6 || y >= 2) return 0;
        return y == 0 ? x + 1 : 15 - x;
      },
      "6x2 four-bit");
}

TEST_F(ShowPictureFileTest, KeyDuringTheDrawingStopsItAndIsTheFirstCommand) {
  WriteBytes("PIC.BMP", MakeBmp8(MakePicture(5, 3, Small)));
  Show("\raH");
  // Only the bottom row was drawn; its progress pixel was cleared.
  ExpectScreen([](int x, int y) { return x < 5 && y == 2 ? Small(x, y) : 0; }, "stopped after one row");
  EXPECT_EQ(testing_support::Channel(testing_support::CurrentDac(), 255, 0), 63) << "H ran the grey ramp";

  // Esc stops the drawing and then ends the palette commands at once.
  Show("\ra\x1bH");
  EXPECT_EQ(platform::ReadKey(), 'H');
}

TEST_F(ShowPictureFileTest, FromTheHidingNoPaletteCommandIsRead) {
  WriteBytes("PIC.BMP", MakeBmp8(MakePicture(5, 3, Small)));
  Show("\ra", /*fromHiding=*/true);
  ExpectScreen([](int x, int y) { return x < 5 && y < 3 ? Small(x, y) : 0; }, "whole picture");
  EXPECT_EQ(platform::ToneStarts(), 1);
  EXPECT_EQ(recorder_->waits.size(), 2u) << "only the two dialog prompts wait";

  Show("\raH", /*fromHiding=*/true);
  EXPECT_TRUE(platform::GraphOpen());
  EXPECT_EQ(testing_support::CurrentDac(), platform::StartingPalette256());
  EXPECT_EQ(platform::ReadKey(), 'H') << "the key that stopped the drawing is still waiting";
}

TEST_F(ShowPictureFileTest, SizeDisagreeingWithTheHeaderAsksFirst) {
  testing_support::BmpFixture fixture;
  fixture.width = 4;
  fixture.height = 1;
  fixture.pixelData = {9, 8, 7, 6};
  fixture.bfSizeOverride = 5000;
  WriteBytes("PIC.BMP", MakeBmp(fixture));
  for (const char* declined : {"n", "\r", "\x1b[A"}) {
    Show(declined);
    ASSERT_FALSE(recorder_->waits.empty()) << declined;
    EXPECT_EQ(recorder_->waits[0].rows[0], "WARNING:PIC.BMP Tested FileSize <> Encoded FileSize");
    EXPECT_EQ(recorder_->waits[0].rows[1], "Try to Display?  (Y)es/(N)o");
    EXPECT_FALSE(platform::GraphOpen()) << declined;
    EXPECT_FALSE(Settings.GraphicsActive) << declined;
    EXPECT_TRUE(platform::InputExhausted()) << declined << ": an arrow is read whole";
  }
  for (const char* accepted : {"Y\ra", "y\ra"}) {
    Show(accepted);
    ExpectScreen([](int x, int y) { return x < 4 && y == 0 ? 9 - x : 0; }, accepted);
  }
}

TEST_F(ShowPictureFileTest, FilesTheReaderCannotShowAreRefusedBeforeTheDialog) {
  struct Case {
    const char* name;
    Bytes file;
    const char* message;
  };
  auto bmp = [](int width, int bits, int compression) {
    testing_support::BmpFixture fixture;
    fixture.width = width;
    fixture.height = 2;
    fixture.bitCount = bits;
    fixture.compression = compression;
    fixture.pixelData = Bytes(16, 1);
    return MakeBmp(fixture);
  };
  const Case cases[] = {
      {"shorter than its headers", Bytes(30, 'B'), "PIC.BMP is too short to be a BMP file"},
      {"16 bits", bmp(2, 16, 0), "PIC.BMP has 16 bits per pixel; MIRVAL shows 1, 4, 8 or 24"},
      {"RLE4", bmp(2, 4, 2), "PIC.BMP uses compression 2; MIRVAL shows uncompressed and RLE8 files"},
      {"wider than 32767", bmp(40000, 8, 0), "PIC.BMP is 40000 pixels wide; MIRVAL shows up to 32767"},
  };
  for (const Case& c : cases) {
    WriteBytes("PIC.BMP", c.file);
    Show("x");
    ASSERT_EQ(recorder_->waits.size(), 1u) << c.name;
    EXPECT_EQ(recorder_->waits[0].rows[0], c.message) << c.name;
    EXPECT_EQ(platform::ConsoleScreen().Cell(1, 1).attribute, 140) << c.name;
    EXPECT_FALSE(platform::GraphOpen()) << c.name;
    EXPECT_FALSE(Settings.GraphicsActive) << c.name;
    // The hiding pipeline refuses the same files with its own message.
    Show("x", /*fromHiding=*/true);
    EXPECT_TRUE(recorder_->waits.empty()) << c.name;
    EXPECT_FALSE(Settings.GraphicsActive) << c.name;
  }
}

TEST_F(ShowPictureFileTest, EmptyPictureOpensTheScreenAndEndsThere) {
  for (const auto& [width, height] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{3, -2}}) {
    testing_support::BmpFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.pixelData = Bytes(4, 7);
    WriteBytes("PIC.BMP", MakeBmp(fixture));
    Show("\raH");
    EXPECT_TRUE(platform::GraphOpen()) << width << "x" << height;
    ExpectScreen([](int, int) { return 0; }, "nothing drawn");
    EXPECT_EQ(platform::ToneStarts(), 0);
    EXPECT_EQ(platform::ReadKey(), 'H') << "no palette command was read";
  }
}

TEST_F(ShowPictureFileTest, FileEndingEarlyStopsTheDrawing) {
  // 5 x 3 declared, but only the bottom row is stored.
  testing_support::BmpFixture fixture;
  fixture.width = 5;
  fixture.height = 3;
  fixture.pixelData = {21, 22, 23, 24, 25, 0, 0, 0};
  WriteBytes("PIC.BMP", MakeBmp(fixture));
  Show("\ra");
  ExpectScreen([](int x, int y) { return x < 5 && y == 2 ? 21 + x : 0; }, "one row stored");
  EXPECT_EQ(platform::ToneStarts(), 1);
}

TEST_F(ShowPictureFileTest, RleDeltaDownACannotBeShownAndEndsCleanly) {
  testing_support::BmpFixture fixture;
  fixture.width = 4;
  fixture.height = 3;
  fixture.compression = 1;
  fixture.pixelData = {2, 5, 0, 2, 0, 1, 0, 1};  // two 5s, then a delta one row down
  WriteBytes("PIC.BMP", MakeBmp(fixture));
  Show("\rax" "H");  // x answers the reader's message
  EXPECT_FALSE(platform::GraphOpen());
  EXPECT_FALSE(Settings.GraphicsActive);
  EXPECT_EQ(platform::ToneStarts(), 0);
  EXPECT_EQ(platform::ReadKey(), 'H') << "no palette command was read";
  bool said = false;
  for (int row = 1; row <= platform::ConsoleScreen().Rows(); ++row) {
    said |= platform::ConsoleScreen().RowText(row).find("This file needs to be uncompressed") != std::string::npos;
  }
  EXPECT_TRUE(said);
}

// --- The text display --------------------------------------------------------

struct TextCellSeen {
  char digit;
  int colour;
};
TextCellSeen CellAt(int column, int line) {
  const platform::TextCell& cell = platform::ConsoleScreen().Cell(column, line);
  return {static_cast<char>(cell.character), cell.attribute};
}
// How the value v looks: its last digit in colour (v div 10 + 1) mod 16.
TextCellSeen Looks(int v) { return {static_cast<char>('0' + v % 10), (v / 10 + 1) % 16}; }
void ExpectCell(int column, int line, TextCellSeen expected, const std::string& what) {
  const TextCellSeen seen = CellAt(column, line);
  EXPECT_EQ(seen.digit, expected.digit) << what << " at column " << column << ", line " << line;
  EXPECT_EQ(seen.colour, expected.colour) << what << " at column " << column << ", line " << line;
}

TEST_F(ShowPictureFileTest, TextDisplayDrawsEveryTwelfthRowOfASixHundredRowPicture) {
  // Row 0 holds x mod 90; the rows that are multiples of 12 hold y / 12; all
  // other rows hold 255, which must never show.
  WriteBytes("PIC.BMP", MakeBmp8(MakePicture(640, 600, [](int x, int y) {
               if (y == 0) return x % 90;
               return y % 12 == 0 ? y / 12 : 255;
             })));
  Show("T");
  ASSERT_EQ(platform::ConsoleScreen().Rows(), 50);
  EXPECT_FALSE(Settings.GraphicsActive);
  // Row 0 on line 2; column c shows pixel (639 c) div 80.
  for (int c = 1; c <= 80; ++c) ExpectCell(c, 2, Looks((639 * c / 80) % 90), "row 0");
  // Line 3 is row 24 (48 x 24 div 599 = 1), line 49 row 588 (47).
  for (int c = 1; c <= 80; ++c) ExpectCell(c, 3, Looks(2), "row 24");
  for (int c = 1; c <= 80; ++c) ExpectCell(c, 49, Looks(49), "row 588");
  for (int line = 2; line <= 49; ++line) {
    for (int c = 1; c <= 80; ++c) {
      const TextCellSeen seen = CellAt(c, line);
      EXPECT_FALSE(seen.digit == '5' && seen.colour == 10) << "a row that is not a multiple of 12 shows at " << c
                                                           << ", " << line;
    }
  }
  EXPECT_EQ(platform::ToneStarts(), 1);
}

TEST_F(ShowPictureFileTest, TextDisplayDigitsColoursAndColourKey) {
  // 81 pixels wide, so column c shows pixel c. Row 0 (line 2) holds the
  // values of the table; row 1 lands on line 50, under the colour key.
  WriteBytes("PIC.BMP", MakeBmp8(MakePicture(81, 2, [](int x, int y) {
               static const int values[] = {0, 0, 47, 150, 255};
               return y == 0 && x <= 4 ? values[x] : 3;
             })));
  Show("T");
  const struct {
    int value;
    TextCellSeen looks;
  } table[] = {{0, {'0', 1}}, {47, {'7', 5}}, {150, {'0', 0}}, {255, {'5', 10}}};
  for (int i = 0; i < 4; ++i) ExpectCell(i + 1, 2, table[i].looks, "value " + std::to_string(table[i].value));
  // The colour key: line 1 the values 0..79, line 50 the values 80..149.
  for (int i = 0; i < 80; ++i) ExpectCell(i + 1, 1, {static_cast<char>('0' + i % 10), i / 10 + 1}, "key line 1");
  for (int i = 0; i < 70; ++i) ExpectCell(i + 1, 50, {static_cast<char>('0' + i % 10), i / 10 + 9}, "key line 50");
  // Row 1 shows right of the key; the bottom-right cell is not written, so
  // the screen did not scroll.
  for (int c = 71; c <= 79; ++c) ExpectCell(c, 50, Looks(3), "row 1 beside the key");
  EXPECT_EQ(CellAt(80, 50).digit, ' ');
  EXPECT_EQ(platform::ConsoleScreen().RowText(49), "");
}

TEST_F(ShowPictureFileTest, TextDisplayOfOneRowUsesLineTwo) {
  WriteBytes("PIC.BMP", MakeBmp8(MakePicture(81, 1, [](int x, int) { return x; })));
  Show("t");
  for (int c = 1; c <= 80; ++c) ExpectCell(c, 2, Looks(c), "the one row");
  for (int line = 3; line <= 49; ++line) EXPECT_EQ(platform::ConsoleScreen().RowText(line), "") << line;
}

TEST_F(ShowPictureFileTest, EscInTheDialogGivesTheTextDisplay) {
  WriteBytes("PIC.BMP", MakeBmp8(MakePicture(81, 1, [](int x, int) { return x; })));
  for (const char* keys : {"\x1b", "\r\x1b"}) {
    Show(keys);
    EXPECT_FALSE(platform::GraphOpen()) << keys;
    ExpectCell(80, 2, Looks(80), keys);
  }
}

// --- The colour map --------------------------------------------------------

// A map whose entry i is (4i mod 256, 255 - i, (8i + 3) mod 256).
void WriteMap(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    text += std::to_string((4 * i) % 256) + " " + std::to_string(255 - i) + " " + std::to_string((8 * i + 3) % 256) +
            "\r\n";
  }
  testing_support::WriteText("COLORS.MAP", text);
}
std::vector<int> MapEntryOnScreen(int i, int lines) {
  if (i >= lines) return {0, 0, 0};
  return {((4 * i) % 256) / 4, (255 - i) / 4, ((8 * i + 3) % 256) / 4};
}

class ShowColorMapTest : public ::testing::Test {
 protected:
  // Shows COLORS.MAP; the screen as it stood while the map waited for its key.
  const Seen& Show(const std::string& keys) {
    platform::StartHeadless(keys);
    recorder_ = &InstallRecorder();
    Settings = SettingsRecord{};
    ShowColorMap("COLORS.MAP");
    EXPECT_FALSE(platform::GraphOpen()) << "the map closes its screen";
    return recorder_->waits.back();
  }
  Recorder* recorder_ = nullptr;
  ScratchDirectory dir_;
};

// The pixels of a w x 8 box that have colour `colour`, as a mask.
std::vector<bool> Mask(const std::function<int(int, int)>& pixel, int left, int top, int width, int colour) {
  std::vector<bool> mask;
  for (int y = top; y < top + 8; ++y) {
    for (int x = left; x < left + width; ++x) mask.push_back(pixel(x, y) == colour);
  }
  return mask;
}

// The mask of a text as the graphics font draws it on a blank screen.
std::vector<bool> TextMask(const std::string& text) {
  platform::InitGraph(platform::GraphicsDriver::kSvga256, 0);
  platform::SetColor(1);
  platform::OutTextXY(0, 0, text);
  std::vector<bool> mask = Mask([](int x, int y) { return platform::GetPixel(x, y); }, 0, 0, 24, 1);
  platform::CloseGraph();
  return mask;
}

TEST_F(ShowColorMapTest, SwatchesCarryTheirIndexAndValuesInTheLabelledModes) {
  WriteMap(256);
  const Seen seen = Show("\rb");  // 640 x 400 x 256, mode 1: cells of 40 x 25
  for (int i = 0; i < 256; ++i) {
    const std::vector<int> dac = {seen.dac[3 * i], seen.dac[3 * i + 1], seen.dac[3 * i + 2]};
    EXPECT_EQ(dac, MapEntryOnScreen(i, 256)) << "entry " << i;
  }
  const auto pixel = [&](int x, int y) { return testing_support::PixelAt(seen, x, y); };
  for (int j = 0; j < 16; ++j) {
    for (int i = 0; i < 16; ++i) {
      const int index = 16 * j + i;
      const int x = 40 * i;
      const int y = 25 * j;
      EXPECT_EQ(pixel(x + 32, y + 12), index) << "fill of swatch " << index;
      const int labelColour = (index + 127) % 256;
      const std::vector<int> v = MapEntryOnScreen(index, 256);
      EXPECT_EQ(Mask(pixel, x, y, 24, labelColour), TextMask(std::to_string(index))) << "index of " << index;
      EXPECT_EQ(Mask(pixel, x, y + 8, 24, labelColour), TextMask("R" + std::to_string(v[0]))) << "red of " << index;
      EXPECT_EQ(Mask(pixel, x, y + 16, 24, labelColour), TextMask("G" + std::to_string(v[1]))) << "green of " << index;
    }
  }
}

TEST_F(ShowColorMapTest, FirstModeShowsSwatchesWithoutLabels) {
  WriteMap(10);  // fewer entries: the rest are black
  const Seen seen = Show("\ra");  // 320 x 200, cells of 20 x 12
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(std::vector<int>({seen.dac[3 * i], seen.dac[3 * i + 1], seen.dac[3 * i + 2]}), MapEntryOnScreen(i, 10))
        << i;
  }
  int wrong = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Each bar includes its far corner; the next swatch covers it, except
      // below the last row of swatches.
      const int expected = y <= 191 ? 16 * (y / 12) + x / 20 : y == 192 ? 16 * 15 + x / 20 : 0;
      wrong += testing_support::PixelAt(seen, x, y) != expected;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(ShowColorMapTest, SixteenColourModeShowsOneRowThroughTheRegisterMapping) {
  WriteMap(256);
  const Seen seen = Show("1\r");  // 800 x 600 x 16, mode 4: cells of 50 x 37
  const auto entry = [&](int i) { return std::vector<int>({seen.dac[3 * i], seen.dac[3 * i + 1], seen.dac[3 * i + 2]}); };
  for (int i = 0; i < 256; ++i) {
    int source = i;
    if (i == 20) source = 6;
    if (i >= 56 && i <= 63) source = i - 48;
    EXPECT_EQ(entry(i), MapEntryOnScreen(source, 256)) << "register " << i;
  }
  const auto pixel = [&](int x, int y) { return testing_support::PixelAt(seen, x, y); };
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(pixel(50 * i + 40, 20), i) << "fill of swatch " << i;
    const int labelColour = (i + 127) % 16;
    EXPECT_EQ(Mask(pixel, 50 * i, 0, 24, labelColour), TextMask(std::to_string(i))) << i;
  }
  for (int y = 38; y < 600; ++y) {
    for (int x = 0; x < 800; x += 7) ASSERT_EQ(pixel(x, y), 0) << x << ", " << y;
  }
}

TEST_F(ShowColorMapTest, TextDisplayReportsTheMap) {
  WriteMap(3);
  Show("T");
  ASSERT_GE(recorder_->waits.size(), 2u);
  const Seen& report = recorder_->waits[1];
  EXPECT_TRUE(report.pixels.empty());
  std::string text;
  for (const std::string& row : report.rows) text += row + "\n";
  EXPECT_NE(text.find("G:253"), std::string::npos) << text;  // entry 2's green, as in the file
  EXPECT_EQ(testing_support::CurrentDac(), platform::TextPalette()) << "the report loads no colours";
}

}  // namespace
