// The BMP layout used for every picture the program reads or writes: a 14-byte
// file header, a 40-byte info header, the colour table and the pixel rows,
// bottom row first, each padded to a multiple of 4 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/dos_file.h"

struct BmpFileHeader {
  uint16_t bfType = 0;       // "BM"
  uint32_t bfSize = 0;       // size of the whole file in bytes
  uint16_t bfReserved1 = 0;
  uint16_t bfReserved2 = 0;
  uint32_t bfOffBits = 0;    // file offset of the first pixel row
};

struct BmpInfoHeader {
  uint32_t biSize = 0;          // 40
  int32_t biWidth = 0;          // pixels
  int32_t biHeight = 0;         // rows, stored bottom row first
  uint16_t biPlanes = 0;        // 1
  uint16_t biBitCount = 0;      // bits per pixel: 1, 4, 8 or 24 are read
  uint32_t biCompression = 0;   // 0 none, 1 RLE8
  uint32_t biSizeImage = 0;     // size of the pixel data
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};

constexpr uint16_t kBmpSignature = 0x4D42;  // "BM" read little-endian
constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kHeadersBytes = kFileHeaderBytes + kInfoHeaderBytes;  // 54
constexpr int kColorTableBytes = 256 * 4;
constexpr int kPixelDataOffset = kHeadersBytes + kColorTableBytes;  // 1078
constexpr uint32_t kCompressionNone = 0;
constexpr uint32_t kCompressionRle8 = 1;

// One colour table: 256 entries of blue, green, red, reserved.
using BmpPalette = std::array<uint8_t, kColorTableBytes>;

// Reads both headers from the file's current position (54 bytes; a file that
// ends first is the runtime error 100).
void ReadBmpHeaders(platform::DosFile& file, BmpFileHeader& fileHeader, BmpInfoHeader& info);
// Writes the 14-byte file header and the 40-byte info header.
void WriteBmpHeaders(platform::DosFile& file, const BmpFileHeader& fileHeader,
                     const BmpInfoHeader& info);
// Writes `bfSize` alone (4 bytes at offset 2).
void WriteBmpFileSize(platform::DosFile& file, uint32_t fileSize);

// The defaults of a new 8-bit uncompressed file with 256 colours. Leaves
// bfSize, biWidth, biHeight and biSizeImage as they were.
void InitBmpHeaders(BmpFileHeader& fileHeader, BmpInfoHeader& info);

// Sets PatternWidth and RepeatScale to the width of the pattern file, or to 0
// after the message "<name> is not a BMP File" and a key.
void CheckPatternFile(const std::string& name);

// Bytes of one stored row for the header's width and bit count (the padded
// stride); 0 for bit counts the reader does not decode.
int64_t RowStrideBytes(const BmpInfoHeader& info);

// Why ReadBmpRow cannot decode a picture with this header (a bit count other
// than 1, 4, 8 and 24, or a compression other than none and RLE8), as one
// line naming the file and saying what MIRVAL `does` ("reads", "shows"); an
// empty text when it can.
std::string UndecodableLayout(const std::string& name, const BmpInfoHeader& info, const std::string& does);

// The size a row buffer for ReadBmpRow needs for this header: room for every
// pixel and, for 8-bit rows, the padding that lands behind them.
size_t RowBufferBytes(const BmpInfoHeader& info);

// Decodes the next stored row into `row`, one byte per pixel, and leaves the
// file at the next stored row. A row cut short by the end of the file is
// decoded as far as its bytes go; positions not decoded keep their contents.
// RLE8 runs never write outside `row`.
//
// An RLE8 delta that moves down a row cannot be decoded row by row: the
// graphics screen is closed, "This file needs to be uncompressed before
// running MIRVAL" is shown, a key is awaited, and the result is false so that
// the caller ends its run. Otherwise the result is true.
bool ReadBmpRow(platform::DosFile& file, const BmpInfoHeader& info, std::span<uint8_t> row);
