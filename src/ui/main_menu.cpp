#include "ui/main_menu.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "bmp/bmp_file.h"
#include "colormap/colormap_generator.h"
#include "colormap/file_report.h"
#include "core/settings.h"
#include "depthgen/generate_input.h"
#include "display/file_display.h"
#include "engine/hide_image.h"
#include "patterngen/generate_pattern.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/console_helpers.h"
#include "ui/file_chooser.h"
#include "ui/menu_support.h"
#include "ui/settings_dialogs.h"

namespace {

constexpr int kRightColumn = 42;        // rows 19 to 23 have a right part
constexpr size_t kLeftPartEnd = 40;     // the left values end before it
constexpr size_t kRightPartEnd = 79;    // column 80 would wrap the cursor past the row end
constexpr int32_t kLowSpaceKilobytes = 1000;

const char* const kMenuRows[] = {
    "FILE OPTIONS                     PALETTE OPTIONS (when image displayed/hidden)",
    "(C)hange File Settings           *(W)hat-Height Analyze",
    "(D)isplay File on Screen         *(S)himmer  *(C)olor-Cycle",
    "(I)nfo about File                *These use Up/Down Arrows",
    "(G)enerate Standard Files        (0..8) Randomized",
    "(Q)uit Program                   (M)ap File Colors",
    "(?) Help                         (O)riginal File Colors ",
    "                                 (R)eds (G)reens (B)lues",
    "                                 (H)eight-GrayScale (V)aried",
    "                                 (I)nverse current palette",
};

bool IsNul(const std::string& name) { return name == kNoFile; }

// "NUL", or a name with no file behind it: an output not made yet, a file
// deleted since it was chosen. Opening it would end the whole session with a
// runtime error; the menu reports it as missing instead.
bool NamesNoFile(const std::string& name) {
  if (IsNul(name)) return true;
  const std::string path = platform::ResolveExistingPath(name);
  std::error_code error;
  return path.empty() || !std::filesystem::is_regular_file(path, error);
}

// "Input: " and the name in yellow, with its note behind it when it is "NUL".
void WriteFileSetting(std::string_view label, const std::string& name, std::string_view nulNote,
                      int nulNoteColor) {
  platform::Write(label);
  WriteColored(FitText(name, kLeftPartEnd - label.size()), kColorYellow);
  if (IsNul(name)) WriteColored(nulNote, nulNoteColor);
}

// The right part of a settings row, from column 42, then the line end.
void WriteOption(int row, std::string_view label, const std::string& value) {
  platform::GotoXY(kRightColumn, row);
  platform::Write(label);
  WriteColored(FitText(value, kRightPartEnd - (kRightColumn - 1) - label.size()), kColorYellow);
  platform::WriteLn();
}

void Hide() {
  if (NamesNoFile(Settings.InputName) || NamesNoFile(Settings.PatternName)) {
    ReportMissingFile("Necessary");
    return;
  }
  // The pipeline refuses before it asks for a screen; the refusal goes on a
  // line of its own below what the menu shows. Its other outcomes need
  // nothing more here.
  const HideResult result = HideImage(Settings.InputName, Settings.PatternName, Settings.OutputName);
  if (result.outcome != HideOutcome::kRefused) return;
  if (platform::WhereX() != 1) platform::WriteLn();
  WriteColored(FitText(result.refusal, platform::kConsoleColumns - 1), kColorBlinkingLightRed);
  ReadKeyPress();
}

// Runs `action` when `name` names a file, else says which file is missing.
template <typename Action>
void WithFile(const std::string& name, const char* what, Action action) {
  if (NamesNoFile(name)) {
    ReportMissingFile(what);
  } else {
    action();
  }
}

void ShowPictureAndClose(const std::string& name) {
  ShowPictureFile(name, Settings.ColorMapName, Settings.ExecuteMode);
  if (platform::GraphOpen()) platform::CloseGraph();
  Settings.GraphicsActive = false;
}

void ChangeFileSetting(int kind) {
  switch (kind) {
    case 'I':
      Settings.InputName = ChooseFile("*.BMP");
      break;
    case 'P':
      Settings.PatternName = ChooseFile("PT*.BMP");
      CheckPatternFile(Settings.PatternName);
      break;
    case 'O':
      Settings.OutputName = ChooseOutputName(Settings.OutputName);
      break;
    case 'C':
      Settings.ColorMapName = ChooseFile("*.MAP");
      break;
  }
}

void DisplayFile(int kind) {
  switch (kind) {
    case 'I':
      WithFile(Settings.InputName, "Input", [] { ShowPictureAndClose(Settings.InputName); });
      break;
    case 'P':
      WithFile(Settings.PatternName, "Pattern", [] { ShowPictureAndClose(Settings.PatternName); });
      break;
    case 'O':
      WithFile(Settings.OutputName, "Output", [] { ShowPictureAndClose(Settings.OutputName); });
      break;
    case 'C':
      WithFile(Settings.ColorMapName, "Color Map", [] {
        ShowColorMap(Settings.ColorMapName);
      });
      break;
  }
}

void ReportFile(int kind) {
  switch (kind) {
    case 'I':
      WithFile(Settings.InputName, "Input", [] { ReportBmpFile(Settings.InputName); });
      break;
    case 'P':
      WithFile(Settings.PatternName, "Pattern", [] { ReportBmpFile(Settings.PatternName); });
      break;
    case 'O':
      WithFile(Settings.OutputName, "Output", [] { ReportBmpFile(Settings.OutputName); });
      break;
    case 'C':
      WithFile(Settings.ColorMapName, "Color Map", [] { ReportColorMap(Settings.ColorMapName); });
      break;
  }
}

void GenerateFile(int kind) {
  switch (kind) {
    case 'I':
      GenerateInputFile();
      break;
    case 'P':
      GeneratePattern();
      break;
    case 'O':
      Hide();
      break;
    case 'C':
      GenerateColorMap();
      break;
  }
}

// C, D, I and G: a heading, the file kind, then the command for that kind.
void FileCommand(const char* heading, void (*command)(int kind)) {
  platform::ClrScr();
  platform::WriteLn(heading);
  platform::WriteLn();
  const int kind = SelectFileKind();
  if (kind == 'Q' || kind == platform::kKeyEsc) return;
  command(kind);
}

void RunCommand(int key) {
  switch (key) {
    case 'H':
      Hide();
      break;
    case 'C':
      FileCommand("Change File Setting:", ChangeFileSetting);
      break;
    case 'D':
      FileCommand("Display File On-Screen:", DisplayFile);
      break;
    case 'I':
      FileCommand("Information about File:", ReportFile);
      break;
    case 'G':
      FileCommand("Generate Standard Files:", GenerateFile);
      break;
    case 'Q':
      Settings.QuitRequested = true;
      break;
    case 'Z':
      Settings.ZScale = ChooseZScale(Settings.ZScale);
      break;
    case 'R':
      Settings.RepeatScale = ChooseRepeatScale(Settings.RepeatScale, Settings.PatternWidth);
      break;
    case 'A':
      Settings.Algorithm = ChooseAlgorithm(Settings.Algorithm);
      break;
    case 'V':
      Settings.ViewStyle = ChooseViewStyle(Settings.ViewStyle);
      break;
    case 'B':
      Settings.BeepToggle = !Settings.BeepToggle;
      break;
    case '?':
      ShowHelp();
      ReadKeyPress();
      break;
    default:
      break;  // the next pass draws the menu again
  }
}

}  // namespace

