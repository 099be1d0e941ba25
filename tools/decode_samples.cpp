/*
 * Builds test stereograms in memory with the program's own generators and hiding passes, and
 * provides row sources that feed the decoder. Each drawing function starts a headless screen,
 * seeds the random generator, draws, copies the top-left pixels out through CaptureScreen and
 * closes the screen again. HideInMemory runs the chosen linking pass one row at a time and records
 * each pixel's true link separation next to the output. IndexedPictureRows and BmpFileRows turn
 * palette indices into colours for the decoder, and WriteGreyBmp saves grey results as 8-bit BMP
 * files.
 */
#include "decode_samples.h"

#include <algorithm>
#include <cstring>

#include "depthgen/depth_generator.h"
#include "display/palette_effects.h"
#include "engine/linking_passes.h"
#include "patterngen/pattern_styles.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/random.h"

namespace {

// The top-left width x height pixels of the open screen.
IndexedPicture CaptureScreen(int width, int height) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  // The casts to size_t keep the width * height product from overflowing int.
  picture.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    // Copies width pixels of screen row y, from column 0, straight into that row's slice, so width
    // and height must fit within the open screen.
    platform::GetRow(0, y, picture.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width), width);
  }
  return picture;
}

}  // namespace

IndexedPicture DrawStandardDepthMap(char sceneKey, int screenMode, uint64_t seed) {
  platform::StartHeadless();
  // Seeding before drawing makes scenes that use random numbers repeat for the same seed.
  platform::RandSeed(seed);
  platform::InitGraph(platform::GraphicsDriver::kSvga256, screenMode);
  HeightParameters parameters;  // Enter at all three questions
  // The default heights are scaled to the screen's largest x, so the same scene differs between
  // modes.
  ScaleHeightParameters(parameters, platform::GetMaxX());
  DrawScene(sceneKey, parameters);
  // GetMaxX and GetMaxY are the last indices, so adding 1 gives the size: the 800 x 600 mode gives
  // 799 + 1 = 800.
  IndexedPicture picture = CaptureScreen(platform::GetMaxX() + 1, platform::GetMaxY() + 1);
  platform::CloseGraph();
  return picture;
}

// The same seed, style and size as the build's sample maker.
IndexedPicture SamplePattern() {
  platform::StartHeadless();
  platform::RandSeed(1995);
  platform::InitGraph(platform::GraphicsDriver::kSvga256, 0);
  DrawPatternStyle('M', 100, 100, 100);
  IndexedPicture picture = CaptureScreen(100, 100);
  platform::CloseGraph();
  return picture;
}

IndexedPicture RandomDotPattern(int width, int height, uint64_t seed) {
  platform::StartHeadless();
  platform::RandSeed(seed);
  platform::InitGraph(platform::GraphicsDriver::kSvga256, 6);  // 1280 x 1024 holds any pattern
  DrawPatternStyle('.', width, height, 30);  // a key that names no shape: random dots
  IndexedPicture picture = CaptureScreen(width, height);
  platform::CloseGraph();
  return picture;
}

Colours SampleColourMap() {
  platform::RandSeed(30);
  const DacPalette palette = RandomizedPalette(3);
  Colours colours;
  for (int i = 0; i < 256; ++i) {
    // The palette values are 6-bit, so times 4 maps 0..63 to 0..252, and 63 becomes 252, never
    // 255.
    colours[static_cast<size_t>(i)] = {static_cast<uint8_t>(palette[3 * i] * 4),
                                       static_cast<uint8_t>(palette[3 * i + 1] * 4),
                                       static_cast<uint8_t>(palette[3 * i + 2] * 4)};
  }
  return colours;
}

HiddenPicture HideInMemory(const IndexedPicture& depthMap, const IndexedPicture& pattern,
                           std::string_view algorithm, double zScale, std::string_view viewStyle) {
  const int W = depthMap.width;
  const int H = depthMap.height;
  const int PW = pattern.width;
  HideRows rows;
  AllocateHideRows(rows, W, PW, PW, LargestDepth(zScale));
  DepthTable table{};
  // The result decides whether each row gets its depths computed in the loop below.
  const bool hasDepths = MakeDepthTable(zScale, viewStyle, table);
  const AlgorithmChoice choice = SelectLinkingPass(algorithm);

  HiddenPicture hidden;
  hidden.picture.width = W;
  hidden.picture.height = H;
  hidden.picture.pixels.assign(static_cast<size_t>(W) * static_cast<size_t>(H), 0);
  hidden.trueSeparation.assign(hidden.picture.pixels.size(), 0);
  // The pipeline reads from the bottom up: stored row i is picture row
  // H - 1 - i, and the pattern's stored rows repeat from its bottom row.
  for (int i = 0; i < H; ++i) {
    const int y = H - 1 - i;
    const size_t offset = static_cast<size_t>(y) * static_cast<size_t>(W);
    // i % pattern.height repeats the pattern: with a height of 100, i = 0 and i = 100 both take
    // stored row 99.
    TilePattern(rows, pattern.Row(pattern.height - 1 - i % pattern.height));
    if (hasDepths) ComputeDepths(rows, depthMap.Row(y), table);
    rows.y = y;
    // Points the pass's separation output at this picture row of trueSeparation, so each link
    // lands in its final place.
    rows.linkSeparation = std::span<int32_t>(hidden.trueSeparation.data() + offset, static_cast<size_t>(W));
    RunLinkingPass(choice, rows);
    // Copies W bytes; the output row has to hold at least W pixels.
    std::memcpy(hidden.picture.pixels.data() + offset, rows.OutputRow(), static_cast<size_t>(W));
  }
  return hidden;
}

