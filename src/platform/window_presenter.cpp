/*
 * Shows the program's indexed-colour framebuffer in an SDL window and turns the window's keyboard
 * events into the console keyboard queue. Opened sizes the window and its streaming texture.
 * PixelsChanged and PaletteChanged only widen a dirty box or set a palette flag, and they redraw
 * just when FrameDue says a display frame has passed since the last redraw. Pump, called from
 * keyboard waits, reads events and redraws pending changes once a frame is due; Flush redraws
 * pending changes regardless of time. When no window could be made, the screen notifications go to
 * the fallback presenter, if one was given.
 */
#include "platform/window_presenter.h"

#include <SDL.h>

#include "platform/sdl_library.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/keyboard_internal.h"
#include "platform/quiet_stderr.h"

namespace platform {
namespace {

// Room left on the desktop for the window's title bar and frame.
constexpr int kDecorationAllowance = 48;
// Used when SDL cannot say the desktop's size or refresh rate.
constexpr SDL_Rect kFallbackDesktop{0, 0, 1024, 768};
constexpr int kFallbackRefreshHz = 60;
// The window's events are read at most this often: drawing loops poll the
// keyboard once per pixel.
constexpr auto kEventPumpInterval = std::chrono::milliseconds(1);

struct ExtendedKey {
  SDL_Keycode key;
  int scan;
};

// Each entry pairs an SDL keycode with the scan code pushed after kKeyExtended; the keycode is
// matched exactly, whatever modifiers are held.
constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_UP, kScanUp},     {SDLK_DOWN, kScanDown},     {SDLK_LEFT, kScanLeft},
    {SDLK_RIGHT, kScanRight}, {SDLK_PAGEUP, kScanPgUp}, {SDLK_PAGEDOWN, kScanPgDn},
    {SDLK_HOME, 71},        {SDLK_END, 79},             {SDLK_INSERT, 82},
    {SDLK_DELETE, 83},      {SDLK_F1, 59},              {SDLK_F2, 60},
    {SDLK_F3, 61},          {SDLK_F4, 62},              {SDLK_F5, 63},
    {SDLK_F6, 64},          {SDLK_F7, 65},              {SDLK_F8, 66},
    {SDLK_F9, 67},          {SDLK_F10, 68},             {SDLK_F11, 133},
    {SDLK_F12, 134},
};

// The keypad's second meaning, while Num Lock is off (with it on, the keypad
// types digits through SDL_TEXTINPUT).
constexpr ExtendedKey kKeypadKeys[] = {
    {SDLK_KP_8, kScanUp},   {SDLK_KP_2, kScanDown}, {SDLK_KP_4, kScanLeft}, {SDLK_KP_6, kScanRight},
    {SDLK_KP_9, kScanPgUp}, {SDLK_KP_3, kScanPgDn}, {SDLK_KP_7, 71},        {SDLK_KP_1, 79},
    {SDLK_KP_0, 82},        {SDLK_KP_PERIOD, 83},
};

// Sent after kKeyExtended for Tab with Shift held, in place of the plain 9.
constexpr int kScanShiftTab = 15;

