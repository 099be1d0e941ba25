#include "display/palette_effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "colormap/colormap_file.h"
#include "core/settings.h"
#include "display_test_support.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "test_support.h"

namespace {

using platform::DacRegisters;
using testing_support::Channel;
using testing_support::CurrentDac;
using testing_support::PaletteWatcher;
using testing_support::ScratchDirectory;

const std::string kUp = "\x1b[A";
const std::string kDown = "\x1b[B";
const std::string kLeft = "\x1b[D";

std::string Repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

// A DAC whose every entry and channel differs, so that moves and swaps show.
DacRegisters DistinctDac() {
  DacRegisters dac;
  for (int i = 0; i < 256; ++i) {
    dac[3 * i] = static_cast<uint8_t>(i % 64);
    dac[3 * i + 1] = static_cast<uint8_t>((i / 4 + 21) % 64);
    dac[3 * i + 2] = static_cast<uint8_t>((3 * i + 7) % 64);
  }
  return dac;
}

// The palette commands on a 320 x 200 x 256 screen whose DAC holds
// DistinctDac(). Once the script is used up, every key read is Esc and a key
// counts as waiting, so animations end and the loop returns.
class PaletteEffectsTest : public ::testing::Test {
 protected:
  void Run(const std::string& keys, bool largeCentredText = false) {
    platform::StartHeadless(keys);
    platform::SetExhaustedInputCountsAsKey(true);
    Settings = SettingsRecord{};
    platform::InitGraph(platform::GraphicsDriver::kSvga256, 0);
    if (largeCentredText) {
      // As a generator's message leaves the text style.
      platform::SetTextMagnification(4);
      platform::SetTextJustifyCentre(true);
    }
    Settings.GraphicsActive = true;
    start_ = DistinctDac();
    platform::WriteDacRegisters(0, 256, start_.data());
    if (watcher_) watcher_->writes.clear();  // only the commands' own writes count
    PaletteEffects("PIC.BMP", "COLORS.MAP", "MENU");
  }
  // Records every palette write of the commands from here on.
  PaletteWatcher& Watch() {
    watcher_ = std::make_unique<PaletteWatcher>();
    return *watcher_;
  }
  DacRegisters start_;
  std::unique_ptr<PaletteWatcher> watcher_;
  ScratchDirectory dir_;
};

TEST(PaletteEffectsStatusTest, ThePicturesStatusSaysWhichKeysAreLiveUntilTheyEnd) {
  platform::StartHeadless("Sxq");  // shimmer, a key that stops it, the end
  platform::SetExhaustedInputCountsAsKey(true);
  testing_support::StatusWatcher watcher;
  Settings = SettingsRecord{};
  platform::InitGraph(platform::GraphicsDriver::kSvga256, 0);
  Settings.GraphicsActive = true;
  platform::SetPictureName("TORUS.BMP");
  PaletteEffects("PIC.BMP", "NUL", "MENU");
  const std::string paletteKeys =
      "TORUS.BMP: palette keys O M R G B H V I 0-8 S C W live; Q/Enter/Esc end them";
  const std::vector<std::string> statuses = {
      "TORUS.BMP",
      paletteKeys,
      "TORUS.BMP: shimmer: Up faster, Down slower, any other key stops it",
      paletteKeys,
      "TORUS.BMP",
  };
  EXPECT_EQ(watcher.statuses, statuses);
  platform::CloseGraph();
}

TEST_F(PaletteEffectsTest, RampsRiseFourIndicesPerStep) {
  struct Case {
    const char* keys;
    bool red, green, blue;
  };
  for (const Case& c : {Case{"R", true, false, false}, Case{"G", false, true, false}, Case{"b", false, false, true},
                        Case{"H", true, true, true}, Case{"h", true, true, true}}) {
    Run(c.keys);
    const DacRegisters dac = CurrentDac();
    for (int i = 0; i < 256; ++i) {
      EXPECT_EQ(Channel(dac, i, 0), c.red ? i >> 2 : 0) << c.keys << " entry " << i;
      EXPECT_EQ(Channel(dac, i, 1), c.green ? i >> 2 : 0) << c.keys << " entry " << i;
      EXPECT_EQ(Channel(dac, i, 2), c.blue ? i >> 2 : 0) << c.keys << " entry " << i;
    }
  }
  // The grey ramp's corners, worked by hand.
  Run("H");
  const DacRegisters dac = CurrentDac();
  EXPECT_EQ(std::vector<int>({dac[765], dac[766], dac[767]}), std::vector<int>({63, 63, 63}));
  EXPECT_EQ(std::vector<int>({dac[9], dac[10], dac[11]}), std::vector<int>({0, 0, 0}));
  EXPECT_EQ(std::vector<int>({dac[12], dac[13], dac[14]}), std::vector<int>({1, 1, 1}));
}

TEST_F(PaletteEffectsTest, VariedStoresBytesThatShowModuloSixtyFour) {
  Run("V");
  const DacRegisters dac = CurrentDac();
  EXPECT_EQ(std::vector<int>({dac[300], dac[301], dac[302]}), std::vector<int>({36, 10, 10}));  // byte 100
  for (int i = 0; i < 256; ++i) {
    const int v = i % 64;
    const int quarter = i / 64;
    EXPECT_EQ(Channel(dac, i, 0), quarter == 0 || quarter == 1 ? v : 10) << i;
    EXPECT_EQ(Channel(dac, i, 1), quarter == 0 || quarter == 2 ? v : 10) << i;
    EXPECT_EQ(Channel(dac, i, 2), quarter == 0 || quarter == 3 ? v : 10) << i;
  }
}

TEST_F(PaletteEffectsTest, InverseOnceComplementsAndTwiceRestores) {
  Run("I");
  const DacRegisters once = CurrentDac();
  for (int b = 0; b < 768; ++b) EXPECT_EQ(once[b], 63 - start_[b]) << b;
  Run("Ii");
  EXPECT_EQ(CurrentDac(), start_);
}

TEST_F(PaletteEffectsTest, EndKeysAndIgnoredKeys) {
  struct Case {
    const char* keys;
    const char* why;
  };
  // Each script ends before its H could run, or ignores what comes first.
  for (const Case& c : {Case{"QH", "Q ends"}, Case{"qH", "q ends"}, Case{"\rH", "Enter ends"},
                        Case{"\x1bH", "Esc ends"}}) {
    Run(c.keys);
    EXPECT_EQ(CurrentDac(), start_) << c.why;
    EXPECT_FALSE(platform::InputExhausted()) << c.why << ": H is left unread";
  }
  // An arrow's second code is 72, the letter H: it must not run the grey ramp.
  for (const std::string& keys : {kUp, std::string("9"), std::string("X"), std::string("\x1b[15~")}) {
    Run(keys);
    EXPECT_EQ(CurrentDac(), start_) << "ignored: " << keys;
  }
}

TEST_F(PaletteEffectsTest, WhatHeightIsIgnoredOnTheTextDisplay) {
  platform::StartHeadless("WH");
  platform::SetExhaustedInputCountsAsKey(true);
  Settings = SettingsRecord{};
  Settings.GraphicsActive = false;
  PaletteEffects("PIC.BMP", "COLORS.MAP", "MENU");
  // Had W run, H would have ended it; here H is a command of its own.
  const DacRegisters dac = CurrentDac();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(Channel(dac, i, 1), i / 4) << i;
}

// The Randomized rule restated: entry 0 three random values, then each
// channel a step of (r - 0.5) x 1.1 x 2^n from the entry before, rounded half
// to even, or a fresh value where that leaves 0..63.
DacRegisters ExpectedRandomized(uint64_t seed, int n) {
  platform::RandSeed(seed);
  DacRegisters dac{};
  for (int c = 0; c < 3; ++c) dac[c] = static_cast<uint8_t>(platform::Random(64));
  for (int i = 1; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      const double r = platform::RandomReal();
      const double exact = (r - 0.5) * 1.1 * std::pow(2.0, n) + dac[3 * (i - 1) + c];
      double v = std::round(exact);
      if (std::fabs(exact - std::trunc(exact)) == 0.5) v = 2.0 * std::round(exact / 2.0);
      dac[3 * i + c] = static_cast<uint8_t>(v >= 0 && v <= 63 ? v : platform::Random(64));
    }
  }
  return dac;
}

