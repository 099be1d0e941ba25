// The scene menu, the height dialog's integer and real rules, Auto Select and
// clipping, and the whole DrawStandardInput run through the mode dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "expected_height_fields.h"
#include "depthgen/depth_generator.h"
#include "depthgen/generate_input.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "scene_test_support.h"

namespace {

using platform::ConsoleScreen;

// ParseHeightLevel returns 0 both for a rejected answer and for a genuine 0, so the test cannot
// tell rejection from the default; each failure names the answer in quotes so leading blanks and
// tabs stay visible.
TEST(HeightDialogRules, IntegerRuleAcceptsOnlyAWholeNumberFrom0To255) {
  const struct {
    const char* answer;
    int level;
  } cases[] = {
      {"", 0},           {"7", 7},       {"   7", 7},  // leading blanks are skipped
      {"\t7", 7},        {"+12", 12},    {"255", 255}, {"0", 0},
      {"7x", 0},         {"7 ", 0},                      // nothing may follow the number
      {"300", 0},        {"256", 0},     {"-5", 0},    // out of range
      {"12.5", 0},       {"1e2", 0},                     // not whole numbers
      {"+", 0},          {"-", 0},       {"x7", 0},
      {"99999999999999999999", 0},                      // far out of range, no overflow
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseHeightLevel(c.answer), c.level) << '"' << c.answer << '"';
  }
}

// ParseObjectSize also folds every rejected answer into 0, which is the Auto Select value, so a
// bad answer behaves like Enter; "1e400" overflows a double and is refused rather than taken as
// infinity.
TEST(HeightDialogRules, RealRuleAcceptsFractionsAndExponents) {
  const struct {
    const char* answer;
    double size;
  } cases[] = {
      {"12.5", 12.5}, {"1e2", 100},  {"2.5E1", 25}, {"  3", 3},    {"255", 255}, {"0.25", 0.25},
      {"", 0},        {"0", 0},                                      // both mean Auto Select
      {"256", 0},     {"-1", 0},     {"1e400", 0},                   // out of range
      {"abc", 0},     {"12.5x", 0},  {"1e", 0},     {".", 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(ParseObjectSize(c.answer), c.size) << '"' << c.answer << '"';
  }
}

// The automatic size is maxX / 30; for explicit sizes the clip keeps Round(base + size) within
// 255, and the 11.5 and 10.5 cases show that Round sends halves to the even neighbour.
TEST(HeightDialogRules, AutoSelectAndClipping) {
  const double auto800 = 799 / 30.0;  // 26.633...
  const struct {
    int maxX;
    int base;
    double size;
    int expectedBase;
    double expectedSize;
    const char* why;
  } cases[] = {
      {799, 0, 0, 0, auto800, "Enter at every question"},
      {639, 0, 0, 0, 639 / 30.0, "21.3 on a 640-pixel screen"},
      {1023, 0, 0, 0, 1023 / 30.0, "34.1 on a 1024-pixel screen"},
      {799, 10, 0, 10, auto800 - 10, "the base is taken from the automatic size: 16.633"},
      {799, 30, 0, 30, auto800, "a base above the automatic size keeps the automatic size"},
      {799, 240, 0, 228, auto800, "clipped to 255 - Round(26.633)"},
      {799, 250, 0, 228, auto800, "clipped to 255 - Round(26.633)"},
      {799, 10, 255, 0, 255, "an explicit size of 255 leaves no room for a base"},
      {799, 200, 20, 200, 20, "base + size within 255: unchanged"},
      {799, 235, 20, 235, 20, "base + size exactly 255: unchanged"},
      {799, 250, 11.5, 243, 11.5, "Round(11.5) = 12; the top 254.5 rounds to 254"},
      {799, 250, 10.5, 244, 10.5, "Round(10.5) = 10 would leave the top at 255.5, index 256"},
  };
  // Each case starts from a fresh HeightParameters; the background 77 is a level no case uses, so
  // any write to it shows, and sizes are compared to 1e-12 because auto800 - 10 is computed here
  // by separate arithmetic.
  for (const auto& c : cases) {
    HeightParameters p;
    p.BackgroundLevel = 77;
    p.BaseLevel = static_cast<int16_t>(c.base);
    p.ObjectSize = c.size;
    ScaleHeightParameters(p, c.maxX);
    EXPECT_EQ(p.BaseLevel, c.expectedBase) << c.why;
    EXPECT_NEAR(p.ObjectSize, c.expectedSize, 1e-12) << c.why;
    EXPECT_EQ(p.BackgroundLevel, 77) << "the background is never adjusted";
  }
}

// Tests in this fixture queue their keys through StartHeadless; TearDown calls it again without
// keys so the next test starts from its own input.
class SceneDialogTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::StartHeadless(); }
};

