/*
 * Tests the BMP reading code against small files built in memory. ReadBmpRow is checked for each
 * stored bit count and for RLE8, and for truncated, hostile and unsupported data; InitBmpHeaders
 * and CheckPatternFile are checked after it. Each reading test writes a MakeBmp fixture into a
 * ScratchDirectory, opens it, reads both headers, seeks to bfOffBits and calls ReadBmpRow
 * repeatedly with one buffer. Each call therefore carries on from the file position and buffer the
 * last one left. Console output is checked through the headless ConsoleScreen.
 */
#include "bmp/bmp_file.h"

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "core/settings.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

using testing_support::BmpFixture;
using testing_support::MakeBmp;
using testing_support::ScratchDirectory;

// One scenario: a label printed on failure, the file to build, and for each ReadBmpRow call the
// leading buffer bytes expected after it.
struct RowCase {
  const char* what;
  BmpFixture fixture;
  std::vector<std::vector<int>> rows;  // expected buffer start after each call; -1 = untouched (0x55)
};

// Reads the rows of a fixture one ReadBmpRow call at a time into a buffer that
// starts filled with 0x55, and compares the leading positions.
void CheckRows(const RowCase& c) {
  ScratchDirectory dir;
  testing_support::WriteBytes("PIC.BMP", MakeBmp(c.fixture));
  platform::DosFile file;
  file.Reset("PIC.BMP");
  BmpFileHeader header;
  BmpInfoHeader info;
  ReadBmpHeaders(file, header, info);
  file.Seek(header.bfOffBits);
  // The 0x55 fill makes skipped positions visible: the 1-bit case, the RLE8 delta and the unknown
  // bit count show untouched bytes as -1.
  std::vector<uint8_t> row(RowBufferBytes(info), 0x55);
  for (size_t r = 0; r < c.rows.size(); ++r) {
    // Every case here expects true, truncated and unknown kinds included; only the vertical delta
    // further down expects false.
    EXPECT_TRUE(ReadBmpRow(file, info, row)) << c.what;
    const auto& expected = c.rows[r];
    ASSERT_LE(expected.size(), row.size()) << c.what;
    for (size_t x = 0; x < expected.size(); ++x) {
      const int want = expected[x] < 0 ? 0x55 : expected[x];
      EXPECT_EQ(row[x], want) << c.what << ": row call " << r << ", position " << x;
    }
  }
}

TEST(ReadBmpRow, DecodesEveryStoredKind) {
  const int U = -1;  // untouched
  // Stored rows are padded to 4 bytes. Ten 8-bit pixels take 12 bytes and seven 4-bit pixels take
  // 4. Two 24-bit pixels take 6 plus 2, so the 16 bytes in that fixture hold two rows.
  const RowCase cases[] = {
      {"8-bit 10 wide: 12 bytes land in the buffer, padding included",
       {10, 1, 8, 0, 256, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xA1, 0xA2}},
       {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xA1, 0xA2}}},
      {"8-bit rows come in stored order (bottom row first)",
       {3, 2, 8, 0, 256, {}, {1, 1, 1, 0, 2, 2, 2, 0}},
       {{1, 1, 1}, {2, 2, 2}}},
      {"4-bit 7 wide: pixels 0..5 decoded, pixel 6 set to 0",
       {7, 1, 4, 0, 16, {}, {0x12, 0x34, 0x56, 0x7F}},
       {{1, 2, 3, 4, 5, 6, 0}}},
      {"1-bit 10 wide: pixels 0..7 decoded, 8 and 9 untouched",
       {10, 1, 1, 0, 2, {}, {0b10110001, 0b11000000, 0, 0}},
       {{1, 0, 1, 1, 0, 0, 0, 1, U, U}}},
      {"24-bit: the grey level of 10, 20, 31 is 20; padding skipped",
       {2, 2, 24, 0, 0, {}, {10, 20, 31, 255, 255, 255, 0, 0, 3, 3, 3, 0, 0, 0, 0, 0}},
       {{20, 255}, {3, 0}}},
      {"RLE8 (9,5)(1,7)(0,0): the end of line is read as the next row's first pair",
       {10, 2, 8, 1, 256, {}, {9, 5, 1, 7, 0, 0, 10, 3, 0, 1}},
       {{5, 5, 5, 5, 5, 5, 5, 5, 5, 7}, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}}},
      {"RLE8 absolute run of 3 is followed by one padding byte",
       {5, 1, 8, 1, 256, {}, {0, 3, 11, 12, 13, 0, 2, 14, 0, 1}},
       {{11, 12, 13, 14, 14}}},
      {"RLE8 delta (0,2,4,0) skips four positions and goes on",
       {6, 1, 8, 1, 256, {}, {1, 9, 0, 2, 4, 0, 1, 8, 0, 1}},
       {{9, U, U, U, U, 8}}},
      {"RLE8 end of line before the row is full is ignored",
       {4, 1, 8, 1, 256, {}, {2, 6, 0, 0, 2, 7, 0, 1}},
       {{6, 6, 7, 7}}},
      {"truncated 8-bit row: decoded as far as its bytes go",
       {6, 2, 8, 0, 256, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8}},
       {{1, 2, 3, 4, 5, 6}, {7, 8, 3, 4, 5, 6}}},
      {"truncated 4-bit row",
       {8, 1, 4, 0, 16, {}, {0xAB}},
       {{0xA, 0xB, U, U}}},
      {"a file at its end leaves the buffer alone",
       {4, 2, 8, 0, 256, {}, {1, 2, 3, 4}},
       {{1, 2, 3, 4}, {1, 2, 3, 4}}},
      {"unknown bit count reads nothing",
       {4, 1, 16, 0, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8}},
       {{U, U, U, U}}},
  };
  platform::StartHeadless();
  for (const RowCase& c : cases) CheckRows(c);
}