TEST_F(PaletteEffectsTest, DigitsDrawRandomWalksOfTheirSpread) {
  for (int n : {0, 3, 8}) {
    platform::StartHeadless(std::string(1, static_cast<char>('0' + n)));
    platform::SetExhaustedInputCountsAsKey(true);
    Settings = SettingsRecord{};
    platform::RandSeed(1234);
    PaletteEffects("PIC.BMP", "COLORS.MAP", "MENU");
    EXPECT_EQ(CurrentDac(), ExpectedRandomized(1234, n)) << "spread " << n;
  }
  // Spread 0: each channel moves by at most 1, except for a fresh draw, which
  // only happens where the step would leave 0..63, that is from 0 or 63.
  for (uint64_t seed = 1; seed <= 20; ++seed) {
    platform::StartHeadless("0");
    platform::SetExhaustedInputCountsAsKey(true);
    platform::RandSeed(seed);
    PaletteEffects("PIC.BMP", "COLORS.MAP", "MENU");
    const DacRegisters dac = CurrentDac();
    for (int i = 1; i < 256; ++i) {
      for (int c = 0; c < 3; ++c) {
        const int before = Channel(dac, i - 1, c);
        if (std::abs(Channel(dac, i, c) - before) > 1) {
          EXPECT_TRUE(before == 0 || before == 63) << "seed " << seed << " entry " << i << " channel " << c;
        }
      }
    }
  }
}

