/*
 * Tests of the dialog that asks which graphics screen to open. Each run starts the headless
 * platform with a key script and resets `Settings`, then calls `OpenGraphicsScreen` with a colour
 * depth in bits and a requested size. The tests then check four things: the screen the platform
 * reports open, the `GraphicsActive` flag, the text screen left after refusals, the two dialog
 * screens as a `Recorder` captured them at each key wait, and the starting palette.
 */
#include "display/graphics_screen.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "display_test_support.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace {

using testing_support::InstallRecorder;
using testing_support::Recorder;

// What the platform reports after the dialog: the size and colour count are maxima plus one, and
// `mode` is the graphics mode number.
struct Opened {
  int width;
  int height;
  int colours;
  int mode;
};

// Runs the dialog with a key script; the screen it opened (all 0 when none).
Opened RunDialog(const std::string& keys, int bits, int width, int height) {
  // The key script feeds every prompt of the dialog in order; resetting `Settings` stops one run's
  // `GraphicsActive` from reaching the next.
  platform::StartHeadless(keys);
  Settings = SettingsRecord{};
  OpenGraphicsScreen(bits, width, height);
  // When the dialog opened no graphics screen, every field is 0, so `Describe` gives "0x0x0 mode
  // 0".
  if (!platform::GraphOpen()) return {0, 0, 0, 0};
  return {platform::GetMaxX() + 1, platform::GetMaxY() + 1, platform::GetMaxColor() + 1, platform::GetGraphMode()};
}

// Formats a screen as, for example, "800x600x256 mode 3", the form of the expected strings in the
// cases.
std::string Describe(const Opened& o) {
  return std::to_string(o.width) + "x" + std::to_string(o.height) + "x" + std::to_string(o.colours) + " mode " +
         std::to_string(o.mode);
}

// Two Enters accept the suggested list and then its default mode, so each case shows which mode a
// request maps to. A request larger than every mode keeps the largest, g, and a negative size gets
// the smallest, a. Depths other than 4 bits use the 256-colour list.
TEST(OpenGraphicsScreen, EnterTwiceOpensTheDefaultModeOfTheList) {
  struct Case {
    int bits, width, height;
    const char* opened;
    const char* why;
  };
  const Case cases[] = {
      {8, 800, 600, "800x600x256 mode 3", "the exact size"},
      {4, 640, 480, "640x480x16 mode 3", "16-colour list"},
      {8, 640, 350, "640x350x256 mode 5", "f follows e in the 256-colour list"},
      {8, 320, 240, "640x350x256 mode 5", "row 6 holds, row 7 does not"},
      {8, 300, 380, "640x400x256 mode 1", "the height decides"},
      {8, 320, 200, "320x200x256 mode 0", "the smallest mode"},
      {8, 1024, 768, "1024x768x256 mode 4", "e in the 256-colour list"},
      {4, 1024, 768, "1024x768x16 mode 5", "f in the 16-colour list"},
      {4, 640, 200, "640x200x16 mode 1", "16 colours, 640x200"},
      {4, 700, 500, "800x600x16 mode 4", "too tall for 640x480"},
      {8, 1281, 10, "1280x1024x256 mode 6", "wider than any mode keeps g"},
      {8, 10, 1025, "1280x1024x256 mode 6", "taller than any mode keeps g"},
      {8, -5, -5, "320x200x256 mode 0", "a negative size passes every test"},
      {24, 100, 100, "320x200x256 mode 0", "24 bits use the 256-colour list"},
      {1, 640, 480, "640x480x256 mode 2", "2 colours use the 256-colour list"},
  };
  // Each case runs a fresh dialog, so no case depends on the screen of the one before.
  for (const Case& c : cases) {
    const Opened o = RunDialog("\r\r", c.bits, c.width, c.height);
    EXPECT_EQ(Describe(o), c.opened) << c.bits << " bits " << c.width << "x" << c.height << ": " << c.why;
    // The flag is set whenever a graphics screen was opened.
    EXPECT_TRUE(Settings.GraphicsActive) << c.why;
  }
}