int32_t FreeKilobytes(int64_t freeDiskBytes) {
  const int64_t kilobytes = freeDiskBytes / 1024;  // toward zero: -1 gives 0
  return static_cast<int32_t>(std::clamp<int64_t>(kilobytes, INT32_MIN, INT32_MAX));
}

void DrawMainMenu(int64_t freeDiskBytes) {
  platform::ClrScr();
  ShowBanner();
  platform::WriteLn("See the file MIRVAL.DOC for more information");
  platform::WriteLn();
  WriteColored("(H)", kColorLightMagenta);
  platform::WriteLn("ide: Input w/ Pattern --> Output");
  platform::WriteLn();
  for (const char* row : kMenuRows) platform::WriteLn(row);
  platform::WriteLn();

  platform::Write("CURRENT FILE SETTINGS & HIDING OPTIONS");
  WriteOption(19, "(B)eep Toggle: ", Settings.BeepToggle ? "ON" : "OFF");
  WriteFileSetting("Input: ", Settings.InputName, "-->Need to Generate/Change", kColorLightRed);
  WriteOption(20, "(Z)-Scale Multiplier: ", FormatZScale(Settings.ZScale));
  WriteFileSetting("Pattern: ", Settings.PatternName, "-->Need to Generate/Change", kColorLightRed);
  WriteOption(21, "(R)epeat Scale: ", std::to_string(Settings.RepeatScale));
  WriteFileSetting("Output: ", Settings.OutputName, "-->Will Not Create", kColorLightGreen);
  WriteOption(22, "(A)lgo/Symmetry: ", Settings.Algorithm);
  WriteFileSetting("Color Map: ", Settings.ColorMapName, "-->Need to Generate/Change", kColorLightRed);
  WriteOption(23, "(V)iew Style: ", Settings.ViewStyle);

  const int32_t kilobytes = FreeKilobytes(freeDiskBytes);
  platform::Write("Free Disk Space: ");
  WriteColored(std::to_string(kilobytes), kColorYellow);
  platform::Write(" KB ");
  if (kilobytes < kLowSpaceKilobytes) {
    WriteColored("-- <1MB You may need more space", kColorLightRed);
  } else {
    platform::Write("-- Sufficient for creating up to 1024x768 images");
  }
  platform::WriteLn();
}

void MainMenu() {
  platform::SetBreakCheck(false);
  // The 80x25 text mode ends whatever a command left: a graphics screen, the
  // 50-row text display.
  if (platform::GraphOpen()) platform::CloseGraph();
  Settings.GraphicsActive = false;
  platform::TextColor(kColorWhite);
  platform::SetTextMode(25);
  DrawMainMenu(platform::DiskFree());
  const int key = ReadKeyPress();
  // Ctrl-C and Esc quit; they are tested before the key is upper-cased.
  if (key == platform::kKeyCtrlC || key == platform::kKeyEsc) {
    Settings.QuitRequested = true;
  } else {
    RunCommand(UpperKey(key));
  }
  platform::SetBreakCheck(true);
}

int SelectFileKind() {
  for (const char* line : {"Select a file:", "--------------", "(I)nput", "(P)attern", "(O)utput", "(C)olor Map"}) {
    platform::WriteLn(line);
  }
  while (true) {
    const int key = UpperKey(ReadKeyPress());
    if (key == 'I' || key == 'P' || key == 'O' || key == 'C' || key == 'Q' || key == platform::kKeyEsc) return key;
  }
}

void ReportMissingFile(const std::string& what) {
  WriteColored(what + " File Missing -- Check CURRENT FILE SETTINGS", kColorBlinkingLightRed);
  ReadKeyPress();
}
