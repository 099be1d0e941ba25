// The Info screens: every BMP header field at its place with its verdicts,
// the colour table in pages of 98, and the colour map listing. Each key wait
// is recorded, so a test sees every page the user sees.
#include "colormap/file_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "colormap/screen_recorder.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/keyboard.h"
#include "test_support.h"

namespace {

using testing_support::BmpFixture;
using testing_support::KeyWait;
using testing_support::MakeBmp;
using testing_support::Put16;
using testing_support::Put32;
using testing_support::ScratchDirectory;
using testing_support::StartRecording;
using testing_support::WriteBytes;
using testing_support::WriteText;

// A row with a left part and a right part that starts at column `rightColumn`.
std::string Pair(const std::string& left, const std::string& right, size_t rightColumn = 40) {
  // Pads or cuts `left` to rightColumn - 1 characters, so `right` begins at 1-based column
  // rightColumn; with the default 40 the left part fills columns 1 to 39.
  std::string row = left;
  row.resize(rightColumn - 1, ' ');
  return row + right;
}

// One colour table entry per index, every channel different, so that a swap
// of channels or a shifted entry shows.
std::vector<uint8_t> DistinctColorTable(int entries) {
  // Four bytes per entry in the order a BMP colour table stores them; zero entries give an empty
  // vector.
  std::vector<uint8_t> table;
  for (int i = 0; i < entries; ++i) {
    table.push_back(static_cast<uint8_t>(i));            // blue
    table.push_back(static_cast<uint8_t>(255 - i));      // green
    // For i = 49: red 343 mod 256 = 87, distinct from green 206 and blue 49.
    table.push_back(static_cast<uint8_t>((i * 7) % 256));  // red
    table.push_back(static_cast<uint8_t>(i % 3));        // fourth byte
  }
  return table;
}

// The listing text of table entry i as DistinctColorTable made it.
std::string TableEntryText(int i) {
  // Each number is right-aligned in 3 places, so the text is always 33 characters; i = 49 gives
  // Col#: 49  R: 87 G:206 B: 49 O:  1.
  char text[64];
  std::snprintf(text, sizeof text, "Col#:%3d  R:%3d G:%3d B:%3d O:%3d", i, (i * 7) % 256, 255 - i, i, i % 3);
  return text;
}

// Headers and a colour table of `entries` entries (zero bytes), no pixels.
BmpFixture Headers(int width, int height, int bitCount, int entries) {
  // The colour table stays empty, so MakeBmp fills all `entries` entries with zero bytes and the
  // file is 54 + 4 x entries bytes long.
  BmpFixture fixture;
  fixture.width = width;
  fixture.height = height;
  fixture.bitCount = bitCount;
  fixture.paletteEntries = entries;
  return fixture;
}

std::vector<uint8_t> TorusLikeFile() {
  BmpFixture fixture;
  fixture.width = 640;
  fixture.height = 480;
  fixture.bitCount = 8;
  fixture.paletteEntries = 256;
  fixture.palette = DistinctColorTable(256);
  // The file holds 54 + 1024 + 100 = 1178 bytes, the Tested File Size, while the header claims
  // 308278 = 1078 + 640 x 480.
  fixture.pixelData.assign(100, 0);  // the report reads no pixels
  fixture.bfSizeOverride = 308278;   // what the header of a whole picture says
  std::vector<uint8_t> bytes = MakeBmp(fixture);
  // These writes replace fields MakeBmp already set or left zero; biSizeImage had been the pixel
  // byte count, 100.
  Put16(bytes, 6, 65535);     // bfReserved1: unsigned
  Put16(bytes, 8, 7);         // bfReserved2
  Put32(bytes, 34, 307200);   // biSizeImage
  Put32(bytes, 38, 2835);     // biXPelsPerMeter
  Put32(bytes, 42, 0xFFFFFFFF);  // biYPelsPerMeter: signed, -1
  Put32(bytes, 46, 256);      // biClrUsed
  Put32(bytes, 50, 0xFFFFFFFE);  // biClrImportant: shown signed, -2
  return bytes;
}

class FileReportTest : public ::testing::Test {
 protected:
  // Resets the platform with StartHeadless after every test.
  void TearDown() override { platform::StartHeadless(); }

