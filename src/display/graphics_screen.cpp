/*
 * Two text-screen dialogs choose how a picture is shown. The first reports the detected hardware
 * and picks text, 16-colour or 256-colour drivers. The second lists fourteen modes and picks one,
 * by default the last rule whose size contains the requested picture. OpenGraphicsScreen leaves
 * Settings.GraphicsActive true only when a graphics mode was chosen, and callers read it to choose
 * between the screen and their text fallback.
 */
#include "display/graphics_screen.h"

#include <array>

#include "core/settings.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/menu_support.h"

namespace {

constexpr int kColorYellow = 14;
constexpr int kColorLightGrey = 7;
// Compared with the DetectGraph result to print the hardware line; any other value only draws the
// warning.
constexpr int kVgaClass = 9;
constexpr int kMcgaClass = 2;

// Menu text only: entries 0..6 are the regular modes a..g and 7..13 the tweaked modes h..n, in the
// order the mode numbers are picked.
constexpr std::array<const char*, 14> kModeLines16 = {
    "(a)   320x200x16 EGA/VGA",   "(b)   640x200x16 EGA/VGA",    "(c)   640x350x16 EGA/VGA",
    "(d)   640x480x16 VGA",       "(e)   800x600x16 SVGA/VESA",  "(f)  1024x768x16 SVGA/VESA",
    "(g) 1280x1024x16 SVGA/VESA", "(h)   704x528x16",            "(i)   720x540x16",
    "(j)   736x552x16",           "(k)   752x564x16",            "(l)   768x576x16",
    "(m)   784x588x16",           "(n)   800x600x16",
};
constexpr std::array<const char*, 14> kModeLines256 = {
    "(a)   320x200x256 VGA",        "(b)   640x400x256 SVGA/VESA", "(c)   640x480x256 SVGA/VESA",
    "(d)   800x600x256 SVGA/VESA",  "(e)  1024x768x256 SVGA/VESA", "(f)   640x350x256 SVGA/VESA",
    "(g) 1280x1024x256 SVGA/VESA",  "(h)   320x400x256",           "(i)   320x480x256",
    "(j)   360x480x256",            "(k)   376x564x256",           "(l)   400x564x256",
    "(m)   400x600x256",            "(n)   320x240x256",
};

// A picture no larger than width x height in both directions may default to the mode of this
// letter.
struct DefaultRule {
  int32_t width;
  int32_t height;
  char letter;
};
constexpr std::array<DefaultRule, 7> kDefaults16 = {{
    {1280, 1024, 'g'}, {1024, 768, 'f'}, {800, 600, 'e'}, {640, 480, 'd'},
    {640, 350, 'c'}, {640, 200, 'b'}, {320, 200, 'a'},
}};
// The sizes fall in the same order as the 16-colour table, but 640x350 is letter f, so the letters
// do not follow the rule order.
constexpr std::array<DefaultRule, 7> kDefaults256 = {{
    {1280, 1024, 'g'}, {1024, 768, 'e'}, {800, 600, 'd'}, {640, 480, 'c'},
    {640, 400, 'b'}, {640, 350, 'f'}, {320, 200, 'a'},
}};

// Written on both screens, so that the requested size and colour count stay in view after the
// clear.
void WriteRequestLine(int32_t width, int32_t height, int bitsPerPixel) {
  platform::WriteLn("Best Display - Select as desired");
  platform::WriteLn(std::to_string(width) + "x" + std::to_string(height) + "x" + ColorText(bitsPerPixel));
}

}  // namespace

void RegisterVideoDrivers() {
  for (const char* name : {"SVGA256", "SVGA16", "TWK256", "TWK16"}) platform::RegisterDriver(name);
}

std::string ColorText(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: return "2";
    case 4: return "16";
    case 8: return "256";
    case 24: return "2^24";
    // Any other depth prints "0".
    default: return "0";
  }
}

// For 16 colours and 700x500, the 1280, 1024 and 800 rules hold and later ones fail on the width,
// so 'e'; a picture wider than 1280 keeps 'g'.
char DefaultModeLetter(bool sixteenColors, int32_t width, int32_t height) {
  char letter = 'g';
  // Every rule that holds replaces the default: the last one wins.
  for (const DefaultRule& rule : sixteenColors ? kDefaults16 : kDefaults256) {
    if (width <= rule.width && height <= rule.height) letter = rule.letter;
  }
  return letter;
}