TEST_F(PaletteEffectsTest, ColourCycleMovesColoursDownOneIndexPerBlockWrite) {
  PaletteWatcher& watcher = Watch();
  // One step, then an Esc (the end of the script) ends the cycle.
  Run("C");
  ASSERT_EQ(watcher.writes.size(), 1u);
  for (int j = 0; j < 256; ++j) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(Channel(watcher.writes[0].dac, j, c), start_[3 * ((j + 1) % 256) + c]);
  }
  // 256 steps (255 arrows keep it going) bring every colour back.
  Run("C" + Repeat(kUp, 255));
  EXPECT_EQ(watcher.writes.size(), 256u);
  EXPECT_EQ(CurrentDac(), start_);
  EXPECT_NE(watcher.writes[127].dac, start_);
}

TEST_F(PaletteEffectsTest, ShimmerKeepsEntryZeroBlackAndRedrawsEveryStep) {
  PaletteWatcher& watcher = Watch();
  Run("S" + Repeat(kDown, 3) + "x" + "R");
  // Four steps: one, then one after each arrow; x ends the shimmer, R runs.
  ASSERT_EQ(watcher.writes.size(), 4u + 1u);
  for (size_t step = 0; step < 4; ++step) {
    const DacRegisters& dac = watcher.writes[step].dac;
    EXPECT_EQ(std::vector<int>({dac[0], dac[1], dac[2]}), std::vector<int>({0, 0, 0})) << step;
    EXPECT_NE(dac, step == 0 ? start_ : watcher.writes[step - 1].dac) << "step " << step << " draws new colours";
    for (uint8_t v : dac) EXPECT_LE(v, 63);
  }
  EXPECT_EQ(Channel(CurrentDac(), 255, 0), 63);
}

TEST(AnimationKeys, DelayMovesInTwentiesBetweenZeroAndTwoThousand) {
  struct Case {
    std::string keys;
    int startMs;
    int expectedMs;
    const char* why;
  };
  const Case cases[] = {
      {Repeat(kDown, 9), 0, 180, "nine Downs"},
      {kUp, 0, 0, "Up at 0 is held"},
      {kDown, 2000, 2000, "Down at 2000 is held"},
      {Repeat(kDown, 101), 0, 2000, "a hundred Downs reach the top"},
      {Repeat(kUp, 3), 100, 40, "Up lowers"},
      {kLeft + kDown, 0, 20, "another arrow does nothing"},
  };
  for (const Case& c : cases) {
    platform::StartHeadless(c.keys);
    int delayMs = c.startMs;
    while (!platform::InputExhausted()) ASSERT_TRUE(HandleAnimationKey(delayMs)) << c.why;
    EXPECT_EQ(delayMs, c.expectedMs) << c.why;
  }
  for (const char* ending : {"q", "Q", "\x1b", "\r", "a"}) {
    platform::StartHeadless(ending);
    int delayMs = 40;
    EXPECT_FALSE(HandleAnimationKey(delayMs)) << "ends: " << ending;
    EXPECT_EQ(delayMs, 40);
  }
  // No key waiting: nothing is read and the command goes on.
  platform::StartHeadless("");
  platform::SetExhaustedInputCountsAsKey(false);
  int delayMs = 60;
  EXPECT_TRUE(HandleAnimationKey(delayMs));
  EXPECT_EQ(delayMs, 60);
}