  ScratchDirectory scratch_;
  std::vector<KeyWait> waits_;
};

TEST_F(FileReportTest, EightBitFileShowsEveryFieldThenThreePagesOfColours) {
  WriteBytes("TORUS.BMP", TorusLikeFile());
  // Four Enters: one for the header screen and one for each of the three colour pages.
  StartRecording("\r\r\r\r", waits_);
  ReportBmpFile("TORUS.BMP");

  ASSERT_EQ(waits_.size(), 4u);  // the header screen, then one wait per page
  const KeyWait& header = waits_[0];
  EXPECT_EQ(header.text.Rows(), 50);
  // Image Offset 1078 is 54 + 256 x 4, the headers plus the 1024-byte table that Size Of Color
  // Info shows.
  const std::vector<std::string> expected = {
      "Information about File: TORUS.BMP 640x480x256",
      std::string(80, '\xC4'),
      "File Type: 19778 BM  Windows (.BMP)",
      Pair("Encoded File Size: 308278", "Tested File Size:       1178"),
      Pair("Reserved1: 65535", "----------------------------"),
      Pair("Reserved2: 7", "Size Of File Header:      14"),
      Pair("Image Offset: 1078", "Size Of Info Header:      40"),
      Pair("Structure Size: 40", "Size Of Color Info:     1024"),
      Pair("Picture Width: 640", "Size Of Image Info:   307200"),
      "Picture Height: 480",
      "# Color Planes: 1",
      "Type Of BMP (# Bits/Pixel): 8  (256-Color) *Best Format for MIRVAL*",
      "Compression Scheme: 0  (None)",
      "Image Size: 307200",
      "Horiz Resolution Xpels/meter: 2835",
      "Vert Resolution Ypels/meter: -1",
      "# Colors Used (0)=All: 256",
      "# Important Colors (0)=All: -2",
      "Palette Col# RGB Values to Follow:",
      "",
  };
  for (size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(header.Row(static_cast<int>(row) + 1), expected[row]) << "row " << row + 1;
  }

  // Hand-worked corners of the three pages.
  EXPECT_EQ(waits_[1].Row(1), Pair("Col#:  0  R:  0 G:255 B:  0 O:  0", "Col#: 49  R: 87 G:206 B: 49 O:  1", 41));
  EXPECT_EQ(waits_[2].Row(1), Pair("Col#: 98  R:174 G:157 B: 98 O:  2", "Col#:147  R:  5 G:108 B:147 O:  0", 41));
  EXPECT_EQ(waits_[3].Row(1), Pair("Col#:196  R: 92 G: 59 B:196 O:  1", "Col#:245  R:179 G: 10 B:245 O:  2", 41));
  EXPECT_EQ(waits_[3].Row(11), Pair("Col#:206  R:162 G: 49 B:206 O:  2", "Col#:255  R:249 G:  0 B:255 O:  0", 41));
  EXPECT_EQ(waits_[3].Row(12), "Col#:207  R:169 G: 48 B:207 O:  0");
  EXPECT_EQ(waits_[3].Row(49), "Col#:244  R:172 G: 11 B:244 O:  1");
  EXPECT_EQ(waits_[3].Row(50), "");

  // Every entry on its page, line and column; each page cleared before.
  for (int page = 0; page < 3; ++page) {
    for (int line = 1; line <= 50; ++line) {
      std::string row;
      for (int half = 0; half < 2; ++half) {
        const int i = page * 98 + half * 49 + line - 1;
        if (line <= 49 && i < 256) row = half == 0 ? TableEntryText(i) : Pair(row, TableEntryText(i), 41);
      }
      EXPECT_EQ(waits_[page + 1].Row(line), row) << "page " << page + 1 << " line " << line;
    }
  }

  // The colours of one entry: grey label, red, green, blue, grey fourth byte.
  const platform::TextScreen& page1 = waits_[1].text;
  // Pairs of column and colour attribute: the label in columns 1 to 8 and the fourth byte in 28 to
  // 33 are 7, columns 9 to 15 holding R are 4, 16 to 21 holding G are 2, 22 to 27 holding B are 9.
  const std::vector<std::pair<int, int>> columnColors = {
      {1, 7}, {8, 7}, {9, 4}, {15, 4}, {16, 2}, {21, 2}, {22, 9}, {27, 9}, {28, 7}, {33, 7}};
  for (const auto& [column, color] : columnColors) {
    EXPECT_EQ(page1.Cell(column, 1).attribute, color) << "column " << column;
    // The right entry of the line, 40 columns further on, has the same colours.
    EXPECT_EQ(page1.Cell(column + 40, 1).attribute, color) << "column " << column + 40;
  }
}

TEST_F(FileReportTest, VerdictsAndColourCountsFollowTheBitCountAndCompression) {
  struct Case {
    const char* why;
    int bitCount;
    uint32_t compression;
    int tableEntries;  // entries actually in the file
    int width, height;
    std::string row1, row8, row12, row13;
    size_t waits;  // the header screen, then one per page of colours
  };
  // row1 gives 2^bitCount as the colour count, written as a number up to 2^63 and as 2^64 beyond;
  // row8 shows 4 x tableEntries; waits is 1 with no table, else 1 plus one per page of 98, so 256
  // entries need 4 and 16 or 2 entries need 2.
  const std::vector<Case> cases = {
      {"24 bits: true colour, no table, one key", 24, 0, 0, 640, 480,
       "Information about File: TEST.BMP 640x480x16777216",
       Pair("Structure Size: 40", "Size Of Color Info:        0"),
       "Type Of BMP (# Bits/Pixel): 24  (2^24-TrueColor *MUST BE (2/16/256) FOR MIRVAL*",
       "Compression Scheme: 0  (None)", 1},
      {"compression 3 is any other; a negative height is signed", 8, 3, 256, 2, -2,
       "Information about File: TEST.BMP 2x-2x256",
       Pair("Structure Size: 40", "Size Of Color Info:     1024"),
       "Type Of BMP (# Bits/Pixel): 8  (256-Color) *Best Format for MIRVAL*",
       "Compression Scheme: 3  (Unknown Compression) *MUST BE (NONE/RLE8) FOR MIRVAL*", 4},
      {"4-bit RLE4: sixteen entries on one page", 4, 2, 16, 5, 3,
       "Information about File: TEST.BMP 5x3x16",
       Pair("Structure Size: 40", "Size Of Color Info:       64"),
       "Type Of BMP (# Bits/Pixel): 4  (16-Color)",
       "Compression Scheme: 2  (RLE4) 16-color *MUST BE (NONE/RLE8) FOR MIRVAL*", 2},
      {"1-bit RLE8", 1, 1, 2, 9, 1,
       "Information about File: TEST.BMP 9x1x2",
       Pair("Structure Size: 40", "Size Of Color Info:        8"),
       "Type Of BMP (# Bits/Pixel): 1  (2-Color)",
       "Compression Scheme: 1  (RLE8) 256-color *Uncompressed runs faster*", 2},
      {"32 bits: the count beyond 32 bits, unknown type", 32, 0, 0, 1, 1,
       "Information about File: TEST.BMP 1x1x4294967296",
       Pair("Structure Size: 40", "Size Of Color Info:        0"),
       "Type Of BMP (# Bits/Pixel): 32  (Unknown Type) *MUST BE (2/16/256) FOR MIRVAL*",
       "Compression Scheme: 0  (None)", 1},
      {"63 bits: the largest count written out", 63, 0, 0, 1, 1,
       "Information about File: TEST.BMP 1x1x9223372036854775808",
       Pair("Structure Size: 40", "Size Of Color Info:        0"),
       "Type Of BMP (# Bits/Pixel): 63  (Unknown Type) *MUST BE (2/16/256) FOR MIRVAL*",
       "Compression Scheme: 0  (None)", 1},
      {"absurd counts: a power, and compression shown signed", 64, 0xFFFFFFFF, 0, 1, 1,
       "Information about File: TEST.BMP 1x1x2^64",
       Pair("Structure Size: 40", "Size Of Color Info:        0"),
       "Type Of BMP (# Bits/Pixel): 64  (Unknown Type) *MUST BE (2/16/256) FOR MIRVAL*",
       "Compression Scheme: -1  (Unknown Compression) *MUST BE (NONE/RLE8) FOR MIRVAL*", 1},
  };
  for (const Case& c : cases) {
    BmpFixture fixture;
    fixture.width = c.width;
    fixture.height = c.height;
    fixture.bitCount = c.bitCount;
    // The cast keeps the bit pattern, so the header field holds 0xFFFFFFFF, which the report shows
    // as -1.
    fixture.compression = static_cast<int>(c.compression);
    fixture.paletteEntries = c.tableEntries;
    fixture.palette = DistinctColorTable(c.tableEntries);
    fixture.pixelData.assign(8, 0);
    WriteBytes("TEST.BMP", MakeBmp(fixture));
    waits_.clear();
    // Eight Enters are more than any case waits for; only the recorded waits are counted.
    StartRecording("\r\r\r\r\r\r\r\r", waits_);
    ReportBmpFile("TEST.BMP");

    ASSERT_EQ(waits_.size(), c.waits) << c.why;
    const KeyWait& header = waits_[0];
    EXPECT_EQ(header.Row(1), c.row1) << c.why;
    EXPECT_EQ(header.Row(8), c.row8) << c.why;
    EXPECT_EQ(header.Row(12), c.row12) << c.why;
    EXPECT_EQ(header.Row(13), c.row13) << c.why;
    // Row 19 announces the colour table only when pages of it follow.
    EXPECT_EQ(header.Row(19), c.waits == 1 ? "" : "Palette Col# RGB Values to Follow:") << c.why;
    if (c.tableEntries > 0) {
      EXPECT_EQ(waits_[1].Row(1).substr(0, 33), TableEntryText(0)) << c.why;
      EXPECT_EQ(waits_[1].Row(c.tableEntries > 49 ? 49 : c.tableEntries).substr(0, 33),
                TableEntryText(c.tableEntries > 49 ? 48 : c.tableEntries - 1))
          << c.why;
    }
  }
}

// One pixel byte after 54 bytes of headers with no table makes 55 bytes, just above the 54-byte
// file the next test rejects.
TEST_F(FileReportTest, FiftyFiveByteFileWithSignatureIsReportedInFull) {
  BmpFixture fixture;
  fixture.width = 3;
  fixture.height = 2;
  fixture.bitCount = 16;
  fixture.paletteEntries = 0;
  fixture.pixelData = {0x55};
  const std::vector<uint8_t> bytes = MakeBmp(fixture);
  ASSERT_EQ(bytes.size(), 55u);
  WriteBytes("ODD.BMP", bytes);
  StartRecording("\r", waits_);
  ReportBmpFile("ODD.BMP");

  ASSERT_EQ(waits_.size(), 1u);
  // 16 bits gives 2^16 = 65536 colours in the title, yet the type is unknown and no table follows,
  // so the header screen is the only wait.
  EXPECT_EQ(waits_[0].Row(1), "Information about File: ODD.BMP 3x2x65536");
  EXPECT_EQ(waits_[0].Row(4), Pair("Encoded File Size: 55", "Tested File Size:         55"));
  EXPECT_EQ(waits_[0].Row(12), "Type Of BMP (# Bits/Pixel): 16  (Unknown Type) *MUST BE (2/16/256) FOR MIRVAL*");
  EXPECT_EQ(waits_[0].Row(18), "# Important Colors (0)=All: 0");
  EXPECT_EQ(waits_[0].Row(19), "");
}

TEST_F(FileReportTest, ShortFilesAndOtherSignaturesGetTheirOneLineMessage) {
  BmpFixture headersOnly;
  headersOnly.width = 4;
  headersOnly.height = 4;
  headersOnly.paletteEntries = 0;
  // Headers and a four-entry table, 70 bytes, with the second signature byte changed so only 'B'
  // matches.
  std::vector<uint8_t> baSignature = MakeBmp(Headers(2, 2, 8, 4));
  baSignature[1] = 'A';
  std::vector<uint8_t> swapped = baSignature;
  swapped[0] = 'M';
  swapped[1] = 'B';  // "BM" read the wrong way round
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"HEAD.BMP", MakeBmp(headersOnly), "HEAD.BMP is not a .BMP File"},  // exactly 54 bytes
      {"EMPTY.BMP", {}, "EMPTY.BMP is not a .BMP File"},
      {"OS2.BMP", baSignature, "OS2.BMP: Unknown File Type -- *MUST BE CONVERTED TO .BMP FOR MIRVAL*"},
      {"SWAP.BMP", swapped, "SWAP.BMP: Unknown File Type -- *MUST BE CONVERTED TO .BMP FOR MIRVAL*"},
  };
  // HEAD.BMP is exactly the 54 bytes of headers: width 4, height 4, 8 bits and no table.
  ASSERT_EQ(cases[0].bytes.size(), 54u);
  for (const Case& c : cases) {
    WriteBytes(c.name, c.bytes);
    waits_.clear();
    StartRecording("\r\r\r", waits_);
    ReportBmpFile(c.name);
    ASSERT_EQ(waits_.size(), 1u) << c.name;
    EXPECT_EQ(waits_[0].Row(1), c.message);
    // The message takes row 1 and the rest of the 50-row screen stays empty.
    for (int row = 2; row <= 50; ++row) EXPECT_EQ(waits_[0].Row(row), "") << c.name << " row " << row;
  }
}