void OpenGraphicsScreen(int bitsPerPixel, int32_t width, int32_t height) {
  // First screen: the hardware and the driver family.
  platform::ClrScr();
  const int hardware = platform::DetectGraph();
  platform::Write("Detected Hardware VidDriver: " + std::to_string(hardware));
  if (hardware == kVgaClass) {
    platform::WriteLn(" VGA - Should be OK");
  } else if (hardware == kMcgaClass) {
    platform::WriteLn(" MCGA - Should be OK");
  } else {
    platform::WriteLn(" Possible Incompatible Hardware");
    platform::TextColor(kColorYellow);
    platform::WriteLn("--* Use at own risk! *--");
    platform::TextColor(kColorLightGrey);
  }
  platform::WriteLn();
  WriteRequestLine(width, height, bitsPerPixel);
  platform::WriteLn();
  for (const char* line : {"Select Software VidDriver: ", "(T)     TextDisplay", "(1)     SVGA16", "(2)     SVGA256",
                           "(2)     SVGA2^24 GreyScale"}) {
    platform::WriteLn(line);
  }
  platform::WriteLn("<Enter> Default SVGA" + ColorText(bitsPerPixel));
  platform::Write(">");
  // Starting from the picture's depth, Enter or any unlisted key keeps it, so a 24-bit request
  // stays 24.
  int request = bitsPerPixel;
  // UpperKey lets lower-case letters work as well.
  const int driverKey = UpperKey(ReadKeyPress());
  // Esc chooses nothing, and is taken as T: no graphics screen and the 50-row
  // text mode, so that every caller takes its text fallback on a screen it
  // can draw on.
  if (driverKey == 'T' || driverKey == platform::kKeyEsc) request = 0;
  if (driverKey == '1') request = 4;
  if (driverKey == '2') request = 8;
  platform::WriteLn();
  platform::WriteLn();
  platform::ClrScr();
  WriteRequestLine(width, height, bitsPerPixel);

  // Second screen: the mode.
  Settings.GraphicsActive = false;
  if (request == 0) {
    platform::SetTextMode(50);
    return;
  }
  // Only a request of 4 takes the 16-colour lists; 1, 8 and 24 all take the 256-colour ones.
  const bool sixteen = request == 4;
  const auto& lines = sixteen ? kModeLines16 : kModeLines256;
  platform::WriteLn(sixteen ? "SVGA16 Video Drivers" : "SVGA256 Video Drivers");
  platform::WriteLn("---------------------------------");
  platform::WriteLn("Regular Modes");
  for (int i = 0; i < 7; ++i) platform::WriteLn(lines[i]);
  platform::WriteLn();
  platform::WriteLn("Tweaked Modes - Not Compatible with all cards");
  for (int i = 7; i < 14; ++i) platform::WriteLn(lines[i]);
  const char defaultLetter = DefaultModeLetter(sixteen, width, height);
  platform::WriteLn(std::string("<Enter> Default Mode (") + defaultLetter + ")");
  platform::Write(">");
  const int modeKey = UpperKey(ReadKeyPress());
  if (modeKey == platform::kKeyEsc) {
    // As T on the first screen: GraphicsActive stays false and the text
    // fallback gets the 50-row text mode.
    platform::SetTextMode(50);
    return;
  }
  platform::GraphicsDriver driver = sixteen ? platform::GraphicsDriver::kSvga16 : platform::GraphicsDriver::kSvga256;
  // Enter or any key outside A..N takes the default, for example 'e' giving mode 4 of the regular
  // driver.
  int mode = defaultLetter - 'a';
  if (modeKey >= 'A' && modeKey <= 'G') mode = modeKey - 'A';
  // H..N choose the tweaked driver, and its modes are numbered from 0 again.
  if (modeKey >= 'H' && modeKey <= 'N') {
    driver = sixteen ? platform::GraphicsDriver::kTwk16 : platform::GraphicsDriver::kTwk256;
    mode = modeKey - 'H';
  }
  Settings.GraphicsActive = true;
  platform::InitGraph(driver, mode);
}

void DrawSavedNotice(std::string_view notice) {
  const int maxX = platform::GetMaxX();
  platform::SetColor(100);
  platform::SetTextMagnification(1);
  // The magnification was reset to 1 on the line before, so TextWidth gives the unscaled width and
  // the notice is drawn as large as fits across the screen.
  platform::SetTextMagnification(maxX / platform::TextWidth(notice));
  platform::SetTextJustifyCentre(true);
  platform::OutTextXY(maxX / 2, 20, notice);
}
