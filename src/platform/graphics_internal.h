// What the platform layer itself needs of the graphics screen and the DAC:
// the seam a picture presenter plugs into, the 16-colour register mapping it
// shows pixels through, and the reset of the headless start-up.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dac.h"
#include "platform/graphics.h"

namespace platform {

// Shows the graphics screen (a window, a terminal preview). It is told what
// changed and reads the content itself: Framebuffer(), DacContents() and
// DisplayRegister(). Notifications are cheap and coarse: one per drawing
// operation (a row put, a bar, a whole text), one per palette block write.
class PicturePresenter {
 public:
  virtual ~PicturePresenter() = default;
  // A screen of width x height pixels with 16 or 256 colours is open; its
  // framebuffer is all 0 and the DAC holds the mode's starting palette.
  // Replacing an open screen sends Closed first.
  virtual void Opened(int width, int height, int colours) = 0;
  // The screen is gone (the framebuffer is empty).
  virtual void Closed() = 0;
  // The pixels x0..x1, y0..y1 (inclusive, all on the screen) may have changed.
  virtual void PixelsChanged(int x0, int y0, int x1, int y1) = 0;
  // Some DAC registers changed. Also sent while no screen is open, since the
  // DAC exists without one.
  virtual void PaletteChanged() = 0;
  // The picture's name or what its keys do changed (PictureStatus()).
  virtual void StatusChanged() {}
};

// Installs the presenter (nullptr: none). One installed while a screen is
// open is told Opened at once; the one it replaces is told nothing. The
// caller keeps it alive until it is replaced.
void SetPicturePresenter(PicturePresenter* presenter);
// The installed presenter, never null (a do-nothing one when none is).
PicturePresenter& ActivePicturePresenter();

// The DAC register that shows pixel value `pixel` on a screen of `colours`
// colours: on a 16-colour screen 6 shows through 20 and 8..15 through
// 56..63, every other value through its own register.
int DisplayRegister(int pixel, int colours);

// All 256 registers as they are now (values 0..63).
const DacRegisters& DacContents();

// What each pixel value 0..255 looks like on a screen of `colours` colours,
// as 0xFFRRGGBB: the DAC register DisplayRegister() names, each 6-bit value
// widened to 8 bits as (v << 2) | (v >> 4). For presenters.
std::array<uint32_t, 256> PixelColoursArgb(int colours);

// Whether RegisterDriver has been called with the driver's name.
bool DriverRegistered(GraphicsDriver driver);

namespace detail {

// Closes any screen, forgets the registered drivers, resets the drawing state
// and loads the text palette into the DAC. The presenter stays installed.
void ResetGraphicsState();

}  // namespace detail

}  // namespace platform
