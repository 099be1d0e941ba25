// The rows of one hiding run and the steps that turn a depth row and a pattern
// row into an output row: tiling, depths, and the linking pass of the chosen
// algorithm.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Which linking pass an Algorithm name selects, and which additions it runs.
enum class LinkingPass { kNone, kLtr, kRtl, kSymm, kThimb };
enum class CorrectionStep { kNone, kMean, kBlend };

struct AlgorithmChoice {
  LinkingPass pass = LinkingPass::kNone;
  CorrectionStep correction = CorrectionStep::kNone;
  bool hiddenSurface = false;  // THIMB-H
};

// The pass is chosen by the beginning of the name ("SYMM...", "LTR...",
// "RTL...", "THIMB..."); the additions only by the exact names.
AlgorithmChoice SelectLinkingPass(std::string_view algorithm);

// The buffers of one run and the values fixed for it. WorkRow, DepthRow and
// OutputRow are addressed as in the algorithms (WorkRow from -R on, DepthRow
// with its guards at -1 and W); the margins around them are sized from W, R
// and the largest depth so that no pass can reach outside the buffers. Every
// buffer starts as zeros and keeps its contents from row to row.
struct HideRows {
  int W = 0;       // depth map width
  int R = 0;       // RepeatScale
  int halfR = 0;   // R div 2
  int PW = 0;      // PatternWidth
  int y = 0;       // current row, counted from the top
  int workMargin = 0;
  int depthMargin = 0;
  std::vector<uint8_t> work;
  std::vector<int16_t> depth;
  std::vector<uint8_t> output;  // W bytes and room for the row padding
  // The pattern column tiled into WorkRow[x - R], x = 0 .. W - 1 + 2R: the
  // same for every row, so worked out once.
  std::vector<int32_t> tileColumn;
  // The same as runs of consecutive pattern columns.
  struct TileRun {
    int32_t start;
    int32_t length;
  };
  std::vector<TileRun> tileRuns;
  // THIMB: the pixel each column is linked to (itself when free).
  std::vector<int32_t> sameLink;
  // THIMB's separation and hidden-surface heights depend only on the depth
  // value; they are worked out the first time a value is met in the run.
  struct ThimbDepth {
    int separation = 0;   // 0: the column makes no link
    int firstHeight = 0;  // into thimbHeights
    int heightCount = 0;
  };
  std::vector<int32_t> thimbEntryOfDepth;  // by depth + 32768; -1 until met
  std::vector<ThimbDepth> thimbDepths;
  // For each depth value, for t = 1, 2, ... until the sight lines reach the
  // near plane: the smallest depth at distance t that hides the point.
  std::vector<int16_t> thimbHeights;
  // THIMB-H: the deepest depth in each block of 16 columns of the row.
  std::vector<int16_t> thimbBlockLargest;

  // The constraints of the row, for measuring how well a picture keeps them.
  // When the caller points this at W entries, the pass writes, for each
  // output pixel x, the separation s of the link that makes x show the colour
  // of output pixel x - s, or 0 where no link ties x to a pixel on its left
  // (the first pixels of a row, the gaps a falling depth leaves, links whose
  // partner lies outside the output). Left empty, nothing is recorded and the
  // passes run as they always do.
  std::span<int32_t> linkSeparation;
  // What the recording needs for each WorkRow position (addressed like the
  // work buffer): the position its last link copied from (-1: none), the
  // number of that write, and the write its source held when copied; a link
  // holds only if the source still holds that write at the end of the pass.
  std::vector<int32_t> linkSource;
  std::vector<uint32_t> writeNumber;
  std::vector<uint32_t> sourceWriteNumber;

  uint8_t* WorkRow() { return work.data() + workMargin; }
  int16_t* DepthRow() { return depth.data() + depthMargin; }
  uint8_t* OutputRow() { return output.data(); }
};

// The largest |depth| a Z-scale can give: Round(255 x |ZScale|).
int LargestDepth(double zScale);

// Sizes and zeroes the buffers for width W, repeat R, pattern width PW and
// depths up to `largestDepth` in magnitude. Tiling needs 1 <= R <= PW, as the
// pipeline ensures; otherwise TilePattern leaves WorkRow alone.
void AllocateHideRows(HideRows& rows, int W, int R, int PW, int largestDepth);

// Tiles the pattern row over WorkRow positions -R .. W - 1 + R.
void TilePattern(HideRows& rows, const uint8_t* patternRow);

// depthOfLevel[v] is the depth of the byte v for this run (ZScale, ViewStyle).
using DepthTable = std::array<int16_t, 256>;
// Returns false for a ViewStyle that selects no depths (DepthRow left alone).
bool MakeDepthTable(double zScale, std::string_view viewStyle, DepthTable& table);
void ComputeDepths(HideRows& rows, const uint8_t* depthMapRow, const DepthTable& table);

// Runs the chosen pass: rewrites WorkRow and fills OutputRow[0..W-1]. kNone
// leaves OutputRow as it was. When rows.linkSeparation is set, the pass also
// records the separation of each output pixel's link (kNone records nothing).
void RunLinkingPass(const AlgorithmChoice& choice, HideRows& rows);

// The passes themselves. Each rewrites WorkRow and fills OutputRow[0..W-1].
// LTR links every pixel to the one R - d to its left; with kMean or kBlend
// it fills the positions a falling depth jumps over.
void LinkLeftToRight(HideRows& rows, CorrectionStep correction);
// RTL is its mirror image; any correction fills with the mean.
void LinkRightToLeft(HideRows& rows, CorrectionStep correction);
// SYMM runs LTR on the right half and RTL on the left half, both starting
// from the middle column; any correction fills with the mean.
void LinkSymmetric(HideRows& rows, CorrectionStep correction);
// The method of Thimbleby, Inglis and Witten: pixels constrained to be equal
// are chained in sameLink and resolved from right to left; with
// `hiddenSurface` a constraint is dropped when the surface hides one of its
// two lines of sight.
void LinkThimbleby(HideRows& rows, bool hiddenSurface);

// THIMB's viewing geometry, in pixels at 72 per inch.
constexpr int kEyeSeparation = 180;                   // 2.5 inches
constexpr double kDepthOfField = 0.3333333333334849;  // one third, to 40 significant bits
// Depth values from this one up give separations of 0 or less (or, past the
// pole of the formula near 192, meaningless ones): such columns make no
// constraint.
constexpr int kThimbFirstUnlinkedDepth = 96;

// Round((1 - mu z) E / (2 - mu z)): the distance between the two pixels that
// show a point at depth z (in units of 32 depth steps).
int Separation(float z);

// Records in sameLink that the pixels left < right are equal. Every entry is
// at least its own index and each group of equal pixels is one increasing
// chain ending at its rightmost pixel, whatever order the constraints come in.
void MergeSameLink(int32_t* sameLink, int left, int right);

// The separation of THIMB's far plane; the fusion marks stand half of it
// either side of the middle for the THIMB algorithms.
constexpr int kFarSeparation = 90;