// Decodes UTF-8 text into code page 437 bytes; characters the code page
// lacks, control characters and malformed bytes type nothing.
void AppendTextKeys(const char* text, std::vector<int>& codes) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; bytes[i] != 0;) {
    const unsigned char lead = bytes[i];
    int length = 1;
    char32_t character = lead;
    // The lead byte's high bits give the sequence length and its low bits seed the code point: for
    // the bytes C3 A9, C3 gives length 2 and 0x03, and the continuation A9 adds 0x29 after a 6-bit
    // shift, making 0xE9.
    if (lead >= 0xF0) {
      length = 4;
      character = lead & 0x07;
    } else if (lead >= 0xE0) {
      length = 3;
      character = lead & 0x0F;
    } else if (lead >= 0xC0) {
      length = 2;
      character = lead & 0x1F;
    } else if (lead >= 0x80) {
      ++i;  // a stray continuation byte
      continue;
    }
    bool complete = true;
    // A byte that is not a continuation ends the sequence early, and length is cut to the bytes
    // read, so the next pass starts at that byte; a terminating zero also stops it here, so the
    // read never runs past the string.
    for (int k = 1; k < length; ++k) {
      if ((bytes[i + k] & 0xC0) != 0x80) {
        complete = false;
        length = k;
        break;
      }
      character = character << 6 | (bytes[i + k] & 0x3F);
    }
    i += static_cast<size_t>(length);
    if (!complete || character < 32 || character == 127) continue;
    // A code of 0 or less from UnicodeToCp437 types nothing.
    const int code = UnicodeToCp437(character);
    if (code > 0) codes.push_back(code);
  }
}

}  // namespace

bool StartWindowVideo() {
  detail::QuietStderr quiet;
  if (Sdl() == nullptr) return false;
  Sdl()->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // our own handlers restore the terminal
  Sdl()->SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  Sdl()->SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Only the video subsystem is started, so StopWindowVideo quits just that and leaves the audio
  // subsystem, which SdlTone starts and stops, alone.
  return Sdl()->InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void StopWindowVideo() {
  detail::QuietStderr quiet;
  if (const SdlLibrary* sdl = SdlIfLoaded()) sdl->QuitSubSystem(SDL_INIT_VIDEO);
}

void WindowEventKeys(const SDL_Event& event, std::vector<int>& codes) {
  // Printable characters come only from SDL_TEXTINPUT; a key-down event adds only keys that type
  // no text, so a letter key's own key-down adds nothing unless Ctrl is held.
  if (event.type == SDL_TEXTINPUT) {
    AppendTextKeys(event.text.text, codes);
    return;
  }
  if (event.type != SDL_KEYDOWN) return;
  const SDL_Keysym& key = event.key.keysym;
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      codes.push_back(kKeyEnter);
      return;
    case SDLK_ESCAPE:
      codes.push_back(kKeyEsc);
      return;
    case SDLK_BACKSPACE:
      codes.push_back(kKeyBackspace);
      return;
    case SDLK_TAB:
      if (key.mod & KMOD_SHIFT) {
        // Shift-Tab becomes the extended pair; plain Tab types 9.
        codes.insert(codes.end(), {kKeyExtended, kScanShiftTab});
      } else {
        codes.push_back(9);
      }
      return;
    default:
      break;
  }
  for (const ExtendedKey& extended : kExtendedKeys) {
    if (key.sym == extended.key) {
      codes.insert(codes.end(), {kKeyExtended, extended.scan});
      return;
    }
  }
  // The keypad table is checked only with Num Lock off, and only after kExtendedKeys found no
  // match.
  if (!(key.mod & KMOD_NUM)) {
    for (const ExtendedKey& extended : kKeypadKeys) {
      if (key.sym == extended.key) {
        codes.insert(codes.end(), {kKeyExtended, extended.scan});
        return;
      }
    }
  }
  // Ctrl with a letter types a control code (Ctrl-C is 3) and no text.
  if ((key.mod & KMOD_CTRL) && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    // SDLK_a to SDLK_z are consecutive, so Ctrl-A gives 1 and Ctrl-Z gives 26.
    codes.push_back(key.sym - SDLK_a + 1);
  }
}

// now_ times only frame pacing; the event-pump interval in Pump reads Clock::now directly.
WindowPresenter::WindowPresenter(PicturePresenter* fallback, std::function<Clock::time_point()> now)
    : fallback_(fallback), now_(std::move(now)) {}

WindowPresenter::~WindowPresenter() { Closed(); }

