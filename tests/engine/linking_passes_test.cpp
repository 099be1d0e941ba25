#include "engine/linking_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Depths = std::vector<int16_t>;

int LargestOf(const Depths& depth) {
  int largest = 0;
  for (int d : depth) largest = std::max(largest, std::abs(d));
  return largest;
}

// Buffers for one row: WorkRow[x] = colour(x) over the tiled range
// -R .. W - 1 + R (the rest stays 0, as after AllocateHideRows), and the
// depths given.
HideRows MakeRows(int R, const Depths& depth, const std::function<int(int)>& colour) {
  HideRows rows;
  const int W = static_cast<int>(depth.size());
  AllocateHideRows(rows, W, R, R, LargestOf(depth));
  for (int x = -R; x <= W - 1 + R; ++x) rows.WorkRow()[x] = static_cast<uint8_t>(colour(x));
  std::copy(depth.begin(), depth.end(), rows.DepthRow());
  return rows;
}

Bytes RunNamed(const std::string& algorithm, HideRows& rows) {
  RunLinkingPass(SelectLinkingPass(algorithm), rows);
  return Bytes(rows.OutputRow(), rows.OutputRow() + rows.W);
}

// The colours of the hand-worked rows: every WorkRow position its own value,
// so that an output names the position it came from. R = 4, so halfR = 2.
int Tens(int x) { return 10 * (x + 5); }
constexpr int kHandR = 4;

// One depth row and the output of each algorithm of a family, worked through
// link by link on paper with WorkRow[x] = 10 (x + 5).
struct FamilyCase {
  const char* what;
  Depths depth;
  std::vector<Bytes> expected;  // in the order of the family's names
};

void CheckFamily(const std::vector<std::string>& names, const std::vector<FamilyCase>& cases) {
  for (const FamilyCase& c : cases) {
    for (size_t i = 0; i < names.size(); ++i) {
      HideRows rows = MakeRows(kHandR, c.depth, Tens);
      EXPECT_EQ(RunNamed(names[i], rows), c.expected[i]) << names[i] << ": " << c.what;
    }
  }
}

TEST(LinkingPasses, LeftToRightAndItsCorrectingStepsWorkedByHand) {
  CheckFamily({"LTR", "LTR-EC", "LTR-ECX", "LTRX"},
              {
                  {"flat: the tiled row shifted by halfR",
                   {0, 0, 0, 0, 0, 0},
                   {{70, 80, 50, 60, 70, 80}, {70, 80, 50, 60, 70, 80}, {70, 80, 50, 60, 70, 80},
                    {70, 80, 50, 60, 70, 80}}},
                  {"a step up leaves no gap, so nothing is corrected",
                   {0, 0, 2, 2, 2, 2},
                   {{70, 80, 70, 80, 70, 80}, {70, 80, 70, 80, 70, 80}, {70, 80, 70, 80, 70, 80},
                    {70, 80, 70, 80, 70, 80}}},
                  {"a step down of 2: gap 4..5 between targets 3 (60) and 6 (50); the positions "
                   "read later (x = 4, 5) carry the fill",
                   {2, 2, 0, 0, 0, 0},
                   {{50, 60, 90, 100, 50, 60}, {50, 60, 55, 55, 50, 60}, {50, 60, 60, 55, 50, 60},
                    {50, 60, 90, 100, 50, 60}}},
                  {"a negative depth at x = 0 falls from the guard 0 at -1: gap R .. R - d - 1 "
                   "between WorkRow[R - 1] (80) and the new WorkRow[R - d] (50)",
                   {-2, 0, 0, 0, 0, 0},
                   {{70, 80, 90, 60, 70, 80}, {70, 80, 65, 60, 70, 80}, {70, 80, 80, 60, 70, 80},
                    {70, 80, 90, 60, 70, 80}}},
                  {"W = 1", {2}, {{50}, {50}, {50}, {50}}},
              });
}

