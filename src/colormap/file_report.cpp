/*
 * Shows what a BMP file or a colour map holds, on the 50-row text screen. ReportBmpFile checks the
 * measured size and the signature, reads both headers and any colour table into memory, and closes
 * the file before writing anything. WriteBmpReport then prints the header fields, some of them two
 * to a line, and the table is paged after a key. ReportColorMap pages the entries from
 * ReadColorMapFile. Both listings use GotoListingPosition, WriteListingEntry and IsLastOfPage, so
 * each page holds 98 entries in two columns of 49 lines.
 */
#include "colormap/file_report.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp/bmp_file.h"
#include "colormap/colormap_file.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/keyboard.h"
#include "ui/menu_support.h"

namespace {

// The report and the listings assume this many text rows: a page's 49 listing lines fit, with the
// row below them free.
constexpr int kReportRows = 50;
constexpr int kRightColumn = 40;
constexpr int kEntriesPerColumn = 49;
// 98 entries per page: a 256-entry table fills two full pages and 60 entries of a third.
constexpr int kEntriesPerPage = 2 * kEntriesPerColumn;
constexpr int kColumnWidth = 40;
constexpr uint8_t kHorizontalLine = 196;

constexpr int kListGrey = 7;
constexpr int kListRed = 4;
constexpr int kListGreen = 2;
constexpr int kListBlue = 9;

// The 32-bit header fields are shown signed, as the program's long integers.
long long Signed32(uint32_t value) { return static_cast<int32_t>(value); }

// Only these depths store a colour table after the headers; 24-bit and unknown depths have none.
bool HasColorTable(int bitCount) { return bitCount == 1 || bitCount == 4 || bitCount == 8; }

// 2 to the power bitCount in decimal. A hostile header may hold any 16-bit
// count; beyond what 64 bits hold it is written as a power.
std::string ColorCountText(int bitCount) {
  // Worked values: 8 gives "256" and 24 gives "16777216". From 64 upward the shift would leave
  // uint64_t's range, so the text becomes "2^64" and so on.
  if (bitCount < 64) return std::to_string(uint64_t{1} << bitCount);
  return "2^" + std::to_string(bitCount);
}

const char* DepthVerdict(int bitCount) {
  switch (bitCount) {
    case 1: return "(2-Color)";
    case 4: return "(16-Color)";
    case 8: return "(256-Color) *Best Format for MIRVAL*";
    case 24: return "(2^24-TrueColor *MUST BE (2/16/256) FOR MIRVAL*";
    default: return "(Unknown Type) *MUST BE (2/16/256) FOR MIRVAL*";
  }
}

// Takes the signed value, so a field of 2^31 or more arrives negative and is shown as unknown.
const char* CompressionVerdict(long long compression) {
  switch (compression) {
    case 0: return "(None)";
    case 1: return "(RLE8) 256-color *Uncompressed runs faster*";
    case 2: return "(RLE4) 16-color *MUST BE (NONE/RLE8) FOR MIRVAL*";
    default: return "(Unknown Compression) *MUST BE (NONE/RLE8) FOR MIRVAL*";
  }
}

// Left text and value, then the line end.
void WriteField(const char* label, long long value) {
  platform::Write(label);
  platform::WriteInt(value);
  platform::WriteLn();
}

// Left text and value, then the right-hand text from column 40 of the same
// line with its value right-aligned in `width`, then the line end.
void WriteFieldPair(const char* label, long long value, const char* rightLabel, long long rightValue,
                    int width) {
  platform::Write(label);
  platform::WriteInt(value);
  platform::GotoXY(kRightColumn, platform::WhereY());
  platform::Write(rightLabel);
  platform::WriteInt(rightValue, width);
  platform::WriteLn();
}

// Puts the cursor where entry i of a listing goes: two columns of 49 lines
// per page.
void GotoListingPosition(int i) {
  // Worked example: i = 150 gives onPage 52, column 52 / 49 = 1 at x = 41, row 52 % 49 = 3 at y =
  // 4.
  const int onPage = i % kEntriesPerPage;
  platform::GotoXY(onPage / kEntriesPerColumn * kColumnWidth + 1, onPage % kEntriesPerColumn + 1);
}

// "Col#:" i, then red, green and blue, each in its own colour, width 3.
void WriteListingEntry(int i, int red, int green, int blue) {
  GotoListingPosition(i);
  platform::TextColor(kListGrey);
  platform::Write("Col#:");
  platform::WriteInt(i, 3);
  platform::TextColor(kListRed);
  platform::Write("  R:");
  platform::WriteInt(red, 3);
  platform::TextColor(kListGreen);
  platform::Write(" G:");
  platform::WriteInt(green, 3);
  platform::TextColor(kListBlue);
  platform::Write(" B:");
  platform::WriteInt(blue, 3);
  platform::TextColor(kListGrey);
}

// True for i = 97, 195 and so on, the last slot of each page. This is where both listings wait for
// a key.
bool IsLastOfPage(int i) { return i % kEntriesPerPage == kEntriesPerPage - 1; }

void WriteBmpReport(const std::string& fileName, int64_t measuredSize, const BmpFileHeader& fileHeader,
                    const BmpInfoHeader& info) {
  const int bitCount = info.biBitCount;
  platform::Write("Information about File: " + fileName + " ");
  platform::WriteInt(info.biWidth);
  platform::Write("x");
  platform::WriteInt(info.biHeight);
  platform::Write("x");
  platform::WriteLn(ColorCountText(bitCount));
  // The 80th character wraps the cursor to the next line.
  platform::Write(std::string(platform::kConsoleColumns, static_cast<char>(kHorizontalLine)));

  platform::Write("File Type: ");
  platform::WriteInt(fileHeader.bfType);
  platform::Write(" ");
  // The low byte is written first, so the signature 0x4D42 shows as the letters B then M after its
  // decimal value 19778.
  platform::WriteChar(static_cast<uint8_t>(fileHeader.bfType & 0xFF));
  platform::WriteChar(static_cast<uint8_t>(fileHeader.bfType >> 8));
  platform::WriteLn("  Windows (.BMP)");

  platform::Write("Encoded File Size: ");
  platform::WriteInt(Signed32(fileHeader.bfSize));
  platform::GotoXY(kRightColumn, platform::WhereY());
  platform::Write("Tested File Size:");
  platform::WriteInt(measuredSize, 11);
  platform::WriteLn();

  platform::Write("Reserved1: ");
  platform::WriteInt(fileHeader.bfReserved1);
  platform::GotoXY(kRightColumn, platform::WhereY());
  platform::WriteLn("----------------------------");

  // Size of the table these depths imply, 4 bytes per entry: 8 bits gives 4 << 8 = 1024, and 1 bit
  // gives 8.
  const long long colorInfoBytes = HasColorTable(bitCount) ? 4LL << bitCount : 0;
  WriteFieldPair("Reserved2: ", fileHeader.bfReserved2, "Size Of File Header:", kFileHeaderBytes, 8);
  WriteFieldPair("Image Offset: ", Signed32(fileHeader.bfOffBits), "Size Of Info Header:", kInfoHeaderBytes, 8);
  WriteFieldPair("Structure Size: ", Signed32(info.biSize), "Size Of Color Info:", colorInfoBytes, 9);
  WriteFieldPair("Picture Width: ", info.biWidth, "Size Of Image Info:", Signed32(info.biSizeImage), 9);
  WriteField("Picture Height: ", info.biHeight);
  WriteField("# Color Planes: ", info.biPlanes);

  platform::Write("Type Of BMP (# Bits/Pixel): ");
  platform::WriteInt(bitCount);
  platform::WriteLn(std::string("  ") + DepthVerdict(bitCount));
  platform::Write("Compression Scheme: ");
  platform::WriteInt(Signed32(info.biCompression));
  platform::WriteLn(std::string("  ") + CompressionVerdict(Signed32(info.biCompression)));

  WriteField("Image Size: ", Signed32(info.biSizeImage));
  WriteField("Horiz Resolution Xpels/meter: ", info.biXPelsPerMeter);
  WriteField("Vert Resolution Ypels/meter: ", info.biYPelsPerMeter);
  WriteField("# Colors Used (0)=All: ", Signed32(info.biClrUsed));
  WriteField("# Important Colors (0)=All: ", Signed32(info.biClrImportant));
}

}  // namespace

