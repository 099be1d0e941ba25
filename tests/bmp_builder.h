// Builds small BMP files byte by byte for the tests, independently of the
// program's own header code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

inline void Put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

struct BmpFixture {
  int width = 0;
  int height = 0;
  int bitCount = 8;
  int compression = 0;
  int paletteEntries = 256;           // entries of 4 bytes after the headers
  std::vector<uint8_t> palette;       // BGR0 bytes; zero-filled when short
  std::vector<uint8_t> pixelData;     // stored rows exactly as in the file
  int64_t bfSizeOverride = -1;        // a lying header
};

inline std::vector<uint8_t> MakeBmp(const BmpFixture& fixture) {
  const size_t paletteBytes = static_cast<size_t>(fixture.paletteEntries) * 4;
  const size_t offBits = 54 + paletteBytes;
  std::vector<uint8_t> out(offBits, 0);
  out[0] = 'B';
  out[1] = 'M';
  const size_t total = offBits + fixture.pixelData.size();
  Put32(out, 2, fixture.bfSizeOverride >= 0 ? static_cast<uint32_t>(fixture.bfSizeOverride) : static_cast<uint32_t>(total));
  Put32(out, 10, static_cast<uint32_t>(offBits));
  Put32(out, 14, 40);
  Put32(out, 18, static_cast<uint32_t>(fixture.width));
  Put32(out, 22, static_cast<uint32_t>(fixture.height));
  Put16(out, 26, 1);
  Put16(out, 28, static_cast<uint32_t>(fixture.bitCount));
  Put32(out, 30, static_cast<uint32_t>(fixture.compression));
  Put32(out, 34, static_cast<uint32_t>(fixture.pixelData.size()));
  Put32(out, 46, static_cast<uint32_t>(fixture.paletteEntries));
  for (size_t i = 0; i < fixture.palette.size() && i < paletteBytes; ++i) out[54 + i] = fixture.palette[i];
  out.insert(out.end(), fixture.pixelData.begin(), fixture.pixelData.end());
  return out;
}

// An 8-bit picture given top row first; rows are padded with `pad` bytes.
inline std::vector<uint8_t> MakeBmp8(const std::vector<std::vector<uint8_t>>& rowsTopFirst,
                                     uint8_t pad = 0xEE) {
  BmpFixture fixture;
  fixture.height = static_cast<int>(rowsTopFirst.size());
  fixture.width = fixture.height > 0 ? static_cast<int>(rowsTopFirst[0].size()) : 0;
  const size_t stride = (static_cast<size_t>(fixture.width) + 3) / 4 * 4;
  for (auto row = rowsTopFirst.rbegin(); row != rowsTopFirst.rend(); ++row) {
    std::vector<uint8_t> stored = *row;
    stored.resize(stride, pad);
    fixture.pixelData.insert(fixture.pixelData.end(), stored.begin(), stored.end());
  }
  return MakeBmp(fixture);
}

}  // namespace testing_support