TEST(LinkingPasses, RightToLeftAndItsCorrectingStepWorkedByHand) {
  CheckFamily({"RTL", "RTL-EC"},
              {
                  {"flat: the tiled row shifted left by halfR",
                   {0, 0, 0, 0, 0, 0},
                   {{70, 80, 90, 100, 70, 80}, {70, 80, 90, 100, 70, 80}}},
                  {"depth falling leftward: gap 0..1 between targets 2 (90) and -1 (100)",
                   {0, 0, 0, 0, 2, 2},
                   {{90, 100, 50, 60, 90, 100}, {90, 100, 95, 95, 90, 100}}},
                  {"depth rising leftward: nothing is corrected",
                   {2, 2, 0, 0, 0, 0},
                   {{90, 100, 90, 100, 70, 80}, {90, 100, 90, 100, 70, 80}}},
                  {"a negative depth at W - 1 falls from the guard 0 at W, starting from "
                   "PreviousTarget W - R",
                   {0, 0, 0, 0, 0, -2},
                   {{70, 80, 90, 60, 70, 80}, {70, 80, 90, 85, 70, 80}}},
                  {"W = 1", {2}, {{50}, {50}}},
              });
}

TEST(LinkingPasses, SymmetricHalvesAndTheirCorrectingStepsWorkedByHand) {
  CheckFamily({"SYMM", "SYMM-EC", "SYMMETRIC"},
              {
                  {"flat: right half like LTR, left half like RTL",
                   {0, 0, 0, 0, 0, 0},
                   {{70, 80, 50, 100, 110, 80}, {70, 80, 50, 100, 110, 80}, {70, 80, 50, 100, 110, 80}}},
                  {"middle depth 2 (h = 1): halves start at 4 and 2; depth falling toward both "
                   "edges is corrected on both sides",
                   {0, 0, 2, 2, 2, 0, 0},
                   {{30, 40, 70, 100, 90, 120, 130}, {65, 65, 70, 100, 90, 95, 95},
                    {30, 40, 70, 100, 90, 120, 130}}},
                  {"depth falling toward the middle is not corrected",
                   {2, 2, 0, 0, 0, 2, 2},
                   {{50, 60, 50, 100, 110, 100, 110}, {50, 60, 50, 100, 110, 100, 110},
                    {50, 60, 50, 100, 110, 100, 110}}},
                  {"negative middle depth (h = -1): the halves overlap around the middle",
                   {0, 0, -2, -2, -2, 0, 0},
                   {{90, 40, 50, 100, 110, 120, 70}, {90, 70, 50, 100, 110, 90, 70},
                    {90, 40, 50, 100, 110, 120, 70}}},
                  {"middle depth -12 (h = -6): both halves start outside the row, reading depth 0 "
                   "there, and the left half rereads what the right half wrote",
                   {0, 0, 0, 0, -12, 0, 0, 0, 0},
                   {{30, 40, 50, 60, 30, 40, 130, 60, 30}, {30, 40, 52, 60, 30, 40, 45, 60, 30},
                    {30, 40, 50, 60, 30, 40, 130, 60, 30}}},
                  {"W = 1, h = 1: both loops empty, the output is WorkRow[halfR]", {2}, {{70}, {70}, {70}}},
                  {"W = 1, h = -2: both halves run from outside the row", {-4}, {{30}, {30}, {30}}},
              });
}

TEST(LinkingPasses, MeanAndBlendFillTheGapOfAFallingDepth) {
  // R = 12, WorkRow[0] = 20 and WorkRow[1] = B. x = 0 (depth 10) links to 2,
  // x = 1 (depth d1) to 13 - d1, so a fall to d1 leaves the positions 3 ..
  // 12 - d1 between A = WorkRow[2] = 20 and B.
  struct Case {
    const char* algorithm;
    int16_t d1;
    int B;
    Bytes filled;  // WorkRow[3 .. 12 - d1]
  };
  const Case cases[] = {
      {"LTR-EC", 4, 31, {25, 25, 25, 25, 25, 25}},  // (20 + 31) div 2 rounds down
      // 20 + i / 6 x 14 for i = 0..5, rounded; 27 is exact, B is not repeated.
      {"LTR-ECX", 4, 34, {20, 22, 25, 27, 29, 32}},
      {"LTR-ECX", 8, 33, {20, 26}},  // 20 + 1 / 2 x 13 = 26.5: the half goes to the even 26
      {"LTR-ECX", 8, 15, {20, 18}},  // 20 + 1 / 2 x -5 = 17.5: to the even 18
      {"LTR", 4, 34, {3, 4, 5, 6, 7, 8}},  // no step: the positions keep their colours
  };
  for (const Case& c : cases) {
    HideRows rows = MakeRows(12, {10, c.d1}, [&](int x) { return x == 0 ? 20 : x == 1 ? c.B : x; });
    RunNamed(c.algorithm, rows);
    const uint8_t* work = rows.WorkRow();
    const int t = 13 - c.d1;
    EXPECT_EQ(Bytes(work + 3, work + t), c.filled) << c.algorithm << " B=" << c.B;
    EXPECT_EQ(work[2], 20) << c.algorithm;
    EXPECT_EQ(work[t], c.B) << c.algorithm;
  }
}