TEST_F(FileReportTest, FileEndingInsideItsColourTableIsARuntimeError) {
  // The header places 1024 table bytes, but the file ends one byte short of them.
  std::vector<uint8_t> cutTable = MakeBmp(Headers(2, 2, 8, 256));
  cutTable.resize(54 + 1023);
  // Sixteen entries need 64 table bytes; the file keeps only the first.
  std::vector<uint8_t> cutSixteen = MakeBmp(Headers(2, 2, 4, 16));
  cutSixteen.resize(55);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int code;
  };
  const std::vector<Case> cases = {
      {"CUT8.BMP", cutTable, platform::kDiskReadError},
      {"CUT4.BMP", cutSixteen, platform::kDiskReadError},
  };
  for (const Case& c : cases) {
    WriteBytes(c.name, c.bytes);
    // waits_ is not cleared between cases, so it collects the waits of all three reads for the
    // check at the end.
    StartRecording("\r\r\r\r\r", waits_);
    int code = 0;
    try {
      ReportBmpFile(c.name);
    } catch (const platform::RuntimeError& error) {
      code = error.code;
    }
    EXPECT_EQ(code, c.code) << c.name;
  }
  int code = 0;
  try {
    ReportBmpFile("ABSENT.BMP");
  } catch (const platform::RuntimeError& error) {
    code = error.code;
  }
  EXPECT_EQ(code, platform::kFileNotFound);
  EXPECT_TRUE(waits_.empty());  // nothing waited for a key
}

