// Stereograms for measuring the decoder, made with the program's own code:
// the standard scenes drawn by the depth-map generator on an in-memory
// screen, the sample pattern and a random-dot pattern drawn by the pattern
// generator, and the hiding core's linking passes run row by row in memory
// with the separation of every link recorded. Also a row source that feeds
// the decoder from a BMP file through the program's BMP reader.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bmp/bmp_file.h"
#include "decode/stereogram_decoder.h"
#include "platform/dos_file.h"

// A picture of palette indices, top row first.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // index y * width + x

  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
};

// 256 colours of 8 bits per channel.
using Colours = std::array<Rgb, 256>;

// A standard depth map (the scene key of the generator's menu: T Torus,
// P Pyramid, X Test Pattern, D Random Disks, ...) with the default height
// parameters, drawn on a 256-colour screen of the given mode (3 is 800 x 600).
// The random generator is seeded first, so Random Disks is the same each time.
IndexedPicture DrawStandardDepthMap(char sceneKey, int screenMode = 3, uint64_t seed = 1);

// The sample pattern PT1.BMP as the build makes it: 100 x 100 marbles.
IndexedPicture SamplePattern();
// A random-dot pattern of the pattern generator (each pixel Random(256)).
IndexedPicture RandomDotPattern(int width, int height, uint64_t seed);

// The sample colour map MIR1.MAP as the build makes it, as file colours
// (each 6-bit value times 4), the colours a batch run gives the stereogram.
Colours SampleColourMap();

// A stereogram hidden in memory and what its links were.
struct HiddenPicture {
  IndexedPicture picture;
  // Per output pixel, top row first: the separation s of the link that makes
  // the pixel show the colour of the one s to its left, 0 where none does.
  std::vector<int32_t> trueSeparation;
};

// Hides `depthMap` with `pattern` as a batch run would (rows from the bottom
// up, the pattern's rows from its stored bottom row on, repeating), with the
// repeat distance of the pattern's width.
HiddenPicture HideInMemory(const IndexedPicture& depthMap, const IndexedPicture& pattern,
                           std::string_view algorithm, double zScale = 1.0,
                           std::string_view viewStyle = "NORMAL");

// Feeds the decoder from memory: indices through `colours`, top row first.
class IndexedPictureRows : public PictureRows {
 public:
  IndexedPictureRows(const IndexedPicture& picture, const Colours& colours) : picture_(picture), colours_(colours) {}
  int Width() const override { return picture_.width; }
  int Height() const override { return picture_.height; }
  bool ReadRow(std::span<Rgb> row) override;

 private:
  const IndexedPicture& picture_;
  const Colours& colours_;
  int next_ = 0;
};

// Feeds the decoder from a BMP file through ReadBmpRow, rows in the file's
// stored order (bottom row first), 1-, 4- and 8-bit indices through the
// file's colour table; 24-bit rows arrive from the reader as grey levels.
class BmpFileRows : public PictureRows {
 public:
  // Opens the file; a file the reader cannot take leaves Problem() non-empty.
  explicit BmpFileRows(const std::string& name);
  const std::string& Problem() const { return problem_; }
  int Width() const override { return info_.biWidth; }
  int Height() const override { return info_.biHeight; }
  bool ReadRow(std::span<Rgb> row) override;
  bool ReadGreyRow(std::span<uint8_t> grey) override;

 private:
  platform::DosFile file_;
  BmpInfoHeader info_;
  Colours colours_{};
  std::array<uint8_t, 256> greyOfIndex_{};
  std::vector<uint8_t> indices_;
  std::string problem_;
};

// Writes an 8-bit grey picture as a BMP: rows top first, or, with
// bottomRowFirst, in the order a BMP file stores them.
void WriteGreyBmp(const std::string& path, int width, int height, std::span<const uint8_t> grey,
                  bool bottomRowFirst = false);