TEST(LinkingPasses, UnknownNamesLeaveTheOutputRowAlone) {
  HideRows rows = MakeRows(kHandR, {3, 1, 0}, Tens);
  std::fill(rows.output.begin(), rows.output.end(), 7);
  EXPECT_EQ(RunNamed("XYZ", rows), (Bytes{7, 7, 7}));
  EXPECT_EQ(RunNamed("", rows), (Bytes{7, 7, 7}));
}

// ---------------------------------------------------------------------------
// THIMB and THIMB-H.

TEST(Thimbleby, SeparationsOfTheViewingGeometry) {
  // Worked from (1 - mu z) 180 / (2 - mu z) with mu just above one third.
  const std::pair<float, int> cases[] = {
      {0.0f, 90},   {1.0f, 72},  {2.0f, 45},
      {-1.0f, 103}, {-2.0f, 113},  // 112.5 with exactly one third: mu's last place decides
      {95 / 32.0f, 2},             // the deepest linked depth
      {3.0f, 0},                   // depth 96: no separation left
      {-32767 / 32.0f, 179},       // the far end of "INVERT": just below E
  };
  for (auto [z, separation] : cases) EXPECT_EQ(Separation(z), separation) << "z=" << z;
}

// Runs THIMB or THIMB-H on `depth` with WorkRow[x] = x, so that OutputRow[x]
// names the pixel whose pattern colour x shows.
Bytes RunThimb(const std::string& algorithm, const Depths& depth) {
  HideRows rows = MakeRows(1, depth, [](int x) { return x; });
  return RunNamed(algorithm, rows);
}

TEST(Thimbleby, FlatRowsRepeatWithTheirSeparationAndAreNeverHidden) {
  // A flat row links x to x + s wherever both lie in the row; each pixel shows
  // the last pixel of its chain x, x + s, x + 2s, ... (its index modulo 256,
  // the colour WorkRow holds there).
  struct Case {
    int depth;
    int separation;  // 0: no links
    int W;
  };
  const Case cases[] = {
      {0, 90, 100},  {0, 90, 200},   {32, 72, 200}, {64, 45, 100}, {-32, 103, 250},
      {-64, 113, 250}, {95, 2, 10},  {0, 90, 1},    {0, 90, 90},   {0, 90, 91},
      {96, 0, 50},    // separation 0
      {150, 0, 50},   // negative separation: links would point leftward
      {200, 0, 250},  // past the pole of the formula the separation turns positive again
      {0, 90, 1282},  // rows wider than 1281 pixels
      {-64, 113, 4000},
  };
  for (const Case& c : cases) {
    Bytes expected(static_cast<size_t>(c.W));
    for (int x = 0; x < c.W; ++x) {
      expected[x] = static_cast<uint8_t>(c.separation == 0 ? x : x + c.separation * ((c.W - 1 - x) / c.separation));
    }
    const Depths depth(static_cast<size_t>(c.W), static_cast<int16_t>(c.depth));
    EXPECT_EQ(RunThimb("THIMB", depth), expected) << "depth " << c.depth << " W " << c.W;
    EXPECT_EQ(RunThimb("THIMB-H", depth), expected) << "depth " << c.depth << " W " << c.W;
    EXPECT_EQ(RunThimb("THIMBLE", depth), expected) << "depth " << c.depth << " W " << c.W;
  }
}