TEST_F(FileReportTest, EscOrQAfterAPageEndsTheReportAtOnce) {
  WriteBytes("TORUS.BMP", TorusLikeFile());
  struct Case {
    const char* why;
    std::string pageKey;
    size_t waits;
  };
  // Esc, q and Q after the first page stop with two waits, the last showing entry 0; other keys
  // let all three pages show, the last starting at entry 196.
  const std::vector<Case> cases = {
      {"Esc", "\x1b", 2},
      {"lower-case q", "q", 2},
      {"upper-case Q", "Q", 2},
      {"another letter goes on", "x", 4},
      {"a cursor key goes on as one key", "\x1b[A", 5},  // its two codes are two reads
  };
  for (const Case& c : cases) {
    waits_.clear();
    // Enter at the header, the page key, Enter for the later pages, then a
    // marker key that must still be waiting when the report returns.
    const bool goesOn = c.waits > 2;
    // The trailing Z must still be unread afterwards, showing that the report reads no key beyond
    // those it waits for.
    StartRecording("\r" + c.pageKey + (goesOn ? "\r\r" : "") + "Z", waits_);
    ReportBmpFile("TORUS.BMP");
    ASSERT_EQ(waits_.size(), c.waits) << c.why;
    EXPECT_EQ(waits_.back().Row(1).substr(0, 8), goesOn ? "Col#:196" : "Col#:  0") << c.why;
    EXPECT_EQ(platform::ReadKey(), 'Z') << c.why;
  }
}

