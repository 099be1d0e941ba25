/*
 * Reads and writes the little-endian headers of 8-bit BMP files and reads pixel rows one at a time
 * into a caller's buffer, always as one byte per pixel: 1- and 4-bit indices are unpacked, 24-bit
 * colours become grey levels, and RLE8 runs are expanded. RowBufferBytes gives the buffer size
 * that ReadBmpRow needs for a header's layout, and UndecodableLayout says in words when a layout
 * cannot be read. Rows come from the file's current position, in stored order, so headers and
 * palette must already have been read or skipped. The non-8-bit paths share one thread-local
 * scratch buffer.
 */
#include "bmp/bmp_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/settings.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "ui/menu_support.h"

namespace {

// Fields are stored least significant byte first, whatever the host's byte order.
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Scratch space for the stored bytes of one packed row, reused between calls.
std::vector<uint8_t>& StoredRowScratch(size_t bytes) {
  // Each thread has its own buffer. It only grows, so the returned vector may be longer than
  // `bytes`.
  thread_local std::vector<uint8_t> scratch;
  if (scratch.size() < bytes) scratch.resize(bytes);
  return scratch;
}

// Reads pairs until the row reaches biWidth, an end of bitmap, or the end of the file. It returns
// false only for a delta with a vertical move, after closing graphics and waiting for a key. The
// position p may pass the buffer's capacity, and every write is clipped to the buffer.
bool ReadRle8Row(platform::DosFile& file, const BmpInfoHeader& info, std::span<uint8_t> row) {
  const int64_t width = info.biWidth;
  const int64_t capacity = static_cast<int64_t>(row.size());
  // Writes `count` copies of a value, or bytes from `source`, from position p,
  // keeping every write inside the caller's buffer.
  auto fill = [&](int64_t p, int64_t count, uint8_t value) {
    const int64_t end = std::min(p + count, capacity);
    if (p < end) std::memset(row.data() + p, value, static_cast<size_t>(end - p));
  };
  int64_t p = 0;
  while (true) {
    if (file.Eof()) return true;
    uint8_t pair[2] = {0, 0};
    if (file.BlockReadSome(pair, 2) < 2) return true;
    const uint8_t count = pair[0];
    const uint8_t value = pair[1];
    // An encoded run such as (5, 7) writes five bytes of value 7 from p and moves p by 5.
    if (count > 0) {
      fill(p, count, value);
      p += count;
    } else if (value == 1) {
      return true;  // end of bitmap
    } else if (value == 2) {
      uint8_t delta[2] = {0, 0};
      file.BlockReadSome(delta, 2);
      // A horizontal delta moves p without writing, so the skipped pixels keep whatever the buffer
      // held.
      p += delta[0];
      if (delta[1] != 0) {
        if (platform::GraphOpen()) platform::CloseGraph();
        platform::WriteLn("This file needs to be uncompressed before running MIRVAL");
        ReadKeyPress();
        return false;
      }
    } else if (value >= 3) {
      // Absolute run: `value` literal bytes, padded to an even length.
      uint8_t literal[256];
      // With value 5, six bytes are read and five are copied. A 255-byte run reads 256 bytes,
      // which still fits `literal`.
      const size_t stored = value + (value & 1);
      const size_t got = file.BlockReadSome(literal, stored);
      const int64_t usable = std::min<int64_t>(value, static_cast<int64_t>(got));
      const int64_t end = std::min(p + usable, capacity);
      if (p < end) std::memcpy(row.data() + p, literal, static_cast<size_t>(end - p));
      p += value;
    }
    // (0, 0), an end of line before the row is full, is skipped.
    if (p >= width) return true;
  }
}

}  // namespace