TEST(Thimbleby, ASingleNearColumnHidesItsSixteenNeighboursEachSide) {
  // Depth 64 (z = 2, separation 45) at column 100 of a row of zeros, W = 200.
  // A depth-0 column xs links xs - 45 and xs + 45; for 100 - 17 <= xs <=
  // 100 + 17 those two pixels have no other link (their partners 90 away lie
  // outside the row), so each shows xs + 45 when the link is made and itself
  // when it is not. The hidden-surface test of a depth-0 column runs t = 1..16
  // (zt 0.0667, 0.1333, ..., 0.999996, 1.0666624), so it meets the column of
  // depth 64 at distances 1 to 16 and not at 17.
  Depths depth(200, 0);
  depth[100] = 64;
  const Bytes plain = RunThimb("THIMB", depth);
  const Bytes hidden = RunThimb("THIMB-H", depth);
  for (int d = -17; d <= 17; ++d) {
    if (d == 0) continue;
    const int xs = 100 + d;
    const bool isHidden = std::abs(d) <= 16;
    EXPECT_EQ(plain[xs - 45], xs + 45) << "THIMB, column " << xs;
    EXPECT_EQ(hidden[xs - 45], isHidden ? xs - 45 : xs + 45) << "THIMB-H, column " << xs;
  }
  // The near column's own link 78 = 123 stays, joined through the depth-0
  // columns 78 (33 = 123) and 123 (78 = 168) into 33, 78, 123, 168.
  for (const Bytes& row : {plain, hidden}) {
    for (int x : {33, 78, 123, 168}) EXPECT_EQ(row[x], 168) << x;
  }
}

// A reference for the constraints, written from the description of the
// method: which pairs (left, right) a row asks to be equal.
struct Constraint {
  int left;
  int right;
};

std::vector<Constraint> ReferenceConstraints(const Depths& depth, bool hiddenSurface) {
  const int W = static_cast<int>(depth.size());
  const double mu = 0.3333333333334849;
  std::vector<float> Z(depth.size());
  for (int x = 0; x < W; ++x) Z[x] = static_cast<float>(depth[x] * 0.03125);
  std::vector<Constraint> constraints;
  for (int xs = 0; xs < W; ++xs) {
    if (depth[xs] >= 96) continue;  // separation 0 or less
    const double separation = (1 - mu * Z[xs]) * 180 / (2 - mu * Z[xs]);
    const int s = static_cast<int>(std::nearbyint(separation));
    const int left = xs - s / 2;
    const int right = left + s;
    if (left < 0 || right > W - 1) continue;
    bool visible = true;
    if (hiddenSurface) {
      double zt = 0;
      for (int t = 1; visible && zt < 1; ++t) {
        zt = Z[xs] + 2 * (2 - mu * Z[xs]) * t * 0.0166666;
        const bool leftHides = xs - t >= 0 && Z[xs - t] >= zt;
        const bool rightHides = xs + t < W && Z[xs + t] >= zt;
        visible = !leftHides && !rightHides;
      }
    }
    if (visible) constraints.push_back({left, right});
  }
  return constraints;
}

// Groups the pixels by the constraints (union-find, no order involved) and
// gives each pixel the index of the rightmost pixel of its group.
Bytes ResolveByGroups(int W, const std::vector<Constraint>& constraints) {
  std::vector<int> parent(static_cast<size_t>(W));
  std::iota(parent.begin(), parent.end(), 0);
  std::function<int(int)> find = [&](int x) { return parent[x] == x ? x : parent[x] = find(parent[x]); };
  for (const Constraint& c : constraints) {
    const int a = find(c.left);
    const int b = find(c.right);
    parent[std::min(a, b)] = std::max(a, b);  // the root is the rightmost pixel
  }
  Bytes row(static_cast<size_t>(W));
  for (int x = 0; x < W; ++x) row[x] = static_cast<uint8_t>(find(x));
  return row;
}

// The same constraints merged in a given order through MergeSameLink and
// resolved right to left.
Bytes ResolveBySameLink(int W, const std::vector<Constraint>& constraints) {
  std::vector<int32_t> sameLink(static_cast<size_t>(W));
  std::iota(sameLink.begin(), sameLink.end(), 0);
  for (const Constraint& c : constraints) MergeSameLink(sameLink.data(), c.left, c.right);
  Bytes row(static_cast<size_t>(W));
  for (int x = W - 1; x >= 0; --x) row[x] = sameLink[x] == x ? static_cast<uint8_t>(x) : row[sameLink[x]];
  return row;
}

