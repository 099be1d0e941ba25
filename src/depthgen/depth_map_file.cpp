#include "depthgen/depth_map_file.h"

#include <vector>

#include "bmp/bmp_file.h"
#include "display/palette_access.h"
#include "platform/graphics.h"

void WriteScreenAsDepthMap(platform::DosFile& file, bool progressMarks) {
  const int32_t W = platform::GetMaxX() + 1;
  const int32_t H = platform::GetMaxY() + 1;
  BmpFileHeader header;
  BmpInfoHeader info;
  InitBmpHeaders(header, info);
  info.biWidth = W;
  info.biHeight = H;
  info.biSizeImage = static_cast<uint32_t>(W) * static_cast<uint32_t>(H);
  header.bfSize = header.bfOffBits + info.biSizeImage;
  WriteBmpHeaders(file, header, info);
  // Until the palette commands have run, the colour table holds the screen
  // palette as it is now, so that the file is complete at every moment.
  WritePaletteAsColorTable(file);
  file.Seek(kPixelDataOffset);
  // Every screen width offered is a multiple of 4: the rows need no padding.
  std::vector<uint8_t> row(static_cast<size_t>(W));
  for (int32_t y = H - 1; y >= 0; --y) {
    platform::GetRow(0, y, row.data(), W);
    file.BlockWrite(row.data(), row.size());
    if (progressMarks) platform::PutPixel(0, y, y % 256);
  }
}
