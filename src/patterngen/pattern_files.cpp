/*
 * Saves the screen's W x H pixels as an 8-bit BMP, writing the header twice: bfSize is first the
 * unpadded pixel count plus the pixel offset, then the file's real length once the padded rows are
 * on disk.
 */
#include "patterngen/pattern_files.h"

#include <vector>

#include "bmp/bmp_file.h"
#include "display/palette_access.h"
#include "platform/graphics.h"

void WriteScreenAsPattern(platform::DosFile& file, int W, int H) {
  BmpFileHeader header;
  BmpInfoHeader info;
  InitBmpHeaders(header, info);
  info.biWidth = W;
  info.biHeight = H;
  info.biSizeImage = static_cast<uint32_t>(W) * static_cast<uint32_t>(H);  // without the padding
  header.bfSize = info.biSizeImage + kPixelDataOffset;
  WriteBmpHeaders(file, header, info);
  WritePaletteAsColorTable(file);  // provisional, until the palette commands end
  file.Seek(kPixelDataOffset);
  // For W = 30 the padding is (7 + 1) x 4 - 30 = 2 bytes, copied from the row's first pixels.
  const int padding = W % 4 == 0 ? 0 : (W / 4 + 1) * 4 - W;
  std::vector<uint8_t> row(static_cast<size_t>(W) + 4);
  for (int y = H - 1; y >= 0; --y) {
    platform::GetRow(0, y, row.data(), W);
    for (int i = 0; i < padding; ++i) row[static_cast<size_t>(W + i)] = row[static_cast<size_t>(i)];
    file.BlockWrite(row.data(), static_cast<size_t>(W + padding));
  }
  WriteBmpFileSize(file, static_cast<uint32_t>(file.FileSize()));
}
