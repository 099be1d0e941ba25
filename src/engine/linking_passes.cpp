#include "engine/linking_passes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

AlgorithmChoice SelectLinkingPass(std::string_view algorithm) {
  AlgorithmChoice choice;
  if (algorithm.starts_with("SYMM")) {
    choice.pass = LinkingPass::kSymm;
    if (algorithm == "SYMM-EC") choice.correction = CorrectionStep::kMean;
  } else if (algorithm.starts_with("LTR")) {
    choice.pass = LinkingPass::kLtr;
    if (algorithm == "LTR-EC") choice.correction = CorrectionStep::kMean;
    if (algorithm == "LTR-ECX") choice.correction = CorrectionStep::kBlend;
  } else if (algorithm.starts_with("RTL")) {
    choice.pass = LinkingPass::kRtl;
    if (algorithm == "RTL-EC") choice.correction = CorrectionStep::kMean;
  } else if (algorithm.starts_with("THIMB")) {
    choice.pass = LinkingPass::kThimb;
    choice.hiddenSurface = algorithm == "THIMB-H";
  }
  return choice;
}

int LargestDepth(double zScale) {
  return static_cast<int>(std::nearbyint(255.0 * std::fabs(zScale)));
}

void AllocateHideRows(HideRows& rows, int W, int R, int PW, int largestDepth) {
  rows.W = W;
  rows.R = R;
  rows.halfR = R / 2;
  rows.PW = PW;
  // A link target lies at most R + largest depth beyond the row; the SYMM
  // passes may start half the largest depth outside it, and a correcting step
  // fills between two targets. Twice the depth plus R covers every case.
  rows.workMargin = R + 2 * largestDepth + 8;
  rows.work.assign(static_cast<size_t>(W) + 2 * static_cast<size_t>(rows.workMargin), 0);
  // Depths read outside 0..W-1 are 0, like the guard elements at -1 and W.
  rows.depthMargin = largestDepth + 8;
  rows.depth.assign(static_cast<size_t>(W) + 2 * static_cast<size_t>(rows.depthMargin), 0);
  rows.output.assign(static_cast<size_t>(W) + 4, 0);
}

void TilePattern(HideRows& rows, const uint8_t* patternRow) {
  uint8_t* work = rows.WorkRow();
  const int R = rows.R;
  const int PW = rows.PW;
  const int last = rows.W - 1 + R;
  if (PW == R) {
    for (int x = -R; x <= last; ++x) work[x] = patternRow[(PW + x) % PW];
    return;
  }
  // With R below PW one pattern column in every q is skipped (div truncates
  // toward zero, as the index formula requires).
  const int q = PW / (PW - R);
  for (int x = -R; x <= last; ++x) work[x] = patternRow[(PW + x + x / q) % PW];
}

bool MakeDepthTable(double zScale, std::string_view viewStyle, DepthTable& table) {
  int sign = 0;
  if (viewStyle == "NORMAL") sign = 1;
  if (viewStyle == "INVERT") sign = -1;
  if (sign == 0) return false;
  for (int v = 0; v < 256; ++v) {
    // nearbyint rounds an exact half to the even neighbour.
    table[v] = static_cast<int16_t>(sign * std::nearbyint(v * zScale));
  }
  return true;
}

void ComputeDepths(HideRows& rows, const uint8_t* depthMapRow, const DepthTable& table) {
  int16_t* depth = rows.DepthRow();
  for (int x = 0; x < rows.W; ++x) depth[x] = table[depthMapRow[x]];
}

void LinkLeftToRight(HideRows& rows, CorrectionStep correction) {
  (void)correction;
  uint8_t* work = rows.WorkRow();
  const int16_t* depth = rows.DepthRow();
  const int R = rows.R;
  // Every position takes the colour of the position R - d to its left.
  for (int x = 0; x < rows.W; ++x) {
    const int t = x + R - depth[x];
    work[t] = work[x];
  }
  uint8_t* output = rows.OutputRow();
  for (int x = 0; x < rows.W; ++x) output[x] = work[x + rows.halfR];
}

void RunLinkingPass(const AlgorithmChoice& choice, HideRows& rows) {
  switch (choice.pass) {
    case LinkingPass::kLtr:
      LinkLeftToRight(rows, choice.correction);
      break;
    default:
      break;  // no pass: OutputRow keeps what it held
  }
}
