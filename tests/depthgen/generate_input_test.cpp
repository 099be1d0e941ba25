// GenerateInputFile from the scene menu to MIRVAL.BMP: the headers, the rows
// bottom row first without the progress marks, the colour table the palette
// commands leave, the provisional table while they run, the key that stops a
// scene, and the refusal of the text display.
#include "depthgen/generate_input.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/console.h"
#include "platform/console_internal.h"
#include "platform/console_presenter.h"
#include "platform/dac.h"
#include "platform/dos_file.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "scene_test_support.h"
#include "test_support.h"

namespace {

using testing_support::ReadBytes;

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// The test pattern's index at (x, y) on a W x H screen (0 beyond the bars).
int TestPatternIndex(int x, int y, int W, int H) {
  const int cw = W / 16;
  const int ch = H / 16;
  if (x > 16 * cw || y > 16 * ch) return 0;
  return 16 * std::min(y / ch, 15) + std::min(x / cw, 15);
}

// The colour table a DAC palette becomes: blue, green, red (each x 4), 0.
std::vector<uint8_t> ColorTableOf(const platform::DacRegisters& dac) {
  std::vector<uint8_t> table;
  for (int i = 0; i < 256; ++i) {
    table.insert(table.end(), {static_cast<uint8_t>(4 * dac[3 * i + 2]), static_cast<uint8_t>(4 * dac[3 * i + 1]),
                               static_cast<uint8_t>(4 * dac[3 * i]), 0});
  }
  return table;
}

class GenerateInputTest : public scene_testing::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    Settings = SettingsRecord{};
  }
  void TearDown() override {
    platform::detail::SetPresenter(platform::detail::PresenterKind::kHeadless, nullptr);
    SceneTest::TearDown();
    Settings = SettingsRecord{};
  }
  testing_support::ScratchDirectory scratch;
};

TEST_F(GenerateInputTest, SavesThe800x600ScreenBottomRowFirst) {
  // Test pattern, Enter at the three questions and in the mode dialog; the
  // palette commands end at the end of the input (Esc).
  platform::StartHeadless("X" "\r\r\r" "\r\r");
  std::vector<uint8_t> screenWithNotice;
  watcher.onChange = [&](int x0, int y0, int x1, int y1) {
    if (y0 <= 20 && y1 >= 20 && x1 > x0 && x0 > 0) screenWithNotice = platform::Framebuffer();
  };
  GenerateInputFile();

  EXPECT_EQ(Settings.InputName, "MIRVAL.BMP");
  EXPECT_FALSE(platform::GraphOpen()) << "the screen is closed";
  const std::vector<uint8_t> file = ReadBytes("MIRVAL.BMP");
  ASSERT_EQ(file.size(), 481078u);
  EXPECT_EQ(U16(file, 0), 0x4D42);          // "BM"
  EXPECT_EQ(U32(file, 2), 481078u);         // bfSize
  EXPECT_EQ(U32(file, 10), 1078u);          // bfOffBits
  EXPECT_EQ(U32(file, 14), 40u);            // biSize
  EXPECT_EQ(U32(file, 18), 800u);           // biWidth
  EXPECT_EQ(U32(file, 22), 600u);           // biHeight
  EXPECT_EQ(U16(file, 26), 1);              // biPlanes
  EXPECT_EQ(U16(file, 28), 8);              // biBitCount
  EXPECT_EQ(U32(file, 30), 0u);             // biCompression
  EXPECT_EQ(U32(file, 34), 480000u);        // biSizeImage
  EXPECT_EQ(U32(file, 46), 256u);           // biClrUsed

  // Row k of the file is screen row 599 - k; the first byte of each row is
  // the scene's pixel, not the progress mark.
  int wrong = 0;
  for (int k = 0; k < 600; ++k) {
    for (int x = 0; x < 800; ++x) {
      wrong += file[1078 + static_cast<size_t>(k) * 800 + x] != TestPatternIndex(x, 599 - k, 800, 600);
    }
  }
  EXPECT_EQ(wrong, 0);

  // Leaving the palette commands at once keeps the mode's starting palette.
  EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 1078), ColorTableOf(platform::StartingPalette256()));

  // On the screen: the marks up the left edge and the notice, drawn in 100
  // at magnification 799 div 192 = 4 around (399, 20).
  ASSERT_EQ(screenWithNotice.size(), 480000u);
  for (int y = 0; y < 600; ++y) ASSERT_EQ(screenWithNotice[static_cast<size_t>(y) * 800], y % 256) << "row " << y;
  int noticePixels = 0;
  for (int y = 4; y < 36; ++y) {
    for (int x = 15; x < 783; ++x) noticePixels += screenWithNotice[static_cast<size_t>(y) * 800 + x] == 100;
  }
  EXPECT_GT(noticePixels, 500);
}

