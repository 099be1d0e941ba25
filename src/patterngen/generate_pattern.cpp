#include "patterngen/generate_pattern.h"

#include <string>

#include "core/settings.h"
#include "display/graphics_screen.h"
#include "display/palette_access.h"
#include "display/palette_effects.h"
#include "patterngen/pattern_files.h"
#include "patterngen/pattern_styles.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/graphics.h"
#include "ui/console_helpers.h"
#include "ui/menu_support.h"
#include "ui/read_number.h"

namespace {

constexpr int kMinimumWidth = 30;
constexpr int kMaximumWidth = 1200;
constexpr int kMinimumHeight = 1;
constexpr int kMaximumHeight = 1024;
constexpr int kStartingSize = 100;
constexpr int kDefaultCount = 30;

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

// One key press, upper-cased; a cursor or function key gives 0, which names
// no style.
char ReadStyleKey() {
  const int key = UpperKey(ReadKeyPress());
  return key >= kExtendedKeyBase ? 0 : static_cast<char>(key);
}

// What the count of each style counts; nullptr for the styles without one.
const char* CountedThing(char style) {
  switch (style) {
    case 'C': return "# of Circles";
    case 'M': return "# of Marbles";
    case 'S': return "# of Sticks";
    case 'B': return "# of Boxes";
    case 'L': return "# of Line Segments";
    case 'P': return "% to Pepper";
    default: return nullptr;
  }
}

}  // namespace

int AskCount(std::string_view what) {
  platform::Write("Enter " + std::string(what) + " (1-100):");
  const auto count = ReadInteger16();
  if (!count || *count < 1 || *count > 100) return kDefaultCount;
  return *count;
}

void GeneratePattern() {
  platform::ClrScr();
  int32_t W = kStartingSize;
  int32_t H = kStartingSize;
  Settings.PatternWidth = kStartingSize;
  Settings.RepeatScale = kStartingSize;

  platform::WriteLn("Select Width (Usually ScreenWidth/10 pixels)");
  if (const auto width = ReadInteger32()) W = *width;
  W = Clamp(W, kMinimumWidth, kMaximumWidth);
  Settings.PatternWidth = static_cast<int16_t>(W);
  Settings.RepeatScale = static_cast<int16_t>(W);

  platform::WriteLn("Select Height (Usually ScreenHeight pixels)");
  if (const auto height = ReadInteger32()) H = *height;
  H = Clamp(H, kMinimumHeight, kMaximumHeight);

  for (const char* line : {"Select Pattern Type", "-------------------", "(C)ircles", "(M)arbles",
                           "(V)ertical Lines -- Hard to \"see\" but good for Algorithm testing",
                           "(P)eppered -- 100% = SIRD", "(S)ticks", "(B)oxes", "(L)ine Connected", "(W)aves"}) {
    platform::WriteLn(line);
  }
  const char style = ReadStyleKey();
  platform::WriteLn();
  int N = kDefaultCount;
  if (const char* thing = CountedThing(style)) N = AskCount(thing);

  OpenGraphicsScreen(8, W, H);
  if (!Settings.GraphicsActive) {
    platform::ClrScr();
    WriteColored("Must Use SVGA Modes to (G)enerate Pattern Files", kColorBlinkingLightRed);
    ReadKeyPress();
    return;
  }

  Settings.PatternName = "PTMIRVAL.BMP";
  platform::SetPictureName(Settings.PatternName);
  platform::DosFile file;
  file.Rewrite(Settings.PatternName);
  DrawPatternStyle(style, W, H, N);
  // Headers, the screen palette as a provisional colour table (so that the
  // palette command O finds defined colours), the padded rows and the real
  // file length in bfSize.
  WriteScreenAsPattern(file, W, H);
  DrawSavedNotice("File saved as PTMIRVAL.BMP");
  Beep();
  PaletteEffects(Settings.PatternName, Settings.ColorMapName, Settings.ExecuteMode);
  // The palette the user left on the screen becomes the colour table.
  WritePaletteAsColorTable(file);
  file.Close();
  platform::CloseGraph();
}