TEST_F(FileReportTest, CursorKeyAsTheLastKeyIsTakenWhole) {
  // Up is 0 then 72 ('H'): its second code must not reach the main menu.
  WriteBytes("TRUE.BMP", MakeBmp(Headers(1, 1, 24, 0)));
  StartRecording("\x1b[AZ", waits_);
  ReportBmpFile("TRUE.BMP");
  EXPECT_EQ(waits_.size(), 2u);  // the two codes of one key press
  EXPECT_EQ(platform::ReadKey(), 'Z');
}

// A map whose line i holds i x 20 + 5, 255 - i, 3i.
std::string DistinctMap(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    // Red and blue are taken mod 256; i = 9 gives 185, 246 and 27, the tenth listed line.
    text += std::to_string((i * 20 + 5) % 256) + " " + std::to_string(255 - i) + " " + std::to_string(3 * i % 256) +
            "\r\n";
  }
  return text;
}

TEST_F(FileReportTest, ColourMapOfTenLinesListsTenEntriesAndWaitsOnce) {
  WriteText("TEN.MAP", DistinctMap(10));
  StartRecording("\r\r", waits_);
  ReportColorMap("TEN.MAP");

  ASSERT_EQ(waits_.size(), 1u);
  const KeyWait& page = waits_[0];
  EXPECT_EQ(page.text.Rows(), 50);
  EXPECT_EQ(page.Row(1), "Col#:  0  R:  5 G:255 B:  0");
  EXPECT_EQ(page.Row(2), "Col#:  1  R: 25 G:254 B:  3");
  EXPECT_EQ(page.Row(10), "Col#:  9  R:185 G:246 B: 27");
  for (int row = 11; row <= 50; ++row) EXPECT_EQ(page.Row(row), "") << row;
  const std::vector<std::pair<int, int>> columnColors = {{1, 7}, {8, 7}, {9, 4}, {15, 4}, {16, 2}, {21, 2},
                                                         {22, 9}, {27, 9}};
  for (const auto& [column, color] : columnColors) EXPECT_EQ(page.text.Cell(column, 10).attribute, color) << column;
  EXPECT_EQ(platform::TextAttr(), 7);  // back to grey after the blue value
}

