// Makes the sample files the program starts with, using the program's own
// generators on an in-memory screen with fixed seeds, so that every build
// writes the same bytes:
//   TORUS.BMP  the Torus scene on an 800 x 600 screen, default heights
//   PT1.BMP    a 100 x 100 marbles pattern
//   MIR1.MAP   a smooth Randomized palette
// Usage: make_samples <output directory>
#include <cstdio>
#include <string>

#include "colormap/colormap_file.h"
#include "depthgen/depth_map_file.h"
#include "depthgen/depth_generator.h"
#include "display/palette_access.h"
#include "display/palette_effects.h"
#include "patterngen/pattern_files.h"
#include "patterngen/pattern_styles.h"
#include "platform/dos_file.h"
#include "platform/graphics.h"
#include "platform/platform.h"
#include "platform/random.h"

namespace {

void MakeTorus(const std::string& path) {
  platform::InitGraph(platform::GraphicsDriver::kSvga256, 3);  // 800 x 600
  HeightParameters parameters;  // Enter at all three questions
  ScaleHeightParameters(parameters, platform::GetMaxX());
  DrawScene('T', parameters);
  platform::DosFile file;
  file.Rewrite(path);
  WriteScreenAsDepthMap(file, false);
  file.Close();
  platform::CloseGraph();
}

void MakePattern(const std::string& path) {
  constexpr int kWidth = 100;
  constexpr int kHeight = 100;
  platform::RandSeed(1995);
  platform::InitGraph(platform::GraphicsDriver::kSvga256, 0);  // 320 x 200 holds it
  DrawPatternStyle('M', kWidth, kHeight, 100);
  platform::DosFile file;
  file.Rewrite(path);
  WriteScreenAsPattern(file, kWidth, kHeight);
  file.Close();
  platform::CloseGraph();
}

void MakeColorMap(const std::string& path) {
  platform::RandSeed(30);
  WriteColorMapFile(path, RandomizedPalette(3));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples <output directory>\n");
    return 2;
  }
  const std::string directory = argv[1];
  try {
    platform::StartHeadless();
    MakeTorus(directory + "/TORUS.BMP");
    MakePattern(directory + "/PT1.BMP");
    MakeColorMap(directory + "/MIR1.MAP");
  } catch (const platform::RuntimeError& error) {
    std::fprintf(stderr, "make_samples: runtime error %d at %s\n", error.code, error.place.c_str());
    return 1;
  }
  return 0;
}