TEST_F(GenerateInputTest, SmallScreenGivesASmallFile) {
  platform::StartHeadless("x" "\r\r\r" "\r" "a");  // 320 x 200
  GenerateInputFile();
  const std::vector<uint8_t> file = ReadBytes("MIRVAL.BMP");
  ASSERT_EQ(file.size(), 65078u);
  EXPECT_EQ(U32(file, 2), 65078u);
  EXPECT_EQ(U32(file, 18), 320u);
  EXPECT_EQ(U32(file, 22), 200u);
  EXPECT_EQ(U32(file, 34), 64000u);
  EXPECT_EQ(file[1078], 0) << "(0, 199) lies below the bars";
  EXPECT_EQ(file[1078 + 7 * 320 + 319], 255) << "(319, 192)";
}

TEST_F(GenerateInputTest, ColorTableIsThePaletteTheCommandsLeave) {
  // H, the grey ramp: entry i is (i div 4) in every channel.
  platform::StartHeadless("X" "\r\r\r" "\r\r" "h");
  GenerateInputFile();
  const std::vector<uint8_t> file = ReadBytes("MIRVAL.BMP");
  ASSERT_EQ(file.size(), 481078u);
  for (int i = 0; i < 256; ++i) {
    const uint8_t grey = static_cast<uint8_t>(i / 4 * 4);
    ASSERT_EQ(std::vector<uint8_t>(file.begin() + 54 + 4 * i, file.begin() + 58 + 4 * i),
              (std::vector<uint8_t>{grey, grey, grey, 0}))
        << "entry " << i;
  }
}

// Records the colour table of MIRVAL.BMP, as the program reads it (palette
// command O), the first time a key is awaited while the file is there: that
// is inside the palette commands, while the file is still being written.
struct ColorTableSpy : platform::ConsolePresenter {
  std::vector<uint8_t>* table;
  explicit ColorTableSpy(std::vector<uint8_t>* t) : table(t) {}
  void WaitingForInput(const platform::TextScreen&) override {
    if (!table->empty()) return;
    try {
      platform::DosFile file;
      file.Reset("MIRVAL.BMP");
      std::vector<uint8_t> bytes(1078);
      if (file.BlockReadSome(bytes.data(), bytes.size()) == bytes.size()) table->assign(bytes.begin() + 54, bytes.end());
    } catch (const platform::RuntimeError&) {
    }
  }
};

TEST_F(GenerateInputTest, ColorTableIsDefinedWhileThePaletteCommandsRun) {
  std::vector<uint8_t> tableDuringEffects;
  platform::StartHeadless("X" "\r\r\r" "\r\r" "q");
  platform::detail::SetPresenter(platform::detail::PresenterKind::kHeadless,
                                 std::make_unique<ColorTableSpy>(&tableDuringEffects));
  GenerateInputFile();
  EXPECT_EQ(tableDuringEffects, ColorTableOf(platform::StartingPalette256()))
      << "the screen palette stands in until the commands end";
}

TEST_F(GenerateInputTest, KeyThatStopsTheSceneIsTheFirstPaletteCommand) {
  // A colour map whose entries all differ; M loads it (each value div 4).
  std::string map;
  for (int i = 0; i < 256; ++i) map += std::to_string(i) + " " + std::to_string(255 - i) + " " + std::to_string(i * 7 % 256) + "\r\n";
  testing_support::WriteText("MIR1.MAP", map);
  // The m waits from the start, so the Torus stops before its first pixel.
  platform::StartHeadless("T" "5\r\r\r" "\r\r" "m");
  GenerateInputFile();
  const std::vector<uint8_t> file = ReadBytes("MIRVAL.BMP");
  ASSERT_EQ(file.size(), 481078u);
  EXPECT_TRUE(std::all_of(file.begin() + 1078, file.end(), [](uint8_t v) { return v == 0; }))
      << "nothing drawn: index 0, not the background 5";
  for (int i = 0; i < 256; ++i) {
    const std::vector<uint8_t> entry(file.begin() + 54 + 4 * i, file.begin() + 58 + 4 * i);
    const std::vector<uint8_t> expected = {static_cast<uint8_t>(i * 7 % 256 / 4 * 4),
                                           static_cast<uint8_t>((255 - i) / 4 * 4), static_cast<uint8_t>(i / 4 * 4), 0};
    ASSERT_EQ(entry, expected) << "entry " << i;
  }
}

TEST_F(GenerateInputTest, TextDisplayIsRefusedAndChangesNothing) {
  testing_support::WriteText("MIRVAL.BMP", "an older picture");
  Settings.InputName = "TORUS.BMP";
  platform::StartHeadless("T" "\r\r\r" "t" "k" "z");
  GenerateInputFile();
  EXPECT_EQ(platform::ConsoleScreen().RowText(1), "Must Use SVGA Modes to (G)enerate Input Files");
  EXPECT_EQ(platform::ConsoleScreen().Cell(1, 1).attribute, 140) << "blinking light red";
  EXPECT_EQ(platform::ConsoleScreen().CursorRow(), 1) << "no line end";
  EXPECT_EQ(platform::ReadKey(), 'z') << "one key was awaited";
  EXPECT_EQ(Settings.InputName, "TORUS.BMP");
  const std::vector<uint8_t> file = ReadBytes("MIRVAL.BMP");
  EXPECT_EQ(std::string(file.begin(), file.end()), "an older picture");
}

}  // namespace