bool WindowPresenter::CreateWindow(int width, int height) {
  SDL_Rect desktop;
  if (Sdl()->GetDisplayUsableBounds(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) {
    desktop = kFallbackDesktop;
  }
  const int roomWidth = desktop.w;
  // The height loses room for the decorations but never drops below 1 on a tiny desktop.
  const int roomHeight = std::max(desktop.h - kDecorationAllowance, 1);
  int windowWidth = width;
  int windowHeight = height;
  // The largest whole factor that fits both ways: a 320x200 mode in a 1920x1032 room gives min(6,
  // 5) = 5, a 1600x1000 window.
  const int factor = std::min(roomWidth / width, roomHeight / height);
  if (factor >= 1) {
    scale_ = factor;
    windowWidth = width * factor;
    windowHeight = height * factor;
  } else {
    // Larger than the desktop: a window that fits, the picture shrunk.
    scale_ = 1;
    // Compares aspect ratios by cross-multiplying in 64 bits: 2048x1536 in 1024x720 gives 1474560
    // < 1572864, so the height fills 720 and the width becomes 2048 * 720 / 1536 = 960.
    if (int64_t{width} * roomHeight >= int64_t{height} * roomWidth) {
      windowWidth = roomWidth;
      windowHeight = std::max(static_cast<int>(int64_t{height} * roomWidth / width), 1);
    } else {
      windowHeight = roomHeight;
      windowWidth = std::max(static_cast<int>(int64_t{width} * roomHeight / height), 1);
    }
  }

  Sdl()->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  window_ = Sdl()->CreateWindow(Title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth,
                             windowHeight, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = Sdl()->CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    texture_ = Sdl()->CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
  }
  // Any failed step tears down whatever was made, so no half-built window remains and Opened falls
  // back.
  if (texture_ == nullptr || Sdl()->RenderSetLogicalSize(renderer_, width, height) != 0) {
    DestroyWindow();
    return false;
  }
  SDL_DisplayMode mode;
  int refreshHz = kFallbackRefreshHz;
  if (Sdl()->GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) {
    refreshHz = mode.refresh_rate;
  }
  // One second divided by the refresh rate: at 60 Hz about 16.7 ms between frames.
  frameInterval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / refreshHz;
  FollowWindowSize();
  return true;
}

// width_, height_ and colours_ must be set before CreateWindow, because the window is created with
// this title.
std::string WindowPresenter::Title() const {
  char size[64];
  std::snprintf(size, sizeof size, "MIRVAL 3.0 - %dx%d, %d colours", width_, height_, colours_);
  const std::string status = PictureStatus();
  return status.empty() ? std::string(size) : std::string(size) + " - " + status;
}

void WindowPresenter::StatusChanged() {
  if (usingFallback_) {
    fallback_->StatusChanged();
    return;
  }
  if (window_ != nullptr) Sdl()->SetWindowTitle(window_, Title().c_str());
}

// Each handle is destroyed before the one it was made from, and scale_ goes back to 0, which Scale
// reports as no window.
void WindowPresenter::DestroyWindow() {
  if (texture_ != nullptr) Sdl()->DestroyTexture(texture_);
  if (renderer_ != nullptr) Sdl()->DestroyRenderer(renderer_);
  if (window_ != nullptr) Sdl()->DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  scale_ = 0;
}

// Whole pixel blocks while the window holds the picture at least once;
// below that, integer scaling would crop, so the picture shrinks to fit.
void WindowPresenter::FollowWindowSize() {
  int outputWidth = 0;
  int outputHeight = 0;
  // Measures the renderer's output in real pixels; if that fails, integer scaling stays as it was.
  if (Sdl()->GetRendererOutputSize(renderer_, &outputWidth, &outputHeight) != 0) return;
  const bool fits = outputWidth >= width_ && outputHeight >= height_;
  Sdl()->RenderSetIntegerScale(renderer_, fits ? SDL_TRUE : SDL_FALSE);
}

void WindowPresenter::Opened(int width, int height, int colours) {
  // Closing first means the fallback and the window never both hold a screen.
  if (window_ != nullptr || usingFallback_) Closed();
  width_ = width;
  height_ = height;
  colours_ = colours;
  if (width <= 0 || height <= 0 || !CreateWindow(width, height)) {
    // With no fallback the screen stays unshown: usingFallback_ is false and window_ null, so
    // later notifications return early.
    usingFallback_ = fallback_ != nullptr;
    if (usingFallback_) fallback_->Opened(width, height, colours);
    return;
  }
  // Upload treats a palette change as a change to the whole picture, so the first Redraw builds
  // the colour table and uploads every pixel.
  paletteChanged_ = true;
  Redraw();
}

void WindowPresenter::Closed() {
  if (usingFallback_) {
    usingFallback_ = false;
    fallback_->Closed();
  }
  DestroyWindow();
  paletteChanged_ = false;
  // x0 > x1 empties the dirty box, the same state Upload leaves.
  dirtyX0_ = dirtyY0_ = 0;
  dirtyX1_ = dirtyY1_ = -1;
  exposed_ = false;
}

void WindowPresenter::PixelsChanged(int x0, int y0, int x1, int y1) {
  if (usingFallback_) {
    fallback_->PixelsChanged(x0, y0, x1, y1);
    return;
  }
  if (window_ == nullptr) return;
  // An empty box takes the new rectangle as it is; otherwise the box grows to hold both, e.g.
  // (0,0)-(9,9) plus (20,5)-(30,6) gives (0,0)-(30,9).
  if (dirtyX0_ > dirtyX1_) {
    dirtyX0_ = x0;
    dirtyY0_ = y0;
    dirtyX1_ = x1;
    dirtyY1_ = y1;
  } else {
    dirtyX0_ = std::min(dirtyX0_, x0);
    dirtyY0_ = std::min(dirtyY0_, y0);
    dirtyX1_ = std::max(dirtyX1_, x1);
    dirtyY1_ = std::max(dirtyY1_, y1);
  }
  // Before a frame is due, the change waits for a later notification, Pump or Flush.
  if (FrameDue()) Redraw();
}

void WindowPresenter::PaletteChanged() {
  if (usingFallback_) {
    fallback_->PaletteChanged();
    return;
  }
  if (window_ == nullptr) return;
  paletteChanged_ = true;
  if (FrameDue()) Redraw();
}

void WindowPresenter::Pump() {
  const Clock::time_point now = Clock::now();
  if (now - lastEventPump_ >= kEventPumpInterval) {
    lastEventPump_ = now;
    SDL_Event event;
    while (Sdl()->PollEvent(&event) != 0) HandleEvent(event);
  }
  // exposed_ alone also triggers a redraw, which shows the current texture again after a resize or
  // expose.
  if (window_ != nullptr && (paletteChanged_ || dirtyX0_ <= dirtyX1_ || exposed_) && FrameDue()) {
    Redraw();
  }
}

void WindowPresenter::Flush() {
  // Unlike Pump this ignores FrameDue; Redraw still sets lastFrame_, so the next timed redraw
  // waits a full interval.
  if (window_ != nullptr && (paletteChanged_ || dirtyX0_ <= dirtyX1_ || exposed_)) Redraw();
}

void WindowPresenter::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) {
    // Window events for another window, or arriving after this one was destroyed, are ignored.
    if (window_ == nullptr || event.window.windowID != Sdl()->GetWindowID(window_)) return;
    switch (event.window.event) {
      // A resize checks again whether whole-pixel scaling still fits and asks for a repaint.
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        FollowWindowSize();
        exposed_ = true;
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        exposed_ = true;
        break;
      case SDL_WINDOWEVENT_CLOSE:
        // The window belongs to the program's screen, which only the program
        // closes: the close button asks it to leave, as Esc does.
        detail::PushKeyCodes({kKeyEsc});
        break;
      default:
        break;
    }
    return;
  }
  // keys_ is cleared and refilled for each event, and each extended pair is passed in one call,
  // the 0 together with its scan code.
  keys_.clear();
  WindowEventKeys(event, keys_);
  for (size_t i = 0; i < keys_.size(); ++i) {
    // A trailing 0 with no scan code after it is pushed alone.
    if (keys_[i] == kKeyExtended && i + 1 < keys_.size()) {
      detail::PushKeyCodes({kKeyExtended, keys_[i + 1]});
      ++i;
    } else {
      detail::PushKeyCodes({keys_[i]});
    }
  }
}

