// The one record of run-time settings, alive for the whole run. Every part of
// the program reads and assigns its fields directly.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct SettingsRecord {
  std::string InputName = "TORUS.BMP";    // depth map to hide
  std::string PatternName = "PT1.BMP";    // pattern picture
  std::string OutputName = "HIDDEN.BMP";  // stereogram to write ("NUL": none)
  std::string ColorMapName = "MIR1.MAP";  // colour map of batch runs and key M
  std::string ExecuteMode = "MENU";       // "MENU" or "BATCH"
  std::string Algorithm = "LTR";
  std::string ViewStyle = "NORMAL";       // "NORMAL" or "INVERT"
  double ZScale = 1.0;                    // pixel value to depth multiplier
  int16_t PatternWidth = 0;               // biWidth of the pattern, 0 if not a BMP
  int16_t RepeatScale = 0;                // repeat distance of the pattern
  bool BeepToggle = true;
  bool GraphicsActive = false;            // a graphics screen was chosen
  bool DisplayFromHiding = false;         // the hiding shows its depth map
  bool QuitRequested = false;
};

extern SettingsRecord Settings;

// Text settings hold at most 255 characters, as typed lines do.
constexpr size_t kMaxTextLength = 255;
std::string LimitText(std::string_view text);

// Upper-cases the letters a to z.
std::string UpperCase(std::string_view text);

// The file name that means "no file is set", compared exactly.
inline constexpr std::string_view kNoFile = "NUL";
