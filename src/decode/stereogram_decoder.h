// Reading a stereogram back: the depth hidden in a single-image stereogram,
// recovered from the picture alone.
//
// A stereogram repeats its pattern across every row; where the hidden surface
// comes nearer, the repeat distance (the separation) shrinks, where it goes
// back, it grows. The decoder finds the background's repeat distance from the
// whole picture (an autocorrelation of its rows), then each pixel's
// separation by matching the picture with itself shifted: windowed costs
// kept as running sums for every candidate shift, a smoothness rule along the
// row that settles patches a window alone cannot (plain-coloured ones), and a
// check that no two pixels claim the same partner. What it gives back:
//
// - the separation of every pixel: pixel x shows the same point as pixel
//   x - separation on its left (0 where none was found);
// - which pixels were matched with confidence;
// - the depth map as 8-bit grey, nearer brighter, unmatched pixels 0, each
//   height placed halfway between the two pixels that show it, as in the
//   depth map the stereogram was made from;
// - a summary: the repeat distance, the range of separations, the share of
//   pixels matched with confidence.
//
// Only the standard library is used: any picture reader can feed it rows.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

// The grey level the decoder matches a colour by: its luma, in whole levels.
inline uint8_t GreyLevel(const Rgb& colour) {
  return static_cast<uint8_t>((77 * colour.red + 150 * colour.green + 29 * colour.blue + 128) >> 8);
}

// Where the decoder pulls the picture from, one row at a time. Rows are
// numbered in the order the source delivers them (a BMP file's stored order is
// bottom row first; the results keep that numbering, so a writer that stores
// rows in the same order writes them as they come).
class PictureRows {
 public:
  virtual ~PictureRows() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Fills `row` (Width() colours) with the next row. False when the picture
  // cannot deliver it; the decode then ends with kUnreadable.
  virtual bool ReadRow(std::span<Rgb> row) = 0;
  // The next row as grey levels (GreyLevel of each colour), which is all the
  // decoder reads. By default the colours are read and converted; a source
  // that knows a quicker way (a palette picture: one level per palette
  // entry) gives them itself.
  virtual bool ReadGreyRow(std::span<uint8_t> grey);

 private:
  std::vector<Rgb> colours_;  // the default ReadGreyRow's row of colours
};

enum class DecodeOutcome {
  kDecoded,     // the picture was read and decoded (a repeat may or may not have been found)
  kUnreadable,  // the source could not deliver all of its rows
  kTooLarge,    // wider than kLargestPictureWidth or more than kLargestPicturePixels
};

// 4 bytes of separation and 3 more per pixel are held for the whole picture:
// a picture of up to 2^28 pixels (about 16000 x 16000) needs under 2 GB. The
// matcher's working rows grow with the width times the separations searched;
// rows as wide as the program's other pictures take keep them to a few
// hundred megabytes per thread at the longest repeats.
constexpr int64_t kLargestPicturePixels = int64_t{1} << 28;
constexpr int kLargestPictureWidth = 32767;

struct DecodeSummary {
  bool repeatFound = false;    // false: no repeat, nothing matched (not a stereogram)
  int repeatDistance = 0;      // the background's repeat distance in pixels
  int searchedFrom = 0;        // the separations searched for each pixel
  int searchedTo = 0;
  float nearestSeparation = 0;   // the range of separations matched with confidence
  float farthestSeparation = 0;  // (the smallest and the largest)
  double matchedShare = 0;     // pixels matched with confidence / all pixels, 0..1
};

// The per-pixel arrays of a decode are written whole by the decoder (by its
// worker threads, each its own rows), so they are allocated without being
// filled with zeros first: a value-initialized element is left as the memory
// gives it. Otherwise they are ordinary vectors.
template <typename T>
struct WrittenWholeAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = WrittenWholeAllocator<U>;
  };
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;  // default-initialized: nothing written
  }
  template <typename U, typename... Arguments>
  void construct(U* at, Arguments&&... arguments) {
    ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
  }
};
template <typename T>
using PixelVector = std::vector<T, WrittenWholeAllocator<T>>;

struct DecodedStereogram {
  DecodeOutcome outcome = DecodeOutcome::kDecoded;
  int width = 0;
  int height = 0;
  DecodeSummary summary;
  // Per pixel, row by row in the source's order (index y * width + x):
  // separation 0 where no match was made; whole pixels for now, kept as a
  // real so that a fraction of a pixel can be reported later.
  PixelVector<float> separation;
  PixelVector<uint8_t> confident;  // 1: matched with confidence
  PixelVector<uint8_t> depth;      // 0..255, nearer brighter, 0 unmatched

  float SeparationAt(int x, int y) const { return separation[Index(x, y)]; }
  bool ConfidentAt(int x, int y) const { return confident[Index(x, y)] != 0; }
  uint8_t DepthAt(int x, int y) const { return depth[Index(x, y)]; }
  std::span<const uint8_t> DepthRow(int y) const {
    return {depth.data() + Index(0, y), static_cast<size_t>(width)};
  }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x); }
};

struct DecodeOptions {
  int workers = -1;  // threads that match rows: -1 one per core, 0 the calling thread alone
};

// Reads every row of `picture` and decodes it. A picture that is not a
// stereogram (a photograph, a plain colour), or too small to hold a repeat,
// is decoded as "no repeat found": every pixel unmatched, depth 0.
DecodedStereogram DecodeStereogram(PictureRows& picture, const DecodeOptions& options = {});

// The summary as one line for the user, e.g. "Repeat distance 100 pixels;
// separations 73 to 100; 96.2 % of the pixels matched with confidence", or
// "No repeat found: this picture does not look like a stereogram".
std::string DescribeDecode(const DecodeSummary& summary);