void WindowPresenter::Upload() {
  if (paletteChanged_) {
    // A palette change rebuilds the 256-entry ARGB table and widens the upload to the whole
    // picture, since any pixel's colour may differ.
    argb_ = PixelColoursArgb(colours_);
    paletteChanged_ = false;
    dirtyX0_ = 0;
    dirtyY0_ = 0;
    dirtyX1_ = width_ - 1;
    dirtyY1_ = height_ - 1;
  }
  if (dirtyX0_ > dirtyX1_) return;
  const std::vector<uint8_t>& pixels = Framebuffer();
  // A framebuffer shorter than width times height is not uploaded, but the dirty box is still
  // emptied below.
  if (pixels.size() >= static_cast<size_t>(width_) * height_) {
    const SDL_Rect box{dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_ + 1, dirtyY1_ - dirtyY0_ + 1};
    void* texels = nullptr;
    int pitchBytes = 0;
    // Only the dirty box is locked; texels points at its top-left and pitchBytes is the distance
    // between its rows, so rows are stepped by pitch, not by the box width.
    if (Sdl()->LockTexture(texture_, &box, &texels, &pitchBytes) == 0) {
      for (int row = 0; row < box.h; ++row) {
        const uint8_t* source = pixels.data() + static_cast<size_t>(box.y + row) * width_ + box.x;
        auto* target = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) +
                                                   static_cast<size_t>(row) * pitchBytes);
        // Each 8-bit pixel is an index into argb_.
        for (int column = 0; column < box.w; ++column) target[column] = argb_[source[column]];
      }
      Sdl()->UnlockTexture(texture_);
    }
  }
  dirtyX0_ = dirtyY0_ = 0;
  dirtyX1_ = dirtyY1_ = -1;
}

