#include "engine/linking_passes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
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
  // How far outside 0..W-1 the passes reach, for |depth| <= D (written D
  // here for largestDepth):
  // - tiling writes -R .. W - 1 + R;
  // - LTR and the right half of SYMM write their targets x + R - d, at most
  //   R + D beyond the row's end and at most D before its start; RTL and the
  //   left half of SYMM write x - R + d, at most R + D before the start and D
  //   beyond the end;
  // - SYMM starts its halves at m + h and m - h with |h| <= D / 2, so it reads
  //   at most D / 2 outside the row, and its targets from there stay within
  //   the bounds above (the depth outside the row is 0);
  // - a correcting step only fills between two targets or a target and the
  //   start value of PreviousTarget (R - 1, W - R, m + R - 1, m - R + 1);
  // - the output windows are shifted by halfR; THIMB stays inside the row.
  // So R + D on either side holds everything, with nothing to spare: a pass
  // that reached one position further would show in the sanitizer builds.
  rows.workMargin = R + largestDepth;
  rows.work.assign(static_cast<size_t>(W) + 2 * static_cast<size_t>(rows.workMargin), 0);
  // Depths read outside 0..W-1 are 0, like the guard elements at -1 and W;
  // SYMM compares the depth next to a start column up to D / 2 + 1 outside.
  rows.depthMargin = largestDepth / 2 + 1;
  rows.depth.assign(static_cast<size_t>(W) + 2 * static_cast<size_t>(rows.depthMargin), 0);
  rows.output.assign(static_cast<size_t>(W) + 4, 0);
  rows.sameLink.assign(static_cast<size_t>(W), 0);
  rows.thimbEntryOfDepth.clear();
  rows.thimbDepths.clear();
  rows.thimbHeights.clear();
  rows.thimbBlockLargest.assign(static_cast<size_t>(W) / 16 + 1, 0);

  // WorkRow[x] := pattern row [(PW + x) mod PW] when PW equals R, otherwise
  // pattern row [(PW + x + x div q) mod PW] with q = PW div (PW - R): with R
  // below PW one pattern column in every q is skipped. Both div truncate
  // toward zero, and for 1 <= R <= PW the index is never negative.
  rows.tileColumn.clear();
  if (PW < 1 || R < 1 || R > PW) return;
  rows.tileColumn.resize(static_cast<size_t>(W) + 2 * static_cast<size_t>(R));
  const int q = PW == R ? 0 : PW / (PW - R);
  for (int x = -R; x <= W - 1 + R; ++x) {
    rows.tileColumn[static_cast<size_t>(x + R)] = (PW + x + (q == 0 ? 0 : x / q)) % PW;
  }
  // Where the columns run on one by one (always when R equals PW, and
  // between the skipped columns otherwise), whole runs are copied at once.
  rows.tileRuns.clear();
  for (size_t i = 0; i < rows.tileColumn.size(); ++i) {
    if (i > 0 && rows.tileColumn[i] == rows.tileColumn[i - 1] + 1) {
      ++rows.tileRuns.back().length;
    } else {
      rows.tileRuns.push_back({rows.tileColumn[i], 1});
    }
  }
}

