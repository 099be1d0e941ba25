/*
 * Gathers the user's scene choice and height answers, adjusts those answers for the open screen,
 * and draws the chosen depth-map scene with the palette index at each pixel as its height.
 * ShowSceneMenu and AskHeightParameters read the input. ScaleHeightParameters adjusts the
 * parameters in place before they reach the drawers. DrawScene sends height-field keys to their
 * own module and the remaining keys to single drawing routines. Malformed or out-of-range answers
 * become 0.
 */
#include "depthgen/depth_generator.h"

#include <cmath>
#include <string>

#include "depthgen/height_field_scenes.h"
#include "depthgen/shape_scenes.h"
#include "depthgen/traced_scenes.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/menu_support.h"
#include "ui/read_number.h"

namespace {

// The top palette index. It bounds every parsed answer and the top of a clipped object.
constexpr int kHighestLevel = 255;

std::string_view SkipLeadingBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

}  // namespace

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

void ScaleHeightParameters(HeightParameters& p, int maxX) {
  // On a screen with maxX 639 this is 21.3. With base 5, Auto Select gives a size of 16.3; with
  // base 30 it gives -8.7, which the next step replaces by 21.3.
  const double autoSize = maxX / 30.0;
  if (p.ObjectSize == 0) p.ObjectSize = autoSize - p.BaseLevel;
  // Only after Auto Select, when the base is above the automatic size.
  if (p.ObjectSize < 0) p.ObjectSize = autoSize;
  // Clipping example: base 240 and size 21.3 exceed 233.7, so the base becomes 255 - 21 = 234, and
  // 234 + 21.3 rounds to 255. A size of 20.5 rounds to 20, giving base 235 and a top of 255.5, so
  // the base drops to 234.
  if (p.BaseLevel > kHighestLevel - p.ObjectSize) {
    p.BaseLevel = static_cast<int16_t>(kHighestLevel - RoundHalfEven(p.ObjectSize));
    // A size of k + 0.5 with k even rounds down, which leaves the top at
    // exactly 255.5; its Round, 256, would be stored as index 0.
    if (RoundHalfEven(p.BaseLevel + p.ObjectSize) > kHighestLevel) --p.BaseLevel;
  }
}

// Examples: "  +7" gives 7, "12a" gives 0, and "-0" gives 0. Returning as soon as the value passes
// 255 keeps the int from overflowing on a long string of digits.
int16_t ParseHeightLevel(std::string_view answer) {
  std::string_view text = SkipLeadingBlanks(answer);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    if (value > kHighestLevel) return 0;  // out of range, however many digits follow
  }
  return negative ? 0 : static_cast<int16_t>(value);  // a negative is out of range, and -0 is 0
}

double ParseObjectSize(std::string_view answer) {
  const auto value = ParseDecimalReal(std::string(SkipLeadingBlanks(answer)));
  // A missing, negative or over-255 size gives 0, which ScaleHeightParameters treats as Auto
  // Select.
  if (!value || *value < 0 || *value > kHighestLevel) return 0;
  return *value;
}

char ShowSceneMenu() {
  platform::ClrScr();
  for (const char* line : {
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
       }) {
    platform::WriteLn(line);
  }
  // A cursor or function key is read whole, so that its second code does not
  // reach the dialog, and names no scene.
  const int key = ReadKeyPress();
  return key >= kExtendedKeyBase ? 0 : static_cast<char>(key);
}

HeightParameters AskHeightParameters() {
  HeightParameters p;
  platform::ClrScr();
  platform::WriteLn("Select Height Parameters");
  platform::WriteLn("It is best to use Defaults<Enter> or small numbers");
  platform::WriteLn();
  platform::WriteLn("Select BackGround HeightLevel (0..255)");
  platform::Write("Default=0: ");
  p.BackgroundLevel = ParseHeightLevel(platform::ReadLn());
  platform::WriteLn();
  platform::WriteLn("Select Object Base HeightLevel (0..255)");
  platform::Write("Large values may get clipped   Default=0: ");
  p.BaseLevel = ParseHeightLevel(platform::ReadLn());
  platform::WriteLn();
  platform::WriteLn("Select Maximum Object Size in HeightLevels (0..255)");
  platform::Write("Default=Auto Select: ");
  p.ObjectSize = ParseObjectSize(platform::ReadLn());
  return p;
}

// Integer division: a maxX of 639 gives 319.
int32_t CentreX() { return platform::GetMaxX() / 2; }
int32_t CentreY() { return platform::GetMaxY() / 2; }

void FillBackground(const HeightParameters& parameters) {
  platform::SetColor(parameters.BackgroundLevel);
  platform::SetFillColor(parameters.BackgroundLevel);
  platform::Bar(0, 0, platform::GetMaxX(), platform::GetMaxY());
}

bool KeyWaiting() { return platform::KeyPressed(); }

void DrawScene(char sceneKey, const HeightParameters& parameters) {
  // The cast to unsigned char keeps a negative char value out of UpperKey. Height-field scenes are
  // tested first, so a key they claim never reaches the switch below.
  const char key = static_cast<char>(UpperKey(static_cast<unsigned char>(sceneKey)));
  if (IsHeightFieldScene(key)) {
    DrawHeightFieldScene(key, parameters);
    return;
  }
  switch (key) {
    case 'M': DrawMessage(parameters); break;
    case 'X': DrawTestPattern(); break;
    case 'D': DrawRandomDisks(parameters); break;
    case 'G': DrawGrillWork(parameters); break;
    case 'Y': DrawYinYang(parameters); break;
    case 'S': DrawSpiral(parameters); break;
    default: break;  // no scene: the screen keeps index 0 everywhere
  }
}