// Reads kHeadersBytes in one block and decodes each field at its fixed offset. Width and height
// are reinterpreted as signed 32-bit values.
void ReadBmpHeaders(platform::DosFile& file, BmpFileHeader& h, BmpInfoHeader& i) {
  uint8_t b[kHeadersBytes];
  file.BlockRead(b, sizeof b);
  h.bfType = GetU16(b + 0);
  h.bfSize = GetU32(b + 2);
  h.bfReserved1 = GetU16(b + 6);
  h.bfReserved2 = GetU16(b + 8);
  h.bfOffBits = GetU32(b + 10);
  i.biSize = GetU32(b + 14);
  i.biWidth = static_cast<int32_t>(GetU32(b + 18));
  i.biHeight = static_cast<int32_t>(GetU32(b + 22));
  i.biPlanes = GetU16(b + 26);
  i.biBitCount = GetU16(b + 28);
  i.biCompression = GetU32(b + 30);
  i.biSizeImage = GetU32(b + 34);
  i.biXPelsPerMeter = static_cast<int32_t>(GetU32(b + 38));
  i.biYPelsPerMeter = static_cast<int32_t>(GetU32(b + 42));
  i.biClrUsed = GetU32(b + 46);
  i.biClrImportant = GetU32(b + 50);
}

void WriteBmpHeaders(platform::DosFile& file, const BmpFileHeader& h, const BmpInfoHeader& i) {
  uint8_t b[kHeadersBytes];
  PutU16(b + 0, h.bfType);
  PutU32(b + 2, h.bfSize);
  PutU16(b + 6, h.bfReserved1);
  PutU16(b + 8, h.bfReserved2);
  PutU32(b + 10, h.bfOffBits);
  PutU32(b + 14, i.biSize);
  PutU32(b + 18, static_cast<uint32_t>(i.biWidth));
  PutU32(b + 22, static_cast<uint32_t>(i.biHeight));
  PutU16(b + 26, i.biPlanes);
  PutU16(b + 28, i.biBitCount);      // bits per pixel
  PutU32(b + 30, i.biCompression);
  PutU32(b + 34, i.biSizeImage);
  PutU32(b + 38, static_cast<uint32_t>(i.biXPelsPerMeter));
  PutU32(b + 42, static_cast<uint32_t>(i.biYPelsPerMeter));
  PutU32(b + 46, i.biClrUsed);
  PutU32(b + 50, i.biClrImportant);
  file.BlockWrite(b, sizeof b);
}

// Leaves the file position just after bfSize, so a caller must seek again before writing anything
// else.
void WriteBmpFileSize(platform::DosFile& file, uint32_t fileSize) {
  uint8_t b[4];
  PutU32(b, fileSize);
  file.Seek(2);  // bfSize
  file.BlockWrite(b, sizeof b);
}

// Sets every field except bfSize, biWidth, biHeight and biSizeImage, which the caller fills in for
// the picture.
void InitBmpHeaders(BmpFileHeader& h, BmpInfoHeader& i) {
  h.bfType = kBmpSignature;
  h.bfReserved1 = 0;
  h.bfReserved2 = 0;
  h.bfOffBits = kPixelDataOffset;
  i.biSize = kInfoHeaderBytes;
  i.biPlanes = 1;
  i.biBitCount = 8;
  i.biCompression = kCompressionNone;
  i.biXPelsPerMeter = 0;
  i.biYPelsPerMeter = 0;
  i.biClrUsed = 256;
  i.biClrImportant = 0;
}

// Only the file's length decides whether it is taken as a BMP. A longer file sets both
// PatternWidth and RepeatScale to its width; a shorter one shows a message and sets both to 0.
void CheckPatternFile(const std::string& name) {
  platform::DosFile file;
  file.Reset(name);
  if (file.FileSize() > kHeadersBytes) {
    BmpFileHeader fileHeader;
    BmpInfoHeader info;
    ReadBmpHeaders(file, fileHeader, info);
    // Widths that do not fit the 16-bit setting make the pattern unusable.
    const bool fits = info.biWidth >= INT16_MIN && info.biWidth <= INT16_MAX;
    Settings.PatternWidth = fits ? static_cast<int16_t>(info.biWidth) : 0;
    Settings.RepeatScale = Settings.PatternWidth;
    file.Close();
    return;
  }
  file.Close();
  platform::ClrScr();
  platform::Write(name);
  platform::Write(" is not a BMP File");
  platform::WriteLn();
  ReadKeyPress();
  Settings.PatternWidth = 0;
  Settings.RepeatScale = 0;
}