TEST(AnimationKeys, AnalyzerLevelStaysWithinZeroAndTwoFiftyFive) {
  struct Case {
    std::string keys;
    int startLevel;
    int expectedLevel;
    bool entryZeroBlack;
    const char* why;
  };
  const Case cases[] = {
      {kDown, 0, 0, false, "Down at 0 is held"},
      {kUp, 255, 255, false, "Up at 255 is held and leaves entry 0"},
      {kUp + kUp + kDown, 3, 4, true, "Up blacks out entry 0"},
      {kLeft, 7, 7, false, "another arrow does nothing"},
  };
  for (const Case& c : cases) {
    platform::StartHeadless(c.keys);
    DacPalette palette{};
    SetDacEntry(palette, 0, 5, 6, 7);
    int level = c.startLevel;
    while (!platform::InputExhausted()) ASSERT_TRUE(HandleAnalyzerKey(level, palette)) << c.why;
    EXPECT_EQ(level, c.expectedLevel) << c.why;
    EXPECT_EQ(palette[0] == 0 && palette[1] == 0 && palette[2] == 0, c.entryZeroBlack) << c.why;
  }
  platform::StartHeadless("Q");
  DacPalette palette{};
  int level = 9;
  EXPECT_FALSE(HandleAnalyzerKey(level, palette));
}

TEST(AnalyzerLabel, SixteenColourScreensNameThePixelValueOfTheRegister) {
  struct Case {
    int level;
    bool sixteen;
    const char* label;
  };
  const Case cases[] = {
      {0, false, "0"},    {6, false, "6"},    {255, false, "255"}, {0, true, "0"},    {5, true, "5"},
      {7, true, "7"},     {6, true, "|6"},    {20, true, "6"},     {56, true, "8"},   {63, true, "15"},
      {8, true, "|8"},    {19, true, "|19"},  {64, true, "|64"},   {100, true, "|10"}, {255, true, "|25"},
  };
  for (const Case& c : cases) EXPECT_EQ(AnalyzerLabel(c.level, c.sixteen), c.label) << c.level << " " << c.sixteen;
}

// The 24 x 8 box where the analyzer writes its label.
std::vector<int> LabelBoxColours(const testing_support::Seen& seen, int labelY) {
  std::vector<int> colours;
  for (int y = labelY; y < labelY + 8; ++y) {
    for (int x = 0; x < 24; ++x) colours.push_back(testing_support::PixelAt(seen, x, y));
  }
  return colours;
}

TEST_F(PaletteEffectsTest, WhatHeightFlashesOneLevelWithItsLabel) {
  PaletteWatcher& watcher = Watch();
  Run("W" + kUp + kUp + "q", /*largeCentredText=*/true);
  // Steps at levels 0, 1 and 2, each one block write.
  ASSERT_EQ(watcher.writes.size(), 3u);
  const int labelY = 199 / 2;
  // At the third write the label of level 1 stands in colour 1, in plain 8x8
  // text, and nothing else is drawn.
  int labelPixels = 0;
  for (int colour : LabelBoxColours(watcher.writes[2], labelY)) labelPixels += colour == 1;
  EXPECT_GT(labelPixels, 4);
  int drawn = 0;
  for (uint8_t pixel : watcher.writes[2].pixels) drawn += pixel != 0;
  EXPECT_EQ(drawn, labelPixels) << "pixels drawn outside the label's 24 x 8 box";
  // At the end the label is erased, entry 0 is black (Up), levels 1 and 2 hold
  // random colours and every other entry is as it was.
  for (int colour : LabelBoxColours(testing_support::SeeNow(), labelY)) EXPECT_EQ(colour, 0);
  const DacRegisters dac = CurrentDac();
  EXPECT_EQ(std::vector<int>({dac[0], dac[1], dac[2]}), std::vector<int>({0, 0, 0}));
  for (int b = 9; b < 768; ++b) EXPECT_EQ(dac[b], start_[b]) << b;
  EXPECT_EQ(watcher.writes[2].dac[3 * 2 + 0], dac[3 * 2 + 0]) << "level 2 keeps its last colour";
}