// Screen rows are numbered from 1, so expected[i] is checked against row i + 1; an empty row 23
// shows the menu did not echo the typed key.
TEST_F(SceneDialogTest, SceneMenuShowsItsLinesAndReturnsTheKeyAsTyped) {
  platform::StartHeadless("t");
  EXPECT_EQ(ShowSceneMenu(), 't');
  const std::vector<std::string> expected = {
      "Select Input File",
      "-----------------",
      "(M)essage         (X) Test Pattern-256",
      "(T)orus",
      "(E)llipsoid       (*) Transparent Ellipsoid",
      "(P)yramid         (Q) Cross",
      "(C)one",
      "(S)piral",
      "(W)aves",
      "(R)ipple",
      "(D)isks-Random",
      "(Y)in-Yang        (G)rillWork",
      "",
      "The screen size that you select on the next menu will set the picture size",
      "High resolutions look much better, but take up much more memory space",
      "Use the 256 color mode if possible, 16 color picture may be distorted",
      "All pictures created this way will be saved as 256 color file MIRVAL.BMP",
      "Do not use (T)ext Display to create pics -- requires SVGA Graphics",
      "",
      "Make your own pictures by using Windows Paintbrush with MIRVAL.PAL colors,",
      "or any other palette based painting program -- Palette # = Height level",
      "Use pictures sizes equal to the display sizes of MIRVAL for best results",
  };
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ConsoleScreen().RowText(static_cast<int>(i) + 1), expected[i]);
  EXPECT_EQ(ConsoleScreen().RowText(23), "") << "the key is not echoed";
}

// "\x1b[A" is the escape sequence of the Up arrow; ShowSceneMenu must take all three codes as one
// key and return 0, leaving "5\r" as the first answer of the height dialog.
TEST_F(SceneDialogTest, AnArrowAtTheSceneMenuIsOneKeyAndNamesNoScene) {
  platform::StartHeadless("\x1b[A" "5\r\r\r");
  EXPECT_EQ(ShowSceneMenu(), 0);
  EXPECT_EQ(AskHeightParameters().BackgroundLevel, 5) << "the arrow's second code must not reach the dialog";
}

// All three prompts stay on one screen, each answer echoed after its prompt exactly as typed, even
// 12.5, which the integer rule then rejects as a base level.
TEST_F(SceneDialogTest, HeightDialogAsksThreeQuestionsOnOneScreen) {
  platform::StartHeadless("   7\r12.5\r1e2\r");
  const HeightParameters p = AskHeightParameters();
  EXPECT_EQ(p.BackgroundLevel, 7);
  EXPECT_EQ(p.BaseLevel, 0) << "12.5 is not a whole number";
  EXPECT_DOUBLE_EQ(p.ObjectSize, 100);
  const std::vector<std::string> expected = {
      "Select Height Parameters",
      "It is best to use Defaults<Enter> or small numbers",
      "",
      "Select BackGround HeightLevel (0..255)",
      "Default=0:    7",
      "",
      "Select Object Base HeightLevel (0..255)",
      "Large values may get clipped   Default=0: 12.5",
      "",
      "Select Maximum Object Size in HeightLevels (0..255)",
      "Default=Auto Select: 1e2",
      "",
  };
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ConsoleScreen().RowText(static_cast<int>(i) + 1), expected[i]);
}

// DrawStandardInput from the scene key to the drawn screen: Enter at the three
// questions, Enter twice in the mode dialog (800 x 600, 256 colours).
TEST_F(SceneDialogTest, KeyThatNamesNoSceneGivesTheEmptyPicture) {
  // "Z" names no scene, "7\r\r\r" answers the height dialog and "\r\r" takes the mode dialog's
  // defaults, 800 x 600 in 256 colours.
  platform::StartHeadless("Z" "7\r\r\r" "\r\r");
  DrawStandardInput();
  ASSERT_TRUE(Settings.GraphicsActive);
  EXPECT_EQ(platform::GetMaxX(), 799);
  EXPECT_EQ(platform::GetMaxY(), 599);
  const std::vector<uint8_t>& screen = platform::Framebuffer();
  EXPECT_TRUE(std::all_of(screen.begin(), screen.end(), [](uint8_t v) { return v == 0; }))
      << "not even the background level 7";
  // The test opened graphics through DrawStandardInput, so it closes the screen itself before the
  // next test.
  platform::CloseGraph();
}

TEST_F(SceneDialogTest, LowerCaseKeyDrawsTheSameSceneAfterScaling) {
  // t is the Torus; base 250 with Auto Select is clipped to 228 before drawing.
  platform::StartHeadless("t" "3\r250\r\r" "\r\r");
  DrawStandardInput();
  ASSERT_TRUE(Settings.GraphicsActive);
  HeightParameters scaled;
  scaled.BackgroundLevel = 3;
  scaled.BaseLevel = 228;
  // The size stays the automatic 799 / 30 because a base above it keeps the automatic size; the
  // reference field is built straight from these scaled values.
  scaled.ObjectSize = 799 / 30.0;
  EXPECT_TRUE(scene_testing::ScreenEquals(depthgen_testing::ExpectedHeightField('T', scaled)));
  platform::CloseGraph();
}

// "t" in the mode dialog chooses the text display, so nothing opens and graphics stay inactive.
TEST_F(SceneDialogTest, TextDisplayChoiceDrawsNothing) {
  platform::StartHeadless("T" "\r\r\r" "t");
  DrawStandardInput();
  EXPECT_FALSE(Settings.GraphicsActive);
  EXPECT_FALSE(platform::GraphOpen());
}

}  // namespace
