// The graphics screen in an SDL2 window. The window opens when a screen
// opens, at the mode's resolution times the largest whole factor that fits
// the desktop, and closes with the screen. SDL2 has no palettized textures,
// so the framebuffer is mapped through the DAC into a streaming ARGB texture;
// a logical size with integer scaling gives exact pixel blocks.
//
// Drawing and palette writes only mark the picture as changed; the window is
// redrawn at most once per display frame, with the latest palette. The time
// is checked in every notification and in the event pump, so a program that
// rewrites the palette as fast as it can still gets one fresh frame per
// display refresh and never one redraw per write.
//
// Keys typed into the window go into the keyboard queue as the same codes as
// the terminal's; the window's close button reads as Esc.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics_internal.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

// Starts SDL's video subsystem with standard error silenced; false when it
// does not start. The caller decides whether a display is there at all
// (without DISPLAY or WAYLAND_DISPLAY SDL would quietly open an invisible
// window).
bool StartWindowVideo();
void StopWindowVideo();

// Appends the key codes that a window event types: printable text from
// SDL_TEXTINPUT as code page 437 bytes; Enter, Esc, Backspace, Tab and Ctrl
// with a letter from SDL_KEYDOWN; the extended keys as 0 and their scan code
// (the keypad's arrows and the like too while Num Lock is off). Other events
// type nothing.
void WindowEventKeys(const SDL_Event& event, std::vector<int>& codes);

class WindowPresenter final : public PicturePresenter {
 public:
  using Clock = std::chrono::steady_clock;

  // SDL video must have started. `fallback` shows a screen for which no
  // window could be made (nullptr: such a screen is not shown).
  explicit WindowPresenter(PicturePresenter* fallback = nullptr,
                           std::function<Clock::time_point()> now = [] { return Clock::now(); });
  ~WindowPresenter() override;
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  void Opened(int width, int height, int colours) override;
  void Closed() override;
  void PixelsChanged(int x0, int y0, int x1, int y1) override;
  void PaletteChanged() override;
  // The title names the picture and what its keys do.
  void StatusChanged() override;

  // Called from the keyboard's waits and polls: reads the window's events
  // (keys into the queue) and redraws when something changed and a frame is
  // due.
  void Pump();
  // Redraws now when something changed.
  void Flush();

  bool WindowOpen() const { return window_ != nullptr; }
  // The factor each screen pixel is drawn at (1 when the mode was shrunk to
  // fit the desktop); 0 without a window.
  int Scale() const { return scale_; }
  uint32_t WindowId() const;
  int Redraws() const { return redraws_; }
  // Draws the picture as it stands and reads back what the window shows,
  // as 0xAARRGGBB, row by row; sets the size read.
  std::vector<uint32_t> ReadBack(int& width, int& height);

 private:
  bool FrameDue() const { return now_() - lastFrame_ >= frameInterval_; }
  bool CreateWindow(int width, int height);  // titled by Title()
  std::string Title() const;
  void DestroyWindow();
  void FollowWindowSize();
  void Upload();
  void Render();
  void Redraw();
  void HandleEvent(const SDL_Event& event);

  PicturePresenter* fallback_;
  bool usingFallback_ = false;
  std::function<Clock::time_point()> now_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int colours_ = 0;
  int scale_ = 0;
  std::array<uint32_t, 256> argb_{};
  bool paletteChanged_ = false;
  // The box of pixels changed since the last upload (x0 > x1: none).
  int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = -1, dirtyY1_ = -1;
  bool exposed_ = false;  // the window needs drawing, its texture is current
  Clock::duration frameInterval_ = std::chrono::microseconds(16667);
  Clock::time_point lastFrame_{};
  Clock::time_point lastEventPump_{};
  int redraws_ = 0;
  std::vector<int> keys_;
};

}  // namespace platform