TEST(ReadBmpRow, HostileRle8RunsStayInsideTheBuffer) {
  platform::StartHeadless();
  ScratchDirectory dir;
  BmpFixture fixture{3, 3, 8, 1, 256, {}, {}};
  // Runs of 255, an absolute run of 255 and a huge delta on a 3-pixel row.
  fixture.pixelData = {255, 1, 0, 255};
  // The 256 bytes after (0,255) are the absolute run's 255 pixels and the padding byte an odd run
  // is followed by. A delta of 255 to the right, a run of 255 nines and the end of the bitmap
  // follow.
  for (int i = 0; i < 256; ++i) fixture.pixelData.push_back(static_cast<uint8_t>(i));
  fixture.pixelData.insert(fixture.pixelData.end(), {0, 2, 255, 0, 255, 9, 0, 1});
  testing_support::WriteBytes("BAD.BMP", MakeBmp(fixture));
  platform::DosFile file;
  file.Reset("BAD.BMP");
  BmpFileHeader header;
  BmpInfoHeader info;
  ReadBmpHeaders(file, header, info);
  file.Seek(header.bfOffBits);
  std::vector<uint8_t> row(RowBufferBytes(info), 0);
  for (int r = 0; r < 5; ++r) ReadBmpRow(file, info, row);
  EXPECT_EQ(row[0], 9);  // the last run; nothing was written past the end (ASan)
}

TEST(ReadBmpRow, VerticalDeltaShowsTheMessageAndStopsTheCaller) {
  platform::StartHeadless("x");
  ScratchDirectory dir;
  // A run of 2, then the delta (0,2,0,1), which moves one row down; ReadBmpRow reports it and
  // returns false on its first call.
  testing_support::WriteBytes("D.BMP", MakeBmp({4, 2, 8, 1, 256, {}, {2, 1, 0, 2, 0, 1, 2, 2}}));
  platform::DosFile file;
  file.Reset("D.BMP");
  BmpFileHeader header;
  BmpInfoHeader info;
  ReadBmpHeaders(file, header, info);
  file.Seek(header.bfOffBits);
  std::vector<uint8_t> row(RowBufferBytes(info), 0);
  EXPECT_FALSE(ReadBmpRow(file, info, row));
  EXPECT_EQ(platform::ConsoleScreen().RowText(1), "This file needs to be uncompressed before running MIRVAL");
}

TEST(InitBmpHeaders, MakesAnEightBitFileAndKeepsTheSizes) {
  BmpFileHeader header{1, 999, 5, 6, 118};
  BmpInfoHeader info{40, 33, 44, 1, 4, 2, 777, 3780, 3780, 16, 16};
  InitBmpHeaders(header, info);
  EXPECT_EQ(header.bfType, 0x4D42);
  EXPECT_EQ(header.bfSize, 999u);
  EXPECT_EQ(header.bfReserved1 + header.bfReserved2, 0);
  // 1078 is the 14-byte file header, the 40-byte info header and a 256-entry palette of 4 bytes
  // each.
  EXPECT_EQ(header.bfOffBits, 1078u);
  EXPECT_EQ(info.biWidth, 33);
  EXPECT_EQ(info.biHeight, 44);
  EXPECT_EQ(info.biSizeImage, 777u);
  EXPECT_EQ(info.biBitCount, 8);
  EXPECT_EQ(info.biCompression, 0u);
  EXPECT_EQ(info.biXPelsPerMeter + info.biYPelsPerMeter, 0);
  EXPECT_EQ(info.biClrUsed, 256u);
  EXPECT_EQ(info.biClrImportant, 0u);
}

TEST(CheckPatternFile, TakesTheWidthOrReportsANonBmp) {
  ScratchDirectory dir;
  std::vector<uint8_t> file55(55, 0);
  // Bytes 18 and 19 are the width, little-endian: 0x012C is 300.
  file55[18] = 0x2C;  // width 300, whatever else the file holds
  file55[19] = 0x01;
  testing_support::WriteBytes("ODD.BMP", file55);
  // 54 bytes are the two headers and nothing more. Like "NUL", this file must be reported, while
  // the 55-byte file is accepted though all its other bytes are 0.
  testing_support::WriteBytes("TINY.BMP", std::vector<uint8_t>(54, 0));

  platform::StartHeadless();
  CheckPatternFile("ODD.BMP");
  EXPECT_EQ(Settings.PatternWidth, 300);
  EXPECT_EQ(Settings.RepeatScale, 300);

  // After a failed check both the width and the repeat scale read 0, where the accepted file set
  // both to 300.
  for (const char* name : {"NUL", "TINY.BMP"}) {
    platform::StartHeadless("k");
    CheckPatternFile(name);
    EXPECT_EQ(platform::ConsoleScreen().RowText(1), std::string(name) + " is not a BMP File");
    EXPECT_EQ(Settings.PatternWidth, 0);
    EXPECT_EQ(Settings.RepeatScale, 0);
  }
}

}  // namespace
