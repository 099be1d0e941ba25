// The rows of one hiding run and the steps that turn a depth row and a pattern
// row into an output row: tiling, depths, and the linking pass of the chosen
// algorithm.
#pragma once

#include <array>
#include <cstdint>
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

  uint8_t* WorkRow() { return work.data() + workMargin; }
  int16_t* DepthRow() { return depth.data() + depthMargin; }
  uint8_t* OutputRow() { return output.data(); }
};

// The largest |depth| a Z-scale can give: Round(255 x |ZScale|).
int LargestDepth(double zScale);

// Sizes and zeroes the buffers for width W, repeat R, pattern width PW and
// depths up to `largestDepth` in magnitude.
void AllocateHideRows(HideRows& rows, int W, int R, int PW, int largestDepth);

// Tiles the pattern row over WorkRow positions -R .. W - 1 + R.
void TilePattern(HideRows& rows, const uint8_t* patternRow);

// depthOfLevel[v] is the depth of the byte v for this run (ZScale, ViewStyle).
using DepthTable = std::array<int16_t, 256>;
// Returns false for a ViewStyle that selects no depths (DepthRow left alone).
bool MakeDepthTable(double zScale, std::string_view viewStyle, DepthTable& table);
void ComputeDepths(HideRows& rows, const uint8_t* depthMapRow, const DepthTable& table);

// Runs the chosen pass: rewrites WorkRow and fills OutputRow[0..W-1]. kNone
// leaves OutputRow as it was.
void RunLinkingPass(const AlgorithmChoice& choice, HideRows& rows);

// The passes themselves.
void LinkLeftToRight(HideRows& rows, CorrectionStep correction);

// The separation of THIMB's far plane; the fusion marks stand half of it
// either side of the middle for the THIMB algorithms.
constexpr int kFarSeparation = 90;