void TilePattern(HideRows& rows, const uint8_t* patternRow) {
  uint8_t* work = rows.WorkRow() - rows.R;
  constexpr size_t kShortestRunWorthCopying = 8;
  if (rows.tileRuns.size() * kShortestRunWorthCopying <= rows.tileColumn.size()) {
    for (const HideRows::TileRun& run : rows.tileRuns) {
      std::memcpy(work, patternRow + run.start, static_cast<size_t>(run.length));
      work += run.length;
    }
    return;
  }
  const size_t count = rows.tileColumn.size();
  const int32_t* column = rows.tileColumn.data();
  for (size_t i = 0; i < count; ++i) work[i] = patternRow[column[i]];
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

namespace {

// The colour for position k of the gap P+1 .. t-1 that a falling depth leaves
// between the targets P and t, from A = WorkRow[P] and B = WorkRow[t].
// The mean is of the index numbers; the blend goes linearly from A at the
// first position toward B, in double precision in this order, rounded half to
// even.
uint8_t BlendedColour(int A, int B, int P, int t, int k) {
  const double fraction = static_cast<double>(k - (P + 1)) / static_cast<double>(t - (P + 1));
  return static_cast<uint8_t>(std::nearbyint(fraction * (B - A) + A));
}

// The recording of a row's links (HideRows::linkSeparation): every link and
// fill of WorkRow in the order the pass makes them, addressed like WorkRow.
struct LinkLog {
  static constexpr int32_t kNoSource = INT32_MIN;
  int32_t* source = nullptr;
  uint32_t* write = nullptr;
  uint32_t* sourceWrite = nullptr;
  uint32_t writes = 0;

  void Link(int x, int t) {
    source[t] = x;
    sourceWrite[t] = write[x];
    write[t] = ++writes;
  }
  void Fill(int k) {
    source[k] = kNoSource;
    write[k] = ++writes;
  }
};

// Links x = first .. W - 1 left to right, each to x + R - d, with the
// forward correcting step after each link. P is PreviousTarget.
template <CorrectionStep kStep, bool kRecord>
void LinkForward(uint8_t* work, const int16_t* depth, int first, int W, int R, int P, LinkLog* log) {
  for (int x = first; x < W; ++x) {
    const int t = x + R - depth[x];
    work[t] = work[x];
    if constexpr (kRecord) log->Link(x, t);
    if constexpr (kStep != CorrectionStep::kNone) {
      // A fall in depth leaves the gap P + 1 .. t - 1 unwritten.
      if (depth[x] < depth[x - 1] && P + 1 < t) {
        const int A = work[P];
        const int B = work[t];
        if constexpr (kStep == CorrectionStep::kMean) {
          std::fill(work + P + 1, work + t, static_cast<uint8_t>((A + B) / 2));
        } else {
          for (int k = P + 1; k < t; ++k) work[k] = BlendedColour(A, B, P, t, k);
        }
        if constexpr (kRecord) {
          for (int k = P + 1; k < t; ++k) log->Fill(k);
        }
      }
    }
    P = t;
  }
}

// Links x = first down to 0 right to left, each to x - R + d, with the
// backward correcting step (the mean) after each link.
template <CorrectionStep kStep, bool kRecord>
void LinkBackward(uint8_t* work, const int16_t* depth, int first, int R, int P, LinkLog* log) {
  for (int x = first; x >= 0; --x) {
    const int t = x - R + depth[x];
    work[t] = work[x];
    if constexpr (kRecord) log->Link(x, t);
    if constexpr (kStep != CorrectionStep::kNone) {
      if (depth[x] < depth[x + 1] && t + 1 < P) {
        const uint8_t mean = static_cast<uint8_t>((work[P] + work[t]) / 2);
        std::fill(work + t + 1, work + P, mean);
        if constexpr (kRecord) {
          for (int k = t + 1; k < P; ++k) log->Fill(k);
        }
      }
    }
    P = t;
  }
}

template <bool kRecord>
void LinkForward(CorrectionStep step, uint8_t* work, const int16_t* depth, int first, int W, int R, int P,
                 LinkLog* log) {
  switch (step) {
    case CorrectionStep::kNone:
      return LinkForward<CorrectionStep::kNone, kRecord>(work, depth, first, W, R, P, log);
    case CorrectionStep::kMean:
      return LinkForward<CorrectionStep::kMean, kRecord>(work, depth, first, W, R, P, log);
    case CorrectionStep::kBlend:
      return LinkForward<CorrectionStep::kBlend, kRecord>(work, depth, first, W, R, P, log);
  }
}

// Only the LTR pass knows the blend; RTL and SYMM correct with the mean.
template <bool kRecord>
void LinkBackward(CorrectionStep step, uint8_t* work, const int16_t* depth, int first, int R, int P,
                  LinkLog* log) {
  if (step == CorrectionStep::kNone) return LinkBackward<CorrectionStep::kNone, kRecord>(work, depth, first, R, P, log);
  LinkBackward<CorrectionStep::kMean, kRecord>(work, depth, first, R, P, log);
}

CorrectionStep MeanOrNothing(CorrectionStep step) {
  return step == CorrectionStep::kNone ? CorrectionStep::kNone : CorrectionStep::kMean;
}

// Starts the recording of one row: no position holds a link yet.
LinkLog StartLinkLog(HideRows& rows) {
  const size_t positions = rows.work.size();
  rows.linkSource.assign(positions, LinkLog::kNoSource);
  rows.writeNumber.assign(positions, 0);
  rows.sourceWriteNumber.assign(positions, 0);
  LinkLog log;
  log.source = rows.linkSource.data() + rows.workMargin;
  log.write = rows.writeNumber.data() + rows.workMargin;
  log.sourceWrite = rows.sourceWriteNumber.data() + rows.workMargin;
  return log;
}

// Turns the links of WorkRow into the separations of the output pixels. The
// output pixel x shows WorkRow[WorkOf(x)]; a WorkRow position w is shown by
// output pixel OutputOf(w), or by none (-1). A link holds if its target was
// not written again and its source still holds what was copied; its two ends
// are then equal in the output, if both are shown. The right end of the pair
// records the distance; should two links end there, the shorter is kept.
template <typename WorkOf, typename OutputOf>
void RecordLinks(HideRows& rows, const LinkLog& log, WorkOf workOf, OutputOf outputOf) {
  int32_t* separation = rows.linkSeparation.data();
  std::fill(rows.linkSeparation.begin(), rows.linkSeparation.end(), 0);
  for (int x = 0; x < rows.W; ++x) {
    const int w = workOf(x);
    const int source = log.source[w];
    if (source == LinkLog::kNoSource || log.write[source] != log.sourceWrite[w]) continue;
    const int partner = outputOf(source);
    if (partner < 0 || partner == x) continue;
    const int right = std::max(partner, x);
    const int s = right - std::min(partner, x);
    if (separation[right] == 0 || s < separation[right]) separation[right] = s;
  }
}

}  // namespace

void LinkLeftToRight(HideRows& rows, CorrectionStep correction) {
  uint8_t* work = rows.WorkRow();
  const int W = rows.W;
  const int halfR = rows.halfR;
  // PreviousTarget starts at R - 1, the target of a pixel of depth 0 at -1.
  if (rows.linkSeparation.empty()) {
    LinkForward<false>(correction, work, rows.DepthRow(), 0, W, rows.R, rows.R - 1, nullptr);
  } else {
    LinkLog log = StartLinkLog(rows);
    LinkForward<true>(correction, work, rows.DepthRow(), 0, W, rows.R, rows.R - 1, &log);
    RecordLinks(rows, log, [&](int x) { return x + halfR; },
                [&](int w) { return w - halfR >= 0 && w - halfR < W ? w - halfR : -1; });
  }
  // The output window starts halfR into WorkRow.
  std::copy_n(work + halfR, W, rows.OutputRow());
}

void LinkRightToLeft(HideRows& rows, CorrectionStep correction) {
  uint8_t* work = rows.WorkRow();
  const int W = rows.W;
  const int halfR = rows.halfR;
  // PreviousTarget starts at W - R, the target of a pixel of depth 0 at W.
  if (rows.linkSeparation.empty()) {
    LinkBackward<false>(correction, work, rows.DepthRow(), W - 1, rows.R, W - rows.R, nullptr);
  } else {
    LinkLog log = StartLinkLog(rows);
    LinkBackward<true>(correction, work, rows.DepthRow(), W - 1, rows.R, W - rows.R, &log);
    RecordLinks(rows, log, [&](int x) { return x - halfR; },
                [&](int w) { return w + halfR >= 0 && w + halfR < W ? w + halfR : -1; });
  }
  std::copy_n(work - halfR, W, rows.OutputRow());
}

void LinkSymmetric(HideRows& rows, CorrectionStep correction) {
  uint8_t* work = rows.WorkRow();
  const int16_t* depth = rows.DepthRow();
  const int W = rows.W;
  const int R = rows.R;
  const int halfR = rows.halfR;
  const int m = W / 2;
  // Half the middle depth, truncated toward zero; negative for a negative
  // middle depth, so that the halves then overlap around the middle and the
  // left one, running second, has the last word there. The halves may start
  // outside the row, where depths read as 0.
  const int h = depth[m] / 2;
  const CorrectionStep step = MeanOrNothing(correction);
  if (rows.linkSeparation.empty()) {
    LinkForward<false>(step, work, depth, m + h, W, R, m + R - 1, nullptr);
    LinkBackward<false>(step, work, depth, m - h, R, m - R + 1, nullptr);
  } else {
    LinkLog log = StartLinkLog(rows);
    LinkForward<true>(step, work, depth, m + h, W, R, m + R - 1, &log);
    LinkBackward<true>(step, work, depth, m - h, R, m - R + 1, &log);
    RecordLinks(rows, log, [&](int x) { return x >= m ? x + halfR : x - halfR; },
                [&](int w) {
                  if (w - halfR >= m && w - halfR < W) return w - halfR;
                  if (w + halfR < m && w + halfR >= 0) return w + halfR;
                  return -1;
                });
  }
  // The right half of the output is shifted right by halfR, the left half
  // left, so that a flat row runs on without a seam when R is even.
  uint8_t* output = rows.OutputRow();
  std::copy_n(work + m + halfR, W - m, output + m);
  std::copy_n(work - halfR, m, output);
}

void RunLinkingPass(const AlgorithmChoice& choice, HideRows& rows) {
  switch (choice.pass) {
    case LinkingPass::kLtr:
      LinkLeftToRight(rows, choice.correction);
      break;
    case LinkingPass::kRtl:
      LinkRightToLeft(rows, choice.correction);
      break;
    case LinkingPass::kSymm:
      LinkSymmetric(rows, choice.correction);
      break;
    case LinkingPass::kThimb:
      LinkThimbleby(rows, choice.hiddenSurface);
      break;
    case LinkingPass::kNone:
      break;  // no pass: OutputRow keeps what it held
  }
}