// The first key chooses the list: 1 for 16 colours, 2 for 256, any other key keeps the requested
// depth. The second key chooses a mode letter, in either case, from a to n. A key that names no
// mode falls back to the default. Letters h to n are the tweaked modes.
TEST(OpenGraphicsScreen, KeysChooseTheListDriverAndMode) {
  struct Case {
    const char* keys;
    int bits;
    const char* opened;
    const char* why;
  };
  const Case cases[] = {
      {"1\r", 8, "800x600x16 mode 4", "1 turns a 256-colour request into the 16-colour list"},
      {"2\r", 4, "800x600x256 mode 3", "2 turns a 16-colour request into the 256-colour list"},
      {"x\r", 4, "800x600x16 mode 4", "another key keeps the request"},
      {"\ra", 8, "320x200x256 mode 0", "a"},
      {"\rG", 8, "1280x1024x256 mode 6", "an upper-case letter"},
      {"\rf", 8, "640x350x256 mode 5", "f is 640x350 in the 256-colour list"},
      {"\rh", 8, "320x400x256 mode 0", "h is the first tweaked mode"},
      {"\rn", 8, "320x240x256 mode 6", "n is the last tweaked mode"},
      {"1k", 8, "752x564x16 mode 3", "a tweaked 16-colour mode"},
      {"\rz", 8, "800x600x256 mode 3", "a key that names no mode takes the default"},
      {"\r\x1b[A", 8, "800x600x256 mode 3", "an arrow names no mode"},
      {"\x1b[Ab", 8, "640x400x256 mode 1", "an arrow at the first prompt is read whole"},
  };
  for (const Case& c : cases) {
    // Every case asks for 800x600, so the default is e: mode 3 in the 256-colour list and mode 4
    // in the 16-colour list.
    const Opened o = RunDialog(c.keys, c.bits, 800, 600);
    EXPECT_EQ(Describe(o), c.opened) << c.why;
  }
}

// T in either case, or Esc at either prompt, opens no screen. Each of these clears a stale
// `GraphicsActive`, leaves a blank 50-row text screen, and reads the whole script.
TEST(OpenGraphicsScreen, TextDisplayAndEscOpenNoScreenAndLeaveFiftyRows) {
  for (const char* keys : {"T", "t", "\x1b", "\r\x1b", "1\x1b"}) {
    platform::StartHeadless(keys);
    Settings = SettingsRecord{};
    Settings.GraphicsActive = true;  // left over from an earlier screen
    OpenGraphicsScreen(8, 800, 600);
    EXPECT_FALSE(platform::GraphOpen()) << keys;
    EXPECT_FALSE(Settings.GraphicsActive) << keys;
    EXPECT_EQ(platform::ConsoleScreen().Rows(), 50) << keys;
    EXPECT_EQ(platform::ConsoleScreen().RowText(1), "") << keys;
    EXPECT_TRUE(platform::InputExhausted()) << keys << ": no key is left unread";
  }
}

