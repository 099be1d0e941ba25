// The palette graphics screen: a framebuffer of palette indices for the mode
// that is open, a drawing state and the drawing operations, all clipped to the
// screen. A presenter (window, terminal preview, or none in tests) shows it.
//
// Coordinates: (0, 0) top left, y down. A 16-colour screen keeps the low 4
// bits of every colour, a 256-colour screen the low 8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class GraphicsDriver { kSvga16, kSvga256, kTwk16, kTwk256 };

struct GraphicsModeInfo {
  int width;
  int height;
  int colours;  // 16 or 256
};

// The seven modes (0..6) of each driver.
GraphicsModeInfo ModeInfo(GraphicsDriver driver, int mode);

// The hardware class the detection reports (9 = VGA).
int DetectGraph();

// Registers a driver by name ("SVGA16", "SVGA256", "TWK16", "TWK256"); the
// driver is part of the program, nothing is loaded from disk.
void RegisterDriver(std::string_view name);

// Opens the screen: the mode's size and colours, every pixel 0, the drawing
// state reset, the mode's starting palette loaded into the DAC.
void InitGraph(GraphicsDriver driver, int mode);
// Closes the screen; the console is back in its text mode.
void CloseGraph();
bool GraphOpen();

int GetMaxX();
int GetMaxY();
int GetMaxColor();   // 15 or 255
int GetGraphMode();  // 0..6

void ClearDevice();
void PutPixel(int x, int y, int colour);  // off the screen: ignored
int GetPixel(int x, int y);               // off the screen: 0
// Puts `count` pixels of row y from x on (clipped); the fast path for rows.
void PutRow(int x, int y, const uint8_t* colours, int count);
// Copies row y (clipped) into `out`; 0 for pixels off the screen.
void GetRow(int x, int y, uint8_t* out, int count);

void SetColor(int colour);  // lines, outlines and text
int GetColor();
void SetFillColor(int colour);  // solid fill for bars, ellipses, pie slices

void Bar(int x1, int y1, int x2, int y2);   // both corners included, no outline
void Line(int x1, int y1, int x2, int y2);  // both ends included
void FillEllipse(int x, int y, int xRadius, int yRadius);
// Angles in degrees counter-clockwise from the positive x axis.
void PieSlice(int x, int y, int startAngle, int endAngle, int radius);

// Built-in 8x8 font, horizontal; each character 8m x 8m pixels. A
// magnification below 1 draws at 1.
void SetTextMagnification(int magnification);
// Centre/centre puts the text's middle on the point; otherwise its top-left.
void SetTextJustifyCentre(bool centre);
int TextWidth(std::string_view text);  // 8 x m x the number of characters
void OutTextXY(int x, int y, std::string_view text);

// What the user is told about the open screen wherever the picture is shown
// (the terminal beside a picture window, the terminal preview's caption, the
// window's title): the picture's name and what the keys do now, such as
// "palette keys ... live". Both are cleared when a screen opens or closes,
// and ignored while none is open.
void SetPictureName(std::string_view name);
void SetPictureKeys(std::string_view keys);
const std::string& PictureKeys();
// "NAME: keys", or the one of them that is set, or empty.
std::string PictureStatus();

// The framebuffer, for tests and presenters: width x height indices, row by
// row from the top. Empty while no screen is open.
const std::vector<uint8_t>& Framebuffer();

}  // namespace platform
