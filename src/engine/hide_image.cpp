#include "engine/hide_image.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp/bmp_file.h"
#include "core/settings.h"
#include "display/file_display.h"
#include "display/palette_access.h"
#include "display/palette_effects.h"
#include "engine/linking_passes.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/console_helpers.h"
#include "ui/menu_support.h"

namespace {

constexpr int kLargestCoordinate = 32767;  // widths, heights and depths are 16-bit

// Says in one line why the run cannot be made, before anything is written.
HideOutcome Refuse(const std::string& message) {
  if (platform::GraphOpen()) platform::CloseGraph();
  WriteColored(message, kColorBlinkingLightRed);
  platform::WriteLn();
  if (Settings.ExecuteMode == "MENU") ReadKeyPress();
  return HideOutcome::kRefused;
}

// Why the reader cannot take this picture, or an empty text when it can.
std::string LayoutProblem(const std::string& name, const BmpInfoHeader& info) {
  const int bits = info.biBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) {
    return name + " has " + std::to_string(bits) + " bits per pixel; MIRVAL reads 1, 4, 8 or 24";
  }
  if (info.biCompression != kCompressionNone && info.biCompression != kCompressionRle8) {
    return name + " uses compression " + std::to_string(info.biCompression) +
           "; MIRVAL reads uncompressed and RLE8 files";
  }
  if (info.biWidth < 0 || info.biWidth > kLargestCoordinate) {
    return name + " is " + std::to_string(info.biWidth) + " pixels wide; MIRVAL takes 0 to 32767";
  }
  if (info.biHeight < 0) return name + " stores its rows top-down (negative height), which MIRVAL cannot read";
  if (info.biHeight > kLargestCoordinate) {
    return name + " is " + std::to_string(info.biHeight) + " pixels high; MIRVAL takes 0 to 32767";
  }
  return {};
}

bool SameFile(const std::string& a, const std::string& b) {
  if (platform::IsNullDevice(a) || platform::IsNullDevice(b)) return false;
  const std::string pathA = platform::ResolveExistingPath(a);
  const std::string pathB = platform::ResolveExistingPath(b);
  if (pathA.empty() || pathB.empty()) return false;
  std::error_code error;
  return std::filesystem::equivalent(pathA, pathB, error);
}

// Two narrow wedges whose points stand where the eyes should fuse and whose
// wide ends touch the top of the picture; drawn on the screen only.
void FusionMarks(const BmpInfoHeader& info, int R) {
  platform::SetFillColor(15);
  const int D = Settings.Algorithm.starts_with("THIMB") ? kFarSeparation / 2 : R / 2;
  const int cx = info.biWidth / 2;
  const int r = info.biHeight / 20;
  const int cy = r;
  platform::PieSlice(cx + D, cy, 80, 100, r);
  platform::PieSlice(cx - D, cy, 80, 100, r);
}

}  // namespace

