/*
 * Draws three depth-map scenes with the graphics layer's text, bar and ellipse calls rather than a
 * height formula per pixel. DrawMessage and DrawRandomDisks first call FillBackground and then
 * draw at levels taken from the height parameters, while DrawTestPattern ignores them.
 */
#include "depthgen/shape_scenes.h"

#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/random.h"

void DrawMessage(const HeightParameters& parameters) {
  const int32_t maxX = platform::GetMaxX();
  const int32_t maxY = platform::GetMaxY();
  platform::SetTextJustifyCentre(true);
  // Setting magnification 1 first makes TextWidth measure the prompt at unit size, so the next
  // line's quotient is the largest whole magnification that fits.
  platform::SetTextMagnification(1);
  // Integer division: if the padded prompt is 184 pixels wide at size 1, a 799 MaxX gives
  // magnification 4.
  platform::SetTextMagnification(maxX / platform::TextWidth(" Write a short Message "));
  platform::SetColor(100);
  platform::OutTextXY(maxX / 2, maxY / 2, "Write a short Message");

  std::string message = platform::ReadLn();
  if (message.empty()) message = "MIRVAL";

  platform::ClearDevice();
  FillBackground(parameters);
  platform::SetColor(RoundHalfEven(parameters.ObjectSize + parameters.BaseLevel));
  // A blank on each side leaves a margin of one character cell. A message too
  // long for magnification 1 gets 0, which the graphics layer draws at 1.
  platform::SetTextMagnification(1);
  platform::SetTextMagnification(maxX / platform::TextWidth(" " + message + " "));
  platform::OutTextXY(maxX / 2, maxY / 2, message);
}

void DrawTestPattern() {
  const int32_t cw = (platform::GetMaxX() + 1) / 16;
  const int32_t ch = (platform::GetMaxY() + 1) / 16;
  for (int32_t c = 0; c <= 15; ++c) {
    for (int32_t r = 0; r <= 15; ++r) {
      platform::SetFillColor(16 * r + c);
      platform::Bar(c * cw, r * ch, (c + 1) * cw, (r + 1) * ch);
    }
  }
}

void DrawRandomDisks(const HeightParameters& parameters) {
  FillBackground(parameters);
  const int32_t maxX = platform::GetMaxX();
  const int32_t maxY = platform::GetMaxY();
  // One disk per ten columns of MaxX, so 79 disks when MaxX is 799; a MaxX below 10 gives none.
  const int32_t N = maxX / 10;
  for (int32_t k = 1; k <= N; ++k) {
    const int32_t r = platform::Random(50);
    // With N = 79, disk 1 gets S/79 and disk 79 the full S, so later disks, drawn over earlier
    // ones, stand higher.
    const double h = static_cast<double>(k) / N * parameters.ObjectSize;
    const int32_t x = platform::Random(maxX);
    const int32_t y = platform::Random(maxY);
    const int level = RoundHalfEven(h + parameters.BaseLevel);
    platform::SetColor(level);
    platform::SetFillColor(level);
    platform::FillEllipse(x, y, r, r);
    if (KeyWaiting()) return;
  }
}
