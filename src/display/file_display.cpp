#include "display/file_display.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "bmp/bmp_file.h"
#include "colormap/colormap_file.h"
#include "colormap/file_report.h"
#include "core/settings.h"
#include "display/graphics_screen.h"
#include "display/palette_access.h"
#include "display/palette_effects.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/console_helpers.h"
#include "ui/menu_support.h"

namespace {

constexpr int kTextLines = 50;
constexpr int kWidestPicture = 32767;  // screen coordinates are 16-bit

// A file the display cannot show: the message, a key, and no screen. From the
// hiding pipeline the message is left to the pipeline, which refuses the same
// files with its own.
void RefuseToShow(const std::string& message) {
  Settings.GraphicsActive = false;
  if (Settings.DisplayFromHiding) return;
  platform::ClrScr();
  WriteColored(message, kColorBlinkingLightRed);
  platform::WriteLn();
  ReadKeyPress();
}

// Why the row reader cannot deliver this picture, or an empty text when it can.
std::string LayoutProblem(const std::string& fileName, const BmpInfoHeader& info) {
  if (std::string problem = UndecodableLayout(fileName, info, "shows"); !problem.empty()) return problem;
  if (info.biWidth > kWidestPicture) {
    return fileName + " is " + std::to_string(info.biWidth) + " pixels wide; MIRVAL shows up to " +
           std::to_string(kWidestPicture);
  }
  return {};
}

// One picture row as a line of coloured digits on the 80 x 50 text screen:
// column c shows the pixel ((width - 1) x c) div 80 as its value mod 10 in
// colour (value div 10 + 1) mod 16.
void DrawTextRow(const std::vector<uint8_t>& row, int64_t width, int64_t height, int64_t y) {
  // A picture one row high has no spread of lines: its row goes on line 2.
  const int64_t line = height > 1 ? (48 * y) / (height - 1) + 2 : 2;
  for (int column = 1; column <= platform::kConsoleColumns; ++column) {
    // The bottom-right cell is left alone: writing it would scroll the
    // screen; the colour key covers that line anyway.
    if (line == kTextLines && column == platform::kConsoleColumns) break;
    platform::GotoXY(column, static_cast<int>(line));
    const uint8_t value = row[static_cast<size_t>(((width - 1) * column) / 80)];
    platform::TextColor((value / 10 + 1) % 16);
    platform::WriteChar(static_cast<uint8_t>('0' + value % 10));
  }
}

// Line 1 shows the colours of the values 0..79, line 50 those of 80..149.
void DrawColorKey() {
  for (int i = 0; i < 80; ++i) {
    platform::GotoXY(i + 1, 1);
    platform::TextColor(i / 10 + 1);
    platform::WriteChar(static_cast<uint8_t>('0' + i % 10));
  }
  for (int i = 0; i < 70; ++i) {
    platform::GotoXY(i + 1, kTextLines);
    platform::TextColor(i / 10 + 9);
    platform::WriteChar(static_cast<uint8_t>('0' + i % 10));
  }
}

// A swatch label: the channel's letter and its DAC value.
std::string ChannelLabel(char channel, int value) {
  std::string label(1, channel);
  label += std::to_string(value);
  return label;
}

}  // namespace

