#include "engine/hide_image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp/bmp_file.h"
#include "colormap/colormap_file.h"
#include "core/settings.h"
#include "display/file_display.h"
#include "display/palette_access.h"
#include "display/palette_effects.h"
#include "engine/linking_passes.h"
#include "engine/row_pipeline.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/console_helpers.h"

namespace {

constexpr int kLargestCoordinate = 32767;  // widths, heights and depths are 16-bit

int requestedWorkers = -1;

// Why the run cannot be made, in one line, before anything is written or
// shown; the caller tells the user.
HideResult Refuse(std::string message) { return HideResult{HideOutcome::kRefused, std::move(message), 0, 0}; }

// Why the reader cannot take this picture, or an empty text when it can.
std::string LayoutProblem(const std::string& name, const BmpInfoHeader& info) {
  if (std::string problem = UndecodableLayout(name, info, "reads"); !problem.empty()) return problem;
  if (info.biWidth < 0 || info.biWidth > kLargestCoordinate) {
    return name + " is " + std::to_string(info.biWidth) + " pixels wide; MIRVAL takes 0 to 32767";
  }
  if (info.biHeight < 0) return name + " stores its rows top-down (negative height), which MIRVAL cannot read";
  if (info.biHeight > kLargestCoordinate) {
    return name + " is " + std::to_string(info.biHeight) + " pixels high; MIRVAL takes 0 to 32767";
  }
  if (info.biWidth == 0 || info.biHeight == 0) {
    return name + " has no pixels (" + std::to_string(info.biWidth) + " x " + std::to_string(info.biHeight) + ")";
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

void SetHidingWorkers(int workers) { requestedWorkers = workers; }

HideResult HideImage(const std::string& inputName, const std::string& patternName,
                     const std::string& outputName) {
  const bool menu = Settings.ExecuteMode == "MENU";
  platform::DosFile input;
  platform::DosFile pattern;
  input.Reset(inputName);
  pattern.Reset(patternName);

  // Everything is checked before a screen is asked for and before the output
  // is created, so that a refusal is told at once and never destroys an
  // existing picture.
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
  if (SameFile(outputName, Settings.ColorMapName)) {
    return Refuse("The output " + outputName + " would overwrite the colour map");
  }

  // A batch run gives the output the colour map's colours. The map is read
  // now: one that cannot be read ends the run with its runtime error before
  // any output exists.
  DacPalette mapColors{};
  if (!menu) mapColors = ColorMapPalette(ReadColorMapFile(Settings.ColorMapName));

  // In menu mode the depth map goes on the screen first, and the stereogram is
  // drawn over it row by row. The display leaves the screen open and skips
  // the palette commands, which come when the stereogram is finished.
  Settings.DisplayFromHiding = true;
  if (menu) ShowPictureFile(inputName, Settings.ColorMapName, Settings.ExecuteMode);
  Settings.DisplayFromHiding = false;
  platform::SetPictureName(outputName);  // the stereogram is drawn over the depth map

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
  const int paddingBytes = (4 - W % 4) % 4;
  const int64_t outputStride = W + paddingBytes;
  RowRecipe recipe;
  recipe.W = W;
  recipe.R = R;
  recipe.PW = PW;
  recipe.largestDepth = LargestDepth(zScale);
  recipe.hasDepths = MakeDepthTable(zScale, Settings.ViewStyle, recipe.depthTable);
  recipe.algorithm = SelectLinkingPass(Settings.Algorithm);
  recipe.patternRowBytes = std::max<size_t>(RowBufferBytes(patternInfo), static_cast<size_t>(PW));
  recipe.depthMapRowBytes = RowBufferBytes(inputInfo);
  recipe.outputRowBytes = static_cast<size_t>(outputStride);

  // Rows may be made ahead on worker threads when that cannot change a byte
  // or a message: every row's output depends on its own inputs only, except
  // when SYMM's passes can start so far out that they read what earlier rows
  // left beyond the tiled pattern, and RLE8 files can stop the run with a
  // message at any row. Those runs go one row at a time on this thread.
  const int middle = W / 2;
  const bool symmReadsEarlierRows = recipe.algorithm.pass == LinkingPass::kSymm &&
                                    recipe.largestDepth / 2 > std::min(middle + R, W - 1 + R - middle);
  const bool compressed = inputInfo.biCompression != kCompressionNone ||
                          patternInfo.biCompression != kCompressionNone;
  const int workers = symmReadsEarlierRows || compressed ? 0
                      : requestedWorkers >= 0          ? requestedWorkers
                                                       : RowPipeline::WorkersForThisMachine();
  constexpr int kPixelsPerBlock = 262144;
  const int rowsPerBlock = workers == 0 ? 1 : std::clamp(kPixelsPerBlock / std::max(W, 1), 1, 64);
  RowPipeline pipeline(recipe, workers, rowsPerBlock);

  // The rows as the reader leaves them: a row cut short keeps what the
  // previous one held there.
  std::vector<uint8_t> depthMapRow(recipe.depthMapRowBytes, 0);
  std::vector<uint8_t> patternRow(recipe.patternRowBytes, 0);

  HideOutcome outcome = HideOutcome::kHidden;
  int64_t rowsWritten = 0;
  int32_t nextToRead = H - 1;
  int32_t y = H - 1;  // the row to write, counted from the top: also the rows still to do after it
  bool keyPressed = false;
  while (!keyPressed) {
    // Read ahead as far as there are free blocks.
    while (nextToRead >= 0 && outcome == HideOutcome::kHidden && pipeline.HasFreeBlock()) {
      RowBlock& block = pipeline.TakeFreeBlock();
      block.firstY = nextToRead;
      while (block.rowCount < pipeline.RowsPerBlock() && nextToRead >= 0) {
        // The pattern repeats from its first stored row with the period of its rows.
        if (pattern.Eof()) pattern.Seek(patternHeader.bfOffBits);
        if (!ReadBmpRow(pattern, patternInfo, patternRow) || !ReadBmpRow(input, inputInfo, depthMapRow)) {
          outcome = HideOutcome::kUndecodable;
          break;
        }
        std::memcpy(block.PatternRow(block.rowCount), patternRow.data(), patternRow.size());
        std::memcpy(block.DepthMapRow(block.rowCount), depthMapRow.data(), depthMapRow.size());
        ++block.rowCount;
        --nextToRead;
      }
      if (block.rowCount == 0) break;
      pipeline.Submit(block);
    }
    if (!pipeline.HasSubmitted()) break;

    RowBlock& block = pipeline.WaitOldest();
    for (int i = 0; i < block.rowCount && !keyPressed; ++i) {
      if (Settings.GraphicsActive) {
        const int x = static_cast<int>(std::nearbyint(static_cast<double>(platform::GetMaxX()) * y / H));
        platform::PutPixel(x, 0, y);
        if (y <= platform::GetMaxY()) platform::PutRow(0, y, block.OutputRow(i), std::min(W, platform::GetMaxX() + 1));
      } else {
        platform::GotoXY(1, 5);
        platform::WriteInt(y);
        platform::WriteLn();
      }
      output.BlockWrite(block.OutputRow(i), static_cast<size_t>(outputStride));
      ++rowsWritten;
      --y;
      keyPressed = platform::KeyPressed();  // the key stays for the palette commands
    }
    pipeline.ReleaseOldest();
  }

  input.Close();
  pattern.Close();

  if (outcome == HideOutcome::kUndecodable) {
    // The reader has told the user and closed the screen. The run ends here;
    // the output, never closed, is dropped and an older file stays.
    if (platform::GraphOpen()) platform::CloseGraph();
    Settings.GraphicsActive = false;
    return HideResult{outcome, {}, rowsWritten, H};
  }

  // A run stopped by a key keeps the rows it made, the bottom ones of the
  // picture, as a shorter picture whose header says so.
  if (rowsWritten < H) {
    outcome = HideOutcome::kStoppedByKey;
    outputInfo.biHeight = static_cast<int32_t>(rowsWritten);
    outputInfo.biSizeImage = static_cast<uint32_t>(rowsWritten * outputStride);
  }
  outputHeader.bfSize = static_cast<uint32_t>(kPixelDataOffset + rowsWritten * outputStride);
  output.Seek(0);
  WriteBmpHeaders(output, outputHeader, outputInfo);

  if (Settings.GraphicsActive) {
    for (int x = platform::GetMaxX(); x >= W; --x) platform::PutPixel(x, 0, 0);
  }
  Beep();
  if (Settings.GraphicsActive) FusionMarks(inputInfo, R);
  if (menu) {
    PaletteEffects(Settings.PatternName, Settings.ColorMapName, Settings.ExecuteMode);
  } else {
    WriteDacBlock(0, 256, mapColors);
  }

  // The palette left on the screen becomes the colour table.
  WritePaletteAsColorTable(output);
  output.Close();
  if (Settings.GraphicsActive) platform::CloseGraph();
  return HideResult{outcome, {}, rowsWritten, H};
}
