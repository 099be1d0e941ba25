#include "depthgen/generate_input.h"

#include <string_view>

#include "core/settings.h"
#include "depthgen/depth_generator.h"
#include "depthgen/depth_map_file.h"
#include "display/graphics_screen.h"
#include "display/palette_access.h"
#include "display/palette_effects.h"
#include "platform/console.h"
#include "platform/dos_file.h"
#include "platform/graphics.h"
#include "ui/console_helpers.h"
#include "ui/menu_support.h"

namespace {

constexpr std::string_view kDepthMapName = "MIRVAL.BMP";

}  // namespace

void DrawStandardInput() {
  const char sceneKey = ShowSceneMenu();
  HeightParameters parameters = AskHeightParameters();
  OpenGraphicsScreen(8, 800, 600);
  if (!Settings.GraphicsActive) return;
  platform::SetPictureName(kDepthMapName);
  ScaleHeightParameters(parameters, platform::GetMaxX());
  DrawScene(sceneKey, parameters);
}

void GenerateInputFile() {
  DrawStandardInput();
  if (!Settings.GraphicsActive) {
    platform::ClrScr();
    WriteColored("Must Use SVGA Modes to (G)enerate Input Files", kColorBlinkingLightRed);
    ReadKeyPress();
    return;
  }
  Settings.InputName = kDepthMapName;
  platform::DosFile file;
  file.Rewrite(Settings.InputName);
  // Headers, the screen palette as a provisional colour table (so that the
  // palette command O finds defined colours) and the rows, with the progress
  // marks up the left edge.
  WriteScreenAsDepthMap(file, true);
  DrawSavedNotice("File saved as MIRVAL.BMP");
  Beep();
  PaletteEffects(Settings.InputName, Settings.ColorMapName, Settings.ExecuteMode);
  // The palette the user left on the screen becomes the colour table.
  WritePaletteAsColorTable(file);
  file.Close();
  platform::CloseGraph();
}