// Rows of flat runs of random depth (near columns that hide their
// neighbours, depths of 96 and above, deep negative ones whose hidden-surface
// test looks one column past the pair), W up to 255 so that WorkRow[x] = x
// names every pixel.
Depths RandomDepthRow(std::mt19937& random) {
  const int W = std::uniform_int_distribution<int>(1, 255)(random);
  std::uniform_int_distribution<int> runLength(1, 40);
  std::uniform_int_distribution<int> kind(0, 9);
  Depths depth;
  while (static_cast<int>(depth.size()) < W) {
    int d = 0;
    switch (kind(random)) {
      case 0: d = 0; break;
      case 1: d = std::uniform_int_distribution<int>(96, 300)(random); break;
      case 2: d = std::uniform_int_distribution<int>(-32767, -14000)(random); break;
      case 3: d = std::uniform_int_distribution<int>(-200, 0)(random); break;
      default: d = std::uniform_int_distribution<int>(0, 95)(random); break;
    }
    const int n = std::min(runLength(random), W - static_cast<int>(depth.size()));
    depth.insert(depth.end(), static_cast<size_t>(n), static_cast<int16_t>(d));
  }
  return depth;
}

TEST(Thimbleby, EveryVisibleConstraintHoldsWhateverTheMergeOrder) {
  std::mt19937 random(20240517);
  int rowsWithHiddenColumns = 0;
  for (int trial = 0; trial < 400; ++trial) {
    const Depths depth = RandomDepthRow(random);
    const int W = static_cast<int>(depth.size());
    for (bool hiddenSurface : {false, true}) {
      const char* name = hiddenSurface ? "THIMB-H" : "THIMB";
      const std::vector<Constraint> constraints = ReferenceConstraints(depth, hiddenSurface);
      const Bytes output = RunThimb(name, depth);
      for (const Constraint& c : constraints) {
        ASSERT_EQ(output[c.left], output[c.right]) << name << " trial " << trial << ": " << c.left << "=" << c.right;
      }
      // Pixels not joined by any chain of constraints keep distinct colours.
      ASSERT_EQ(output, ResolveByGroups(W, constraints)) << name << " trial " << trial;
      // The merge gives the same row in left-to-right, right-to-left and a
      // shuffled order as the pass's middle-outward one.
      std::vector<Constraint> order = constraints;
      ASSERT_EQ(ResolveBySameLink(W, order), output) << name << " trial " << trial << " left to right";
      std::reverse(order.begin(), order.end());
      ASSERT_EQ(ResolveBySameLink(W, order), output) << name << " trial " << trial << " right to left";
      std::shuffle(order.begin(), order.end(), random);
      ASSERT_EQ(ResolveBySameLink(W, order), output) << name << " trial " << trial << " shuffled";
    }
    if (ReferenceConstraints(depth, true).size() < ReferenceConstraints(depth, false).size()) ++rowsWithHiddenColumns;
  }
  EXPECT_GT(rowsWithHiddenColumns, 50) << "the rows should exercise the hidden-surface test";
}

TEST(Thimbleby, MergeKeepsTheOldChainWhenANearerPartnerArrives) {
  // 1 = 3, then 1 = 2: the merge must splice 2 into 1 -> 3, giving 1 -> 2 -> 3.
  // Cutting the old chain (1 -> 2, 2 -> 2) would lose 1 = 3.
  EXPECT_EQ(ResolveBySameLink(5, {{1, 3}, {1, 2}}), (Bytes{0, 3, 3, 3, 4}));
  EXPECT_EQ(ResolveBySameLink(6, {{0, 4}, {2, 5}, {0, 2}}), (Bytes{5, 1, 5, 3, 5, 5}));
}

// ---------------------------------------------------------------------------
// The recorded separations of HideRows::linkSeparation: for each output pixel
// x, the s of the link that makes it show the colour of x - s, or 0.

const char* const kAllAlgorithms[] = {"LTR",   "SYMM",    "RTL",   "LTR-EC", "SYMM-EC",
                                      "RTL-EC", "LTR-ECX", "THIMB", "THIMB-H"};

// Runs the pass with the recording on; `output` receives the output row.
std::vector<int32_t> RunRecorded(const std::string& algorithm, HideRows& rows, Bytes& output) {
  std::vector<int32_t> separation(static_cast<size_t>(rows.W), -1);
  rows.linkSeparation = separation;
  output = RunNamed(algorithm, rows);
  rows.linkSeparation = {};
  return separation;
}

// Every position of the work buffer, margins included, a colour of its own
// (the buffer holds at most 255 positions), so that two output pixels are
// equal only when a chain of links joined them.
void GiveEveryPositionItsOwnColour(HideRows& rows) {
  ASSERT_LE(rows.work.size(), 255u);
  for (size_t i = 0; i < rows.work.size(); ++i) rows.work[i] = static_cast<uint8_t>(i + 1);
}