void ReportBmpFile(const std::string& fileName) {
  platform::SetTextMode(kReportRows);
  platform::DosFile file;
  file.Reset(fileName);
  const int64_t measuredSize = file.FileSize();
  // A file of 54 bytes or fewer cannot hold more than the two headers. It is refused before any
  // header is read.
  if (measuredSize <= kHeadersBytes) {
    file.Close();
    platform::WriteLn(fileName + " is not a .BMP File");
    ReadKeyPress();
    return;
  }
  BmpFileHeader fileHeader;
  BmpInfoHeader info;
  ReadBmpHeaders(file, fileHeader, info);
  // Any signature other than "BM" stops here, before the colour table is read or any field is
  // shown.
  if (fileHeader.bfType != kBmpSignature) {
    file.Close();
    platform::WriteLn(fileName + ": Unknown File Type -- *MUST BE CONVERTED TO .BMP FOR MIRVAL*");
    ReadKeyPress();
    return;
  }
  // The colour table directly follows the headers; a file that ends inside
  // it is the runtime error 100.
  const int bitCount = info.biBitCount;
  // For example, 4 bits gives 16 entries, so 64 bytes are read; 24 bits gives 0 and nothing is
  // read.
  const int entryCount = HasColorTable(bitCount) ? 1 << bitCount : 0;
  std::vector<uint8_t> colorTable(static_cast<size_t>(entryCount) * 4);
  if (entryCount > 0) file.BlockRead(colorTable.data(), colorTable.size());
  // From here on the report uses only the copies in memory.
  file.Close();

  WriteBmpReport(fileName, measuredSize, fileHeader, info);
  // Without a colour table the report ends after one key.
  if (entryCount == 0) {
    ReadKeyPress();
    return;
  }
  platform::Write("Palette Col# RGB Values to Follow:");
  ReadKeyPress();
  platform::ClrScr();
  for (int i = 0; i < entryCount; ++i) {
    // Entries are stored blue, green, red, fourth, so indices 2, 1, 0 are passed on as red, green
    // and blue.
    const uint8_t* entry = &colorTable[static_cast<size_t>(i) * 4];  // blue, green, red, fourth
    WriteListingEntry(i, entry[2], entry[1], entry[0]);
    platform::Write(" O:");
    platform::WriteInt(entry[3], 3);
    if (IsLastOfPage(i)) {
      const int key = ReadKeyPress();
      // Esc, Q or q at a page end leaves at once, skipping the final key wait. Any other key
      // clears the screen for the next page.
      if (key == platform::kKeyEsc || key == 'Q' || key == 'q') return;
      platform::ClrScr();
    }
  }
  // Waits once more so the last page, full or partial, stays readable.
  ReadKeyPress();
}

void ReportColorMap(const std::string& mapName) {
  platform::ClrScr();
  platform::SetTextMode(kReportRows);
  // May hold fewer than 256 entries; a bad number ends the program inside the reader with runtime
  // error 106.
  const std::vector<ColorMapEntry> entries = ReadColorMapFile(mapName);
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    WriteListingEntry(i, entries[i].red, entries[i].green, entries[i].blue);
    // Unlike the BMP listing, any key here just continues with the next page.
    if (IsLastOfPage(i)) {
      ReadKeyPress();
      platform::ClrScr();
    }
  }
  ReadKeyPress();
}