// Rows are padded to a multiple of four bytes. For example, 8 bits at width 801 gives 804, 24 bits
// at width 5 gives 15 rounded to 16, and 4 bits at width 9 gives 8. A negative width counts as 0,
// and any other bit count gives 0.
int64_t RowStrideBytes(const BmpInfoHeader& info) {
  const int64_t width = std::max<int64_t>(info.biWidth, 0);
  switch (info.biBitCount) {
    case 1:
      return (width + 31) / 32 * 4;
    case 4:
      return (width + 7) / 8 * 4;
    case 8:
      return (width + 3) / 4 * 4;
    case 24:
      return (3 * width + 3) / 4 * 4;
    default:
      return 0;
  }
}

// Returns an empty string when the layout can be read. `does` supplies the verb of the message.
std::string UndecodableLayout(const std::string& name, const BmpInfoHeader& info, const std::string& does) {
  const int bits = info.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
    return name + " has " + std::to_string(bits) + " bits per pixel; MIRVAL " + does + " 1, 4, 8 or 24";
  }
  if (info.biCompression != kCompressionNone && info.biCompression != kCompressionRle8) {
    return name + " uses compression " + std::to_string(info.biCompression) + "; MIRVAL " + does +
           " uncompressed and RLE8 files";
  }
  return {};
}

// The size is at least the width, so unpacked rows hold one byte per pixel, and at least the
// stride, so 8-bit rows read whole with their padding. A 24-bit row of width 5 needs max(5, 16, 1)
// = 16 bytes.
size_t RowBufferBytes(const BmpInfoHeader& info) {
  const int64_t width = std::max<int64_t>(info.biWidth, 0);
  return static_cast<size_t>(std::max<int64_t>({width, RowStrideBytes(info), 1}));
}

bool ReadBmpRow(platform::DosFile& file, const BmpInfoHeader& info, std::span<uint8_t> row) {
  if (file.Eof()) return true;
  if (info.biCompression == kCompressionRle8) return ReadRle8Row(file, info, row);
  if (info.biCompression != kCompressionNone) return true;

  const int64_t width = std::max<int64_t>(info.biWidth, 0);
  const int64_t capacity = static_cast<int64_t>(row.size());
  const int64_t stride = RowStrideBytes(info);
  if (stride == 0) return true;  // a bit count the reader does not decode

  if (info.biBitCount == 8) {
    // Straight into the buffer, padding behind the pixels.
    const size_t wanted = static_cast<size_t>(std::min(stride, capacity));
    const size_t got = file.BlockReadSome(row.data(), wanted);
    // When the buffer is shorter than the stride, the unread rest of the row is skipped so that
    // the next row starts aligned. After a short read nothing is skipped.
    if (got == wanted && stride > capacity) file.Seek(file.FilePos() + (stride - capacity));
    return true;
  }

  std::vector<uint8_t>& stored = StoredRowScratch(static_cast<size_t>(stride));
  // Only width / 2 whole bytes are unpacked, so for an odd width the last pixel would keep stale
  // data. For width 7, pixels 0 to 5 are decoded and pixel 6 is set to 0.
  if (info.biBitCount == 4 && width % 8 != 0 && width - 1 < capacity) row[width - 1] = 0;
  const int64_t got = static_cast<int64_t>(file.BlockReadSome(stored.data(), static_cast<size_t>(stride)));
  uint8_t* out = row.data();
  switch (info.biBitCount) {
    case 1: {
      // Only whole bytes are decoded: the last width mod 8 pixels stay as they were.
      const int64_t bytes = std::min(width / 8, got);
      // The loop stops at the first byte whose eight pixels would not all fit in the buffer.
      for (int64_t i = 0; i < bytes && 8 * i + 7 < capacity; ++i) {
        for (int bit = 0; bit < 8; ++bit) out[8 * i + bit] = (stored[i] >> (7 - bit)) & 1;
      }
      break;
    }
    case 4: {
      const int64_t bytes = std::min(width / 2, got);
      for (int64_t i = 0; i < bytes && 2 * i + 1 < capacity; ++i) {
        out[2 * i] = stored[i] >> 4;
        out[2 * i + 1] = stored[i] & 15;
      }
      break;
    }
    case 24: {
      // Each pixel becomes the grey level (blue + green + red) div 3.
      const int64_t pixels = std::min({width, got / 3, capacity});
      const uint8_t* p = stored.data();
      for (int64_t x = 0; x < pixels; ++x, p += 3) {
        out[x] = static_cast<uint8_t>((p[0] + p[1] + p[2]) / 3);
      }
      break;
    }
  }
  return true;
}