TEST_F(FileReportTest, EmptyColourMapListsNothing) {
  WriteText("EMPTY.MAP", "");
  StartRecording("\r\r", waits_);
  ReportColorMap("EMPTY.MAP");
  // With no entries the listing still shows one empty page and waits once.
  ASSERT_EQ(waits_.size(), 1u);
  for (int row = 1; row <= 50; ++row) EXPECT_EQ(waits_[0].Row(row), "") << row;
}

TEST_F(FileReportTest, ColourMapPagesGoOnWhateverTheKeyAndStopAt256) {
  WriteText("LONG.MAP", DistinctMap(300));
  StartRecording("\x1bqQ", waits_);  // no key ends this listing early
  ReportColorMap("LONG.MAP");

  // 256 of the 300 lines are listed, 98 per page, giving three pages; Esc, q and Q each only move
  // on to the next page.
  ASSERT_EQ(waits_.size(), 3u);
  EXPECT_EQ(waits_[0].Row(49), Pair("Col#: 48  R:197 G:207 B:144", "Col#: 97  R:153 G:158 B: 35", 41));
  EXPECT_EQ(waits_[1].Row(1), Pair("Col#: 98  R:173 G:157 B: 38", "Col#:147  R:129 G:108 B:185", 41));
  EXPECT_EQ(waits_[2].Row(11), Pair("Col#:206  R: 29 G: 49 B:106", "Col#:255  R:241 G:  0 B:253", 41));
  EXPECT_EQ(waits_[2].Row(12), "Col#:207  R: 49 G: 48 B:109");
  EXPECT_EQ(waits_[2].Row(50), "");
}

}  // namespace