TEST_F(PaletteEffectsTest, WhatHeightDownAtLevelZeroStaysThere) {
  PaletteWatcher& watcher = Watch();
  Run("W" + kDown + "\x1b");
  ASSERT_EQ(watcher.writes.size(), 2u);
  const DacRegisters dac = CurrentDac();
  for (int b = 3; b < 768; ++b) EXPECT_EQ(dac[b], start_[b]) << b;
}

// --- O: the colour table of a BMP file -------------------------------------

// A colour table of `entries` entries whose entry i is blue 4i+1, green
// 255-i, red (7i) mod 256: on the screen (red div 4, green div 4, blue div 4).
std::vector<uint8_t> TableBytes(int entries) {
  std::vector<uint8_t> table;
  for (int i = 0; i < entries; ++i) {
    table.push_back(static_cast<uint8_t>(4 * i + 1));
    table.push_back(static_cast<uint8_t>(255 - i));
    table.push_back(static_cast<uint8_t>((7 * i) % 256));
    table.push_back(0);
  }
  return table;
}
std::vector<int> TableEntryOnScreen(int i) { return {((7 * i) % 256) / 4, (255 - i) / 4, ((4 * i + 1) % 256) / 4}; }
std::vector<int> Entry(const DacRegisters& dac, int i) { return {dac[3 * i], dac[3 * i + 1], dac[3 * i + 2]}; }

TEST_F(PaletteEffectsTest, OriginalColoursLoadTheTableOfOneFourAndEightBitFiles) {
  struct Case {
    int bits;
    std::vector<int> fromTable;  // DAC entries set from table entries (index, table index)
  };
  std::vector<int> sixteen;
  for (int i = 0; i < 16; ++i) sixteen.push_back(i);
  std::vector<int> all;
  for (int i = 0; i < 256; ++i) all.push_back(i);
  for (const Case& c : {Case{1, {0, 1}}, Case{4, sixteen}, Case{8, all}, Case{24, {}}}) {
    testing_support::BmpFixture fixture;
    fixture.width = 4;
    fixture.height = 1;
    fixture.bitCount = c.bits;
    fixture.paletteEntries = c.bits == 24 ? 256 : 1 << c.bits;
    fixture.palette = TableBytes(256);
    fixture.pixelData = std::vector<uint8_t>(16, 0);
    testing_support::WriteBytes("PIC.BMP", testing_support::MakeBmp(fixture));
    Run("O");
    const DacRegisters dac = CurrentDac();
    std::vector<bool> set(256, false);
    for (int i : c.fromTable) {
      EXPECT_EQ(Entry(dac, i), TableEntryOnScreen(i)) << c.bits << " bits, entry " << i;
      set[i] = true;
    }
    if (c.bits == 4) {
      // Pixel 6 shows register 20, pixels 8..15 registers 56..63.
      EXPECT_EQ(Entry(dac, 20), TableEntryOnScreen(6));
      set[20] = true;
      for (int i = 8; i <= 15; ++i) {
        EXPECT_EQ(Entry(dac, i + 48), TableEntryOnScreen(i)) << i;
        set[i + 48] = true;
      }
    }
    for (int i = 0; i < 256; ++i) {
      if (!set[i]) {
        EXPECT_EQ(Entry(dac, i), Entry(start_, i)) << c.bits << " bits keep entry " << i;
      }
    }
  }
}