// Rows of flat runs and ramps of depths in lowest..highest.
Depths RandomRunsOfDepth(std::mt19937& random, int W, int lowest, int highest) {
  std::uniform_int_distribution<int> depthOf(lowest, highest);
  std::uniform_int_distribution<int> runLength(1, 12);
  Depths depth;
  while (static_cast<int>(depth.size()) < W) {
    const int start = depthOf(random);
    const int step = std::uniform_int_distribution<int>(-1, 1)(random);
    for (int i = runLength(random); i > 0 && static_cast<int>(depth.size()) < W; --i) {
      depth.push_back(static_cast<int16_t>(std::clamp(start + step * i, lowest, highest)));
    }
  }
  return depth;
}

TEST(LinkRecording, ChangesNoOutputByteAndEveryRecordedLinkHolds) {
  std::mt19937 random(715);
  int recorded = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const int W = std::uniform_int_distribution<int>(1, 90)(random);
    const int R = std::uniform_int_distribution<int>(1, 24)(random);
    // Mostly the depths of real pictures; now and then beyond R either way,
    // where links point backwards and overwrite pixels already copied.
    const int reach = trial % 5 == 0 ? 2 * R + 3 : R - 1;
    const Depths depth = RandomRunsOfDepth(random, W, -reach, reach);
    for (const char* name : kAllAlgorithms) {
      HideRows plain = MakeRows(R, depth, Tens);
      HideRows recording = MakeRows(R, depth, Tens);
      if (recording.work.size() <= 255) {
        GiveEveryPositionItsOwnColour(plain);
        GiveEveryPositionItsOwnColour(recording);
      }
      const Bytes expected = RunNamed(name, plain);
      Bytes output;
      const std::vector<int32_t> separation = RunRecorded(name, recording, output);
      ASSERT_EQ(output, expected) << name << " trial " << trial;
      ASSERT_EQ(recording.work, plain.work) << name << " trial " << trial;
      for (int x = 0; x < W; ++x) {
        const int s = separation[x];
        ASSERT_TRUE(s >= 0 && s <= x) << name << " trial " << trial << " x=" << x << " s=" << s;
        if (s > 0) {
          ASSERT_EQ(output[x], output[x - s]) << name << " trial " << trial << " x=" << x << " s=" << s;
          ++recorded;
        }
      }
    }
  }
  EXPECT_GT(recorded, 20000) << "the rows should carry links";
}

// With positive separations and a colour per position, the pixels showing
// one colour are exactly the links of a chain, so the link that ties x to
// its left is the nearest pixel of x's colour on its left. That holds for the
// passes without a correcting step, whose fills would make colours of their
// own; SYMM's chains may pass through the hidden columns around the middle,
// which no recorded link can name, so it is left to the test above.
TEST(LinkRecording, NamesTheNearestPixelOfTheSameColourOnTheLeft) {
  std::mt19937 random(2718);
  for (int trial = 0; trial < 300; ++trial) {
    const int R = std::uniform_int_distribution<int>(1, 20)(random);
    const int W = std::uniform_int_distribution<int>(1, 120)(random);
    const Depths depth = RandomRunsOfDepth(random, W, -R, R - 1);
    for (const char* name : {"LTR", "RTL"}) {
      HideRows rows = MakeRows(R, depth, Tens);
      GiveEveryPositionItsOwnColour(rows);
      Bytes output;
      const std::vector<int32_t> separation = RunRecorded(name, rows, output);
      for (int x = 0; x < W; ++x) {
        int nearest = 0;
        for (int left = x - 1; left >= 0 && nearest == 0; --left) {
          if (output[left] == output[x]) nearest = x - left;
        }
        ASSERT_EQ(separation[x], nearest) << name << " trial " << trial << " R=" << R << " x=" << x;
      }
    }
  }
}