void ShowPictureFile(const std::string& fileName, const std::string& colorMapName,
                     const std::string& executeMode) {
  platform::DosFile file;
  file.Reset(fileName);
  const int64_t fileSize = file.FileSize();
  if (fileSize < kHeadersBytes) {
    RefuseToShow(fileName + " is too short to be a BMP file");
    return;
  }
  BmpFileHeader header;
  BmpInfoHeader info;
  ReadBmpHeaders(file, header, info);
  if (fileSize != static_cast<int64_t>(header.bfSize)) {
    platform::ClrScr();
    platform::WriteLn("WARNING:" + fileName + " Tested FileSize <> Encoded FileSize");
    platform::WriteLn("Try to Display?  (Y)es/(N)o");
    const int answer = ReadKeyPress();
    if (answer != 'Y' && answer != 'y') {
      // Nothing is shown; callers find no graphics screen in use.
      Settings.GraphicsActive = false;
      return;
    }
  }
  if (std::string problem = LayoutProblem(fileName, info); !problem.empty()) {
    RefuseToShow(problem);
    return;
  }
  file.Seek(header.bfOffBits);

  OpenGraphicsScreen(info.biBitCount, info.biWidth, info.biHeight);
  platform::SetPictureName(fileName);
  platform::SetPictureKeys("drawing, any key stops it");
  if (info.biWidth < 1 || info.biHeight < 1) return;
  const int64_t width = info.biWidth;
  const int64_t height = info.biHeight;

  std::vector<uint8_t> row(RowBufferBytes(info), 0);
  const int64_t textStep = (height - 1) / 50 + 1;
  bool decoded = true;
  for (int64_t y = height - 1; y >= 0 && !file.Eof(); --y) {
    if (!ReadBmpRow(file, info, row)) {
      decoded = false;  // the reader closed the screen and said why
      break;
    }
    if (Settings.GraphicsActive) {
      const int progressX = static_cast<int>(std::nearbyint(static_cast<double>(platform::GetMaxX()) * y / height));
      platform::PutPixel(progressX, 0, static_cast<int>(y));
      if (y <= platform::GetMaxY()) {
        // Columns right of the screen are read but not drawn.
        platform::PutRow(0, static_cast<int>(y), row.data(),
                         static_cast<int>(std::min<int64_t>(width, platform::GetMaxX() + 1)));
      }
    } else if (y % textStep == 0) {
      DrawTextRow(row, width, height, y);
    }
    // A key stops the drawing and stays waiting: it becomes the first palette
    // command.
    if (platform::KeyPressed()) break;
  }
  file.Close();
  platform::SetPictureKeys("");
  if (!decoded) {
    // The picture cannot be shown row by row: the screen is gone, the user has
    // read why, and there is nothing to recolour.
    Settings.GraphicsActive = false;
    return;
  }

  if (Settings.GraphicsActive) {
    // The progress pixels right of the picture; those over it were covered by
    // its top row.
    for (int x = platform::GetMaxX(); x >= width; --x) platform::PutPixel(x, 0, 0);
  } else {
    DrawColorKey();
  }
  Beep();
  if (!Settings.DisplayFromHiding) PaletteEffects(fileName, colorMapName, executeMode);
}

void ShowColorMap(const std::string& mapName) {
  OpenGraphicsScreen(8, 800, 600);
  if (!Settings.GraphicsActive) {
    ReportColorMap(mapName);
    return;
  }
  platform::SetPictureName(mapName);
  platform::SetPictureKeys("any key closes it");
  const int cellWidth = (platform::GetMaxX() + 1) / 16;
  const int cellHeight = (platform::GetMaxY() + 1) / 16;
  const int maxColor = platform::GetMaxColor();
  DacPalette palette = ColorMapPalette(ReadColorMapFile(mapName));
  if (maxColor == 15) SixteenColorMap(palette);
  WriteDacBlock(0, 256, palette);

  const bool labelled = platform::GetGraphMode() > 0;  // the first mode of a driver is too small
  for (int i = 0; i < 16; ++i) {
    for (int j = 0; j <= maxColor / 16; ++j) {
      const int index = j * 16 + i;
      // A 16-colour screen has one row, coloured by the pixel values 0..15.
      platform::SetFillColor(maxColor == 15 ? i : index);
      const int x = i * cellWidth;
      const int y = j * cellHeight;
      platform::Bar(x, y, (i + 1) * cellWidth, (j + 1) * cellHeight);
      platform::SetColor((index + 127) % 256);
      if (labelled) {
        LabelSwatch(x, y, index, palette);
      }
    }
  }
  ReadKeyPress();
  platform::CloseGraph();
}

void LabelSwatch(int x, int y, int index, const DacPalette& palette) {
  platform::OutTextXY(x, y, std::to_string(index));
  platform::OutTextXY(x, y + 8, ChannelLabel('R', palette[3 * index]));
  platform::OutTextXY(x, y + 16, ChannelLabel('G', palette[3 * index + 1]));
  platform::OutTextXY(x, y + 24, ChannelLabel('B', palette[3 * index + 2]));
}