TEST_F(PaletteEffectsTest, OriginalColoursOfShortOrMissingFilesChangeOnlyWhatIsThere) {
  // An 8-bit file whose table holds 16 entries and whose pixels end early:
  // the 1024 bytes after the headers are cut by the end of the file.
  testing_support::BmpFixture fixture;
  fixture.width = 4;
  fixture.height = 2;
  fixture.paletteEntries = 16;
  fixture.palette = TableBytes(16);
  fixture.pixelData = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // two more table entries and 2 bytes
  testing_support::WriteBytes("PIC.BMP", testing_support::MakeBmp(fixture));
  Run("OH");  // the H shows the loop went on
  EXPECT_EQ(Entry(CurrentDac(), 255), std::vector<int>({63, 63, 63}));
  Run("O");
  const DacRegisters dac = CurrentDac();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Entry(dac, i), TableEntryOnScreen(i)) << i;
  EXPECT_EQ(Entry(dac, 16), std::vector<int>({3 / 4, 2 / 4, 1 / 4}));
  EXPECT_EQ(Entry(dac, 17), std::vector<int>({7 / 4, 6 / 4, 5 / 4}));
  for (int i = 18; i < 256; ++i) EXPECT_EQ(Entry(dac, i), Entry(start_, i)) << i;

  // A file shorter than its headers, the null device and a missing file.
  testing_support::WriteBytes("SHORT.BMP", std::vector<uint8_t>(30, 0));
  for (const char* name : {"SHORT.BMP", "NUL", "GONE.BMP"}) {
    platform::StartHeadless("O");
    platform::SetExhaustedInputCountsAsKey(true);
    platform::WriteDacRegisters(0, 256, start_.data());
    PaletteEffects(name, "COLORS.MAP", "MENU");
    EXPECT_EQ(CurrentDac(), start_) << name;
  }
}

// --- M: the colour map ------------------------------------------------------

TEST_F(PaletteEffectsTest, MapColoursReadOddFiles) {
  struct Case {
    const char* text;
    std::vector<std::vector<int>> entries;  // the first entries; the rest black
    const char* why;
  };
  const Case cases[] = {
      {"255 0 7\r\n4 8 12\r\n", {{63, 0, 1}, {1, 2, 3}}, "fewer entries; 255 becomes 63, 7 becomes 1"},
      {"12 34\r\n56 78 90\r\n100 104 108\r\n", {{3, 8, 14}, {25, 26, 27}}, "tokens spread over lines"},
      {"  8\t12   16 99 99\n\n\n20 24 28", {{2, 3, 4}, {5, 6, 7}}, "blanks, tabs, empty lines, no last line end"},
      {"4 4 4\r\n\x1a" "8 8 8\r\n", {{1, 1, 1}}, "Ctrl-Z ends the file"},
      {"", {}, "an empty file is all black"},
  };
  for (const Case& c : cases) {
    testing_support::WriteText("COLORS.MAP", c.text);
    Run("M");
    const DacRegisters dac = CurrentDac();
    for (int i = 0; i < 256; ++i) {
      const std::vector<int> expected = i < static_cast<int>(c.entries.size()) ? c.entries[i] : std::vector<int>{0, 0, 0};
      EXPECT_EQ(Entry(dac, i), expected) << c.why << ", entry " << i;
    }
  }
  // An empty last line is one more entry, black; it only shows in the count.
  testing_support::WriteText("COLORS.MAP", "4 8 12\r\n\r\n");
  EXPECT_EQ(ReadColorMapFile("COLORS.MAP").size(), 2u);
  testing_support::WriteText("COLORS.MAP", "4 8 12\r\n");
  EXPECT_EQ(ReadColorMapFile("COLORS.MAP").size(), 1u);
}

TEST_F(PaletteEffectsTest, MapThatCannotBeReadKeepsThePalette) {
  for (const char* text : {"12 x 5\r\n", "300 0 0\r\n"}) {
    testing_support::WriteText("COLORS.MAP", text);
    Run("MI");  // the I shows the loop went on
    const DacRegisters dac = CurrentDac();
    for (int b = 0; b < 768; ++b) EXPECT_EQ(dac[b], 63 - start_[b]) << text << " byte " << b;
  }
}

TEST(PaletteEffects, BatchRunLoadsTheMapAndReadsNoKey) {
  ScratchDirectory dir;
  testing_support::WriteText("COLORS.MAP", "252 128 4\r\n");
  platform::StartHeadless("H");
  PaletteEffects("PIC.BMP", "COLORS.MAP", "BATCH");
  const DacRegisters dac = CurrentDac();
  EXPECT_EQ(Entry(dac, 0), std::vector<int>({63, 32, 1}));
  for (int i = 1; i < 256; ++i) EXPECT_EQ(Entry(dac, i), std::vector<int>({0, 0, 0})) << i;
  EXPECT_EQ(platform::ReadKey(), 'H');
}

}  // namespace