HideOutcome HideImage(const std::string& inputName, const std::string& patternName,
                      const std::string& outputName) {
  // In menu mode the depth map goes on the screen first, and the stereogram is
  // drawn over it row by row. The display leaves the screen open and skips
  // the palette commands, which come when the stereogram is finished.
  Settings.DisplayFromHiding = true;
  if (Settings.ExecuteMode == "MENU") ShowPictureFile(inputName, Settings.ColorMapName, Settings.ExecuteMode);
  Settings.DisplayFromHiding = false;

  platform::DosFile input;
  platform::DosFile pattern;
  input.Reset(inputName);
  pattern.Reset(patternName);

  // Everything is checked before the output is created, so that a refusal
  // never destroys an existing picture.
  if (input.FileSize() < kHeadersBytes) return Refuse(inputName + " is too short to be a BMP file");
  BmpFileHeader inputHeader;
  BmpInfoHeader inputInfo;
  ReadBmpHeaders(input, inputHeader, inputInfo);
  if (input.FileSize() != static_cast<int64_t>(inputHeader.bfSize)) {
    return Refuse(inputName + " is " + std::to_string(input.FileSize()) + " bytes long but its header says " +
                  std::to_string(inputHeader.bfSize) + "; nothing was hidden");
  }
  if (std::string problem = LayoutProblem(inputName, inputInfo); !problem.empty()) return Refuse(problem);

  if (pattern.FileSize() < kHeadersBytes) return Refuse(patternName + " is too short to be a BMP file");
  BmpFileHeader patternHeader;
  BmpInfoHeader patternInfo;
  ReadBmpHeaders(pattern, patternHeader, patternInfo);
  if (std::string problem = LayoutProblem(patternName, patternInfo); !problem.empty()) return Refuse(problem);

  const int PW = Settings.PatternWidth;
  const int R = Settings.RepeatScale;
  if (PW < 1) return Refuse("The pattern width is " + std::to_string(PW) + ": choose a pattern BMP file");
  if (R < 1 || R > PW) {
    return Refuse("The repeat scale " + std::to_string(R) + " lies outside 1.." + std::to_string(PW) +
                  ", the pattern's width");
  }
  const double zScale = Settings.ZScale;
  if (!std::isfinite(zScale) || std::fabs(zScale) * 255.0 > kLargestCoordinate) {
    return Refuse("The Z-scale makes depths beyond 32767; choose a smaller one");
  }
  if (SameFile(outputName, inputName) || SameFile(outputName, patternName)) {
    return Refuse("The output " + outputName + " would overwrite the depth map or the pattern");
  }

  platform::DosFile output;
  output.Rewrite(outputName);

  // The output has the depth map's width, height and image size and
  // otherwise the defaults of a new 8-bit file.
  BmpFileHeader outputHeader = inputHeader;
  BmpInfoHeader outputInfo = inputInfo;
  InitBmpHeaders(outputHeader, outputInfo);
  WriteBmpHeaders(output, outputHeader, outputInfo);

  input.Seek(inputHeader.bfOffBits);
  pattern.Seek(patternHeader.bfOffBits);
  output.Seek(kPixelDataOffset);

  const int W = inputInfo.biWidth;
  const int H = inputInfo.biHeight;
  HideRows rows;
  AllocateHideRows(rows, W, R, PW, LargestDepth(zScale));
  std::vector<uint8_t> depthMapRow(RowBufferBytes(inputInfo), 0);
  std::vector<uint8_t> patternRow(std::max<size_t>(RowBufferBytes(patternInfo), static_cast<size_t>(PW)), 0);
  DepthTable depthTable{};
  const bool hasDepths = MakeDepthTable(zScale, Settings.ViewStyle, depthTable);
  const AlgorithmChoice algorithm = SelectLinkingPass(Settings.Algorithm);
  const int paddingBytes = (4 - W % 4) % 4;
  const int64_t outputStride = W + paddingBytes;

  HideOutcome outcome = HideOutcome::kHidden;
  int64_t rowsWritten = 0;
  int32_t y = H - 1;  // the current row counted from the top, and the rows still to do after it
  while (y >= 0) {
    // The pattern repeats from its first stored row with the period of its rows.
    if (pattern.Eof()) pattern.Seek(patternHeader.bfOffBits);
    if (!ReadBmpRow(pattern, patternInfo, patternRow)) {
      outcome = HideOutcome::kStopped;
      break;
    }
    TilePattern(rows, patternRow.data());
    if (!ReadBmpRow(input, inputInfo, depthMapRow)) {
      outcome = HideOutcome::kStopped;
      break;
    }
    if (hasDepths) ComputeDepths(rows, depthMapRow.data(), depthTable);

    if (Settings.GraphicsActive) {
      const int x = static_cast<int>(std::nearbyint(static_cast<double>(platform::GetMaxX()) * y / H));
      platform::PutPixel(x, 0, y);
    } else {
      platform::GotoXY(1, 5);
      platform::WriteInt(y);
      platform::WriteLn();
    }

    rows.y = y;
    RunLinkingPass(algorithm, rows);
    uint8_t* outputRow = rows.OutputRow();
    if (Settings.GraphicsActive && y <= platform::GetMaxY()) {
      platform::PutRow(0, y, outputRow, std::min(W, platform::GetMaxX() + 1));
    }
    // The padding repeats the first bytes of the row; one write per row.
    for (int i = 0; i < paddingBytes; ++i) outputRow[W + i] = outputRow[i];
    output.BlockWrite(outputRow, static_cast<size_t>(outputStride));
    ++rowsWritten;

    --y;
    if (platform::KeyPressed()) break;  // the key stays for the palette commands
  }

  WriteBmpFileSize(output, static_cast<uint32_t>(kPixelDataOffset + rowsWritten * outputStride));
  input.Close();
  pattern.Close();

  if (Settings.GraphicsActive) {
    for (int x = platform::GetMaxX(); x >= W; --x) platform::PutPixel(x, 0, 0);
  }
  Beep();
  if (Settings.GraphicsActive) FusionMarks(inputInfo, R);
  PaletteEffects(Settings.PatternName, Settings.ColorMapName, Settings.ExecuteMode);

  // The palette left on the screen becomes the colour table.
  WritePaletteAsColorTable(output);
  output.Close();
  if (Settings.GraphicsActive) platform::CloseGraph();
  return outcome;
}