TEST(LinkRecording, FlatRowsWorkedByHand) {
  // R = 10 (halfR 5), W = 40, depth 0. LTR links output x - 10 to x from x =
  // 10 on; RTL the same from the right; SYMM's halves each from R past the
  // middle (20) outward, and nothing links across the middle; THIMB every x
  // from 90 on, none in a row of 40.
  auto expected = [](std::initializer_list<std::pair<int, int>> linkedFromTo) {
    std::vector<int32_t> row(40, 0);
    for (auto [from, to] : linkedFromTo) std::fill(row.begin() + from, row.begin() + to, 10);
    return row;
  };
  const std::pair<const char*, std::vector<int32_t>> cases[] = {
      {"LTR", expected({{10, 40}})},
      {"RTL", expected({{10, 40}})},
      {"SYMM", expected({{10, 20}, {30, 40}})},
      {"THIMB", expected({})},
  };
  for (const auto& [name, want] : cases) {
    HideRows rows = MakeRows(10, Depths(40, 0), Tens);
    Bytes output;
    EXPECT_EQ(RunRecorded(name, rows, output), want) << name;
  }
  HideRows wide = MakeRows(10, Depths(120, 0), Tens);
  Bytes output;
  const std::vector<int32_t> thimb = RunRecorded("THIMB", wide, output);
  for (int x = 0; x < 120; ++x) EXPECT_EQ(thimb[x], x >= 90 ? 90 : 0) << "THIMB x=" << x;
}

TEST(LinkRecording, ThimblebyRecordsEachVisibleConstraintAtItsRightPixel) {
  std::mt19937 random(99);
  for (int trial = 0; trial < 200; ++trial) {
    const Depths depth = RandomDepthRow(random);
    const int W = static_cast<int>(depth.size());
    for (bool hiddenSurface : {false, true}) {
      std::vector<int32_t> want(static_cast<size_t>(W), 0);
      for (const Constraint& c : ReferenceConstraints(depth, hiddenSurface)) {
        int32_t& shortest = want[static_cast<size_t>(c.right)];
        const int s = c.right - c.left;
        if (shortest == 0 || s < shortest) shortest = s;
      }
      const char* name = hiddenSurface ? "THIMB-H" : "THIMB";
      HideRows rows = MakeRows(1, depth, [](int x) { return x; });
      Bytes output;
      ASSERT_EQ(RunRecorded(name, rows, output), want) << name << " trial " << trial;
    }
  }
}

// ---------------------------------------------------------------------------
// Bounds: the largest depths the pipeline accepts, at the places where each
// pass reaches furthest. The sanitizer build turns any read or write outside
// the buffers into a failure.
TEST(LinkingPasses, HugeDepthsStayInsideTheBuffers) {
  const char* const names[] = {"LTR", "SYMM", "RTL", "LTR-EC", "SYMM-EC", "RTL-EC", "LTR-ECX", "THIMB", "THIMB-H"};
  for (int D : {5000, 32767}) {
    const int16_t p = static_cast<int16_t>(D);
    const int16_t n = static_cast<int16_t>(-D);
    const std::vector<Depths> rowsToTry = {
        {n, 0, 0, 0, 0, 0, 0, 0, 0, p},   // reaching out at both ends, falling from the guards
        {p, 0, 0, 0, 0, 0, 0, 0, 0, n},   //
        {0, 0, 0, 0, n, 0, 0, 0, 0, 0},   // SYMM starting D / 2 outside the row, both sides
        {0, 0, 0, 0, 0, p, 0, 0, 0, 0},   //
        {0, 0, 0, 0, 0, n, 0, 0, 0, 0},   //
        {p, n, p, n, p, n, p, n, p, n},   // every correcting step at its largest gap
        {n, p, n, p, n, p, n, p, n, p},   //
        {n, n, n, n, n, n, n, n, n, n},   //
        {p},                              // W = 1
        {n},                              //
    };
    for (int R : {1, 7, 300}) {
      for (const Depths& depth : rowsToTry) {
        for (const char* name : names) {
          HideRows rows = MakeRows(R, depth, [](int x) { return x & 0xFF; });
          RunNamed(name, rows);
          HideRows recording = MakeRows(R, depth, [](int x) { return x & 0xFF; });
          Bytes output;
          RunRecorded(name, recording, output);
        }
      }
    }
  }
  // THIMB-H on the deepest "INVERT" depth: separation 179, pairs xs - 89 and
  // xs + 90, and the hidden-surface test runs to t = 90 (zt -5.45 at t = 89),
  // so column 89 looks at -1, past the row. That look hides nothing: the row
  // is flat, so it equals THIMB.
  const Depths depth(250, -32767);
  const Bytes output = RunThimb("THIMB-H", depth);
  EXPECT_EQ(output, RunThimb("THIMB", depth));
  EXPECT_EQ(output, ResolveByGroups(250, ReferenceConstraints(depth, true)));
}

}  // namespace