bool IndexedPictureRows::ReadRow(std::span<Rgb> row) {
  // next_ moves on with each call, so rows come top first and false follows the last one.
  if (next_ >= picture_.height) return false;
  const uint8_t* indices = picture_.Row(next_++);
  for (int x = 0; x < picture_.width; ++x) row[static_cast<size_t>(x)] = colours_[indices[x]];
  return true;
}

BmpFileRows::BmpFileRows(const std::string& name) {
  file_.Reset(name);
  // Rejects short files before any header is read from them.
  if (file_.FileSize() < kHeadersBytes) {
    problem_ = name + " is too short to be a BMP file";
    return;
  }
  BmpFileHeader header;
  ReadBmpHeaders(file_, header, info_);
  problem_ = UndecodableLayout(name, info_, "reads");
  // The size check runs only if the layout was accepted, so the first problem found is the one
  // kept.
  if (problem_.empty() && (info_.biWidth < 0 || info_.biHeight < 0)) problem_ = name + " has a negative size";
  if (!problem_.empty()) return;
  // The colour table: 2, 16 or 256 entries of blue, green, red, reserved.
  if (info_.biBitCount <= 8) {
    // 1, 4 and 8 bits give 2, 16 and 256 entries.
    const int entries = 1 << info_.biBitCount;
    uint8_t table[kColorTableBytes] = {};
    file_.BlockReadSome(table, static_cast<size_t>(entries) * 4);
    for (int i = 0; i < entries; ++i) colours_[static_cast<size_t>(i)] = {table[4 * i + 2], table[4 * i + 1], table[4 * i]};
  } else {
    // 24-bit rows arrive as grey levels used as indices, so an identity grey ramp gives them back
    // unchanged.
    for (int i = 0; i < 256; ++i) colours_[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
  }
  for (int i = 0; i < 256; ++i) greyOfIndex_[static_cast<size_t>(i)] = GreyLevel(colours_[static_cast<size_t>(i)]);
  // Jumps from the end of the colour table to where the pixel data starts.
  file_.Seek(header.bfOffBits);
  indices_.assign(RowBufferBytes(info_), 0);
}

bool BmpFileRows::ReadRow(std::span<Rgb> row) {
  if (!problem_.empty() || !ReadBmpRow(file_, info_, indices_)) return false;
  // Copies no more than both the caller's span and the row buffer hold, so a short span is never
  // overrun.
  const size_t count = std::min(row.size(), indices_.size());
  for (size_t x = 0; x < count; ++x) row[x] = colours_[indices_[x]];
  return true;
}

bool BmpFileRows::ReadGreyRow(std::span<uint8_t> grey) {
  if (!problem_.empty() || !ReadBmpRow(file_, info_, indices_)) return false;
  const size_t count = std::min(grey.size(), indices_.size());
  // Uses the grey levels worked out once in the constructor instead of computing them for each
  // pixel.
  for (size_t x = 0; x < count; ++x) grey[x] = greyOfIndex_[indices_[x]];
  return true;
}

void WriteGreyBmp(const std::string& path, int width, int height, std::span<const uint8_t> grey,
                  bool bottomRowFirst) {
  platform::DosFile file;
  file.Rewrite(path);
  BmpFileHeader header;
  BmpInfoHeader info;
  InitBmpHeaders(header, info);
  // Rounds each row up to a multiple of 4 bytes: width 10 gives a stride of 12.
  const int stride = (width + 3) / 4 * 4;
  info.biWidth = width;
  info.biHeight = height;
  info.biSizeImage = static_cast<uint32_t>(stride) * static_cast<uint32_t>(height);
  header.bfSize = header.bfOffBits + info.biSizeImage;
  WriteBmpHeaders(file, header, info);
  uint8_t table[kColorTableBytes];
  for (int i = 0; i < 256; ++i) {
    // Index i is grey level i, so the indices are the grey values themselves.
    table[4 * i] = table[4 * i + 1] = table[4 * i + 2] = static_cast<uint8_t>(i);
    table[4 * i + 3] = 0;
  }
  file.BlockWrite(table, sizeof table);
  std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
  for (int stored = 0; stored < height; ++stored) {
    // The file is written bottom row first, so for input stored top first, stored row 0 takes y =
    // height - 1.
    const int y = bottomRowFirst ? stored : height - 1 - stored;
    // Only the first width bytes are overwritten, so the padding stays zero from the vector's
    // creation.
    std::memcpy(row.data(), grey.data() + static_cast<size_t>(y) * static_cast<size_t>(width), static_cast<size_t>(width));
    file.BlockWrite(row.data(), row.size());
  }
  file.Close();
}