void WindowPresenter::Render() {
  Sdl()->SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  Sdl()->RenderClear(renderer_);
  Sdl()->RenderCopy(renderer_, texture_, nullptr, nullptr);
}

void WindowPresenter::Redraw() {
  Upload();
  Render();
  Sdl()->RenderPresent(renderer_);
  exposed_ = false;
  // lastFrame_ comes from now_, the same clock FrameDue reads, so an injected clock governs frame
  // pacing.
  lastFrame_ = now_();
  ++redraws_;
}

uint32_t WindowPresenter::WindowId() const { return window_ != nullptr ? Sdl()->GetWindowID(window_) : 0; }

std::vector<uint32_t> WindowPresenter::ReadBack(int& width, int& height) {
  width = height = 0;
  if (window_ == nullptr) return {};
  // Draws without presenting, so that the pixels are read from the render target before
  // RenderPresent.
  Upload();
  Render();
  // The size read is the renderer's output in real pixels, scaling and black borders included, not
  // the picture's size.
  if (Sdl()->GetRendererOutputSize(renderer_, &width, &height) != 0) return {};
  std::vector<uint32_t> shown(static_cast<size_t>(width) * height);
  if (Sdl()->RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(),
                           width * static_cast<int>(sizeof(uint32_t))) != 0) {
    width = height = 0;
    return {};
  }
  // Unlike Redraw, this leaves lastFrame_, exposed_ and the redraw count unchanged.
  Sdl()->RenderPresent(renderer_);
  return shown;
}

}  // namespace platform
