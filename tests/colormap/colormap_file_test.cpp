// The colour map file: the lax reading rule, the exact written form, and the
// round trip from a palette to a file and back.
#include "colormap/colormap_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/dos_file.h"
#include "test_support.h"

// Shows an entry as (red, green, blue) in failure messages.
void PrintTo(const ColorMapEntry& e, std::ostream* out) {
  *out << "(" << e.red << ", " << e.green << ", " << e.blue << ")";
}

namespace {

using testing_support::ReadBytes;
using testing_support::ScratchDirectory;
using testing_support::WriteText;

// Turns the file's bytes into a string so whole contents, line ends included, compare in one
// expectation.
std::string AsText(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Concatenates `times` copies of `line`; a count of zero or less gives the empty string.
std::string Repeat(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// Gives the code of the platform::RuntimeError that reading `name` throws, or 0 when the read
// succeeds; exceptions of other types pass through.
int ErrorCodeOfReading(const std::string& name) {
  try {
    ReadColorMapFile(name);
  } catch (const platform::RuntimeError& error) {
    return error.code;
  }
  return 0;
}

TEST(ColorMapFileTest, ReadingTakesNumbersLooselyAndSkipsTheRestOfEachLine) {
  struct Case {
    const char* why;
    std::string text;
    std::vector<ColorMapEntry> expected;
  };
  const std::vector<Case> cases = {
      {"one plain line", "255 0 7\r\n", {{255, 0, 7}}},
      {"a short line borrows from the next, whose rest is skipped", "12 34\r\n56 78 90\r\n", {{12, 34, 56}}},
      {"tabs and runs of blanks; a fourth number and a missing last line end",
       "1\t2   3 99\r\n4 5 6",
       {{1, 2, 3}, {4, 5, 6}}},
      {"an empty last line is one more black entry", "1 2 3\r\n4 5 6\r\n\r\n", {{1, 2, 3}, {4, 5, 6}, {0, 0, 0}}},
      {"empty lines before a number are skipped", "\r\n\r\n7 8 9\r\n", {{7, 8, 9}}},
      {"Ctrl-Z at the start of a line ends the file", "1 2 3\r\n\x1a" "4 5 6\r\n", {{1, 2, 3}}},
      {"Ctrl-Z inside an entry leaves its missing numbers 0", "1 2\x1a 9 9 9", {{1, 2, 0}}},
      {"line feeds alone, leading zeros and a plus sign", "+5 007 0\n10 20 30\n", {{5, 7, 0}, {10, 20, 30}}},
      {"an empty file has no entries", "", {}},
  };
  // Every case writes under the same name, LAX.MAP, inside the scratch directory, and reads it
  // straight back.
  ScratchDirectory scratch;
  for (const Case& c : cases) {
    WriteText("LAX.MAP", c.text);
    EXPECT_EQ(ReadColorMapFile("LAX.MAP"), c.expected) << c.why;
  }
}

TEST(ColorMapFileTest, AtMost256EntriesAreReadAndMissingOnesAreBlack) {
  ScratchDirectory scratch;
  // 300 lines of the same entry: reading stops after 256 entries, so the last 44 lines are never
  // returned.
  WriteText("LONG.MAP", Repeat("8 8 8\r\n", 300));
  EXPECT_EQ(ReadColorMapFile("LONG.MAP").size(), 256u);

  std::string tenLines;
  // Line i holds 255 - i, 4i + 3 and i; for i = 9 that is 246 39 9, which ColorMapPalette turns
  // into 61, 9 and 2 (each value div 4).
  for (int i = 0; i < 10; ++i) {
    tenLines += std::to_string(255 - i) + " " + std::to_string(4 * i + 3) + " " + std::to_string(i) + "\r\n";
  }
  WriteText("TEN.MAP", tenLines);
  const DacPalette palette = ColorMapPalette(ReadColorMapFile("TEN.MAP"));
  for (int i = 0; i < 256; ++i) {
    // Indices 10 to 255 have no line in the file and stay black.
    const bool present = i < 10;
    EXPECT_EQ(palette[3 * i], present ? (255 - i) / 4 : 0) << i;
    EXPECT_EQ(palette[3 * i + 1], present ? i : 0) << i;  // (4i + 3) div 4
    EXPECT_EQ(palette[3 * i + 2], present ? i / 4 : 0) << i;
  }
}

TEST(ColorMapFileTest, BadTokensAndMissingFilesAreRuntimeErrors) {
  struct Case {
    const char* why;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"a letter", "12 x 3\r\n"},
      {"a number above 255", "256 0 0\r\n"},
      {"a negative number", "-1 0 0\r\n"},
      {"hexadecimal on a later line", "1 2 3\r\n4 5 0x10\r\n"},
      {"a sign alone", "+ 1 2\r\n"},
      {"digits then letters", "12ab 1 2\r\n"},
  };
  ScratchDirectory scratch;
  // Every malformed token, whichever line it is on, gives the same code kInvalidNumericFormat; a
  // name with no file gives kFileNotFound instead.
  for (const Case& c : cases) {
    WriteText("BAD.MAP", c.text);
    EXPECT_EQ(ErrorCodeOfReading("BAD.MAP"), platform::kInvalidNumericFormat) << c.why;
  }
  EXPECT_EQ(ErrorCodeOfReading("ABSENT.MAP"), platform::kFileNotFound);
}

TEST(ColorMapFileTest, WrittenFileIsExactly256LinesOfFourTimesTheDacValues) {
  ScratchDirectory scratch;
  DacPalette black{};
  WriteColorMapFile("BLACK.MAP", black);
  // An all-zero palette gives 256 identical lines of 0 0 0 with CR LF ends and nothing after the
  // last one.
  EXPECT_EQ(AsText(ReadBytes("BLACK.MAP")), Repeat("0 0 0\r\n", 256));

  DacPalette white;
  white.fill(63);
  WriteColorMapFile("WHITE.MAP", white);
  // 63, the largest 6-bit DAC value, is written as 4 x 63 = 252.
  EXPECT_EQ(AsText(ReadBytes("WHITE.MAP")), Repeat("252 252 252\r\n", 256));

  // Distinct channels show a swap: line 1 is entry 0 in the order red, green, blue.
  DacPalette mixed{};
  mixed[0] = 63;
  mixed[1] = 0;
  mixed[2] = 32;
  mixed[3 * 255] = 1;
  mixed[3 * 255 + 1] = 2;
  mixed[3 * 255 + 2] = 3;
  WriteColorMapFile("MIXED.MAP", mixed);
  const std::string text = AsText(ReadBytes("MIXED.MAP"));
  // The first 10 characters are entry 0: 63, 0 and 32 times 4 give 252 0 128, followed by the CR
  // of its line end.
  EXPECT_EQ(text.substr(0, 10), "252 0 128\r");
  EXPECT_EQ(text.substr(text.size() - 9), "\n4 8 12\r\n");
}

TEST(ColorMapFileTest, AWrittenMapReadBackGivesThePaletteItWasWrittenFrom) {
  ScratchDirectory scratch;
  // Every 6-bit level in every channel, at different indices per channel.
  DacPalette palette;
  for (int i = 0; i < 256; ++i) {
    // Red takes levels 0..63 at indices 0..63; green steps by 7, which shares no factor with 64,
    // so any 64 consecutive indices hit every level; blue runs the levels downwards.
    palette[3 * i] = static_cast<uint8_t>(i % 64);
    palette[3 * i + 1] = static_cast<uint8_t>((i * 7 + 5) % 64);
    palette[3 * i + 2] = static_cast<uint8_t>(63 - i % 64);
  }
  WriteColorMapFile("ROUND.MAP", palette);
  // Writing multiplies each value by 4 and ColorMapPalette divides by 4, so values already in
  // 0..63 come back unchanged.
  EXPECT_EQ(ColorMapPalette(ReadColorMapFile("ROUND.MAP")), palette);
}

TEST(ColorMapFileTest, BytesAbove63AreWrittenAsTheScreenShowsThem) {
  // A stored byte shows modulo 64; written as 4 x (byte mod 64) the file stays
  // readable (values up to 252) and gives back the colour that was shown.
  ScratchDirectory scratch;
  DacPalette palette;
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i);
    palette[3 * i + 1] = static_cast<uint8_t>(255 - i);
    palette[3 * i + 2] = 100;  // shows as 36
  }
  WriteColorMapFile("HIGH.MAP", palette);
  const std::vector<ColorMapEntry> entries = ReadColorMapFile("HIGH.MAP");
  ASSERT_EQ(entries.size(), 256u);
  EXPECT_EQ(entries[200], (ColorMapEntry{4 * 8, 4 * 55, 144}));  // 200 mod 64 = 8, 55 mod 64 = 55
  // Entry 64: red 64 mod 64 = 0, green 191 mod 64 = 63 gives 252, blue 100 mod 64 = 36 gives 144.
  EXPECT_EQ(entries[64], (ColorMapEntry{0, 4 * 63, 144}));
  const DacPalette back = ColorMapPalette(entries);
  // Every one of the 768 bytes comes back as its value mod 64, not as the byte that was stored.
  for (int i = 0; i < 768; ++i) EXPECT_EQ(back[i], palette[i] % 64) << i;
}

}  // namespace