// The recorder keeps the screen rows at each wait for a key; the script "1\r" gives exactly two
// waits.
TEST(OpenGraphicsScreen, BothScreensReadAsTheyArePrinted) {
  platform::StartHeadless("1\r");
  Recorder& recorder = InstallRecorder();
  Settings = SettingsRecord{};
  OpenGraphicsScreen(8, 800, 600);
  ASSERT_EQ(recorder.waits.size(), 2u);

  const std::vector<std::string> first = {
      "Detected Hardware VidDriver: 9 VGA - Should be OK",
      "",
      "Best Display - Select as desired",
      "800x600x256",
      "",
      "Select Software VidDriver:",
      "(T)     TextDisplay",
      "(1)     SVGA16",
      "(2)     SVGA256",
      "(2)     SVGA2^24 GreyScale",
      "<Enter> Default SVGA256",
      ">",
  };
  // Key 1 shows the 16-colour list, while the request line keeps "x256".
  const std::vector<std::string> second = {
      "Best Display - Select as desired",
      "800x600x256",
      "SVGA16 Video Drivers",
      "---------------------------------",
      "Regular Modes",
      "(a)   320x200x16 EGA/VGA",
      "(b)   640x200x16 EGA/VGA",
      "(c)   640x350x16 EGA/VGA",
      "(d)   640x480x16 VGA",
      "(e)   800x600x16 SVGA/VESA",
      "(f)  1024x768x16 SVGA/VESA",
      "(g) 1280x1024x16 SVGA/VESA",
      "",
      "Tweaked Modes - Not Compatible with all cards",
      "(h)   704x528x16",
      "(i)   720x540x16",
      "(j)   736x552x16",
      "(k)   752x564x16",
      "(l)   768x576x16",
      "(m)   784x588x16",
      "(n)   800x600x16",
      "<Enter> Default Mode (e)",
      ">",
  };
  // Rows are compared one by one, so a failure names the first row that differs.
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(recorder.waits[0].rows[i], first[i]) << "row " << i + 1;
  // The row after the last expected one must be empty, so the dialog prints nothing beyond it.
  EXPECT_EQ(recorder.waits[0].rows[first.size()], "");
  for (size_t i = 0; i < second.size(); ++i) EXPECT_EQ(recorder.waits[1].rows[i], second[i]) << "row " << i + 1;
  EXPECT_EQ(recorder.waits[1].rows[second.size()], "");
}

// The request line shows the colour count as 2 to the power of the bits, with 24 bits written as
// 2^24 and 16 bits as 0. Only 4 bits selects the 16-colour heading. A 50x60 request makes (a) the
// default mode.
TEST(OpenGraphicsScreen, TheListAndColourTextFollowTheRequest) {
  struct Case {
    int bits;
    const char* requestLine;
    const char* enterLine;
    const char* heading;
    const char* firstMode;
  };
  const Case cases[] = {
      {1, "50x60x2", "<Enter> Default SVGA2", "SVGA256 Video Drivers", "(a)   320x200x256 VGA"},
      {4, "50x60x16", "<Enter> Default SVGA16", "SVGA16 Video Drivers", "(a)   320x200x16 EGA/VGA"},
      {24, "50x60x2^24", "<Enter> Default SVGA2^24", "SVGA256 Video Drivers", "(a)   320x200x256 VGA"},
      {16, "50x60x0", "<Enter> Default SVGA0", "SVGA256 Video Drivers", "(a)   320x200x256 VGA"},
  };
  for (const Case& c : cases) {
    platform::StartHeadless("\r\r");
    Recorder& recorder = InstallRecorder();
    Settings = SettingsRecord{};
    OpenGraphicsScreen(c.bits, 50, 60);
    ASSERT_EQ(recorder.waits.size(), 2u);
    EXPECT_EQ(recorder.waits[0].rows[3], c.requestLine) << c.bits;
    EXPECT_EQ(recorder.waits[0].rows[10], c.enterLine) << c.bits;
    EXPECT_EQ(recorder.waits[1].rows[1], c.requestLine) << c.bits;
    EXPECT_EQ(recorder.waits[1].rows[2], c.heading) << c.bits;
    EXPECT_EQ(recorder.waits[1].rows[5], c.firstMode) << c.bits;
    EXPECT_EQ(recorder.waits[1].rows[21], "<Enter> Default Mode (a)") << c.bits;
  }
}

// Mode a of each list starts with that list's own palette: 256-colour after "\ra", 16-colour after
// "1a".
TEST(OpenGraphicsScreen, EachModeOpensWithItsStartingPalette) {
  RunDialog("\ra", 8, 320, 200);
  platform::DacRegisters dac = testing_support::CurrentDac();
  EXPECT_EQ(dac, platform::StartingPalette256());
  RunDialog("1a", 8, 320, 200);
  dac = testing_support::CurrentDac();
  EXPECT_EQ(dac, platform::StartingPalette16());
}

}  // namespace
