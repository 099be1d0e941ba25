// The graphics screen as a preview in the terminal, for when there is no
// display for a window: each character cell shows two pixels, the upper as
// the foreground of U+2580 (upper half block) and the lower as the background,
// in 24-bit colour. The picture is scaled down to fit the terminal, which
// keeps its last row for a caption: the picture's status (its name and what
// its keys do) when the program gives one, else its size. While a screen is
// open the preview owns the terminal; when it closes the console gets it back.
//
// The preview keeps a grid of the palette indices it samples from the
// framebuffer, updated as pixels change, so a palette change re-emits cells
// from the grid alone and never reads the framebuffer again. Output is paced:
// changes are collected and written at most once per frame.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics_internal.h"

namespace platform {

struct PreviewSize {
  int columns = 0;
  int rows = 0;
  bool operator==(const PreviewSize&) const = default;
};

// The terminal the preview draws on.
class PreviewTerminal {
 public:
  virtual ~PreviewTerminal() = default;
  // The terminal's size in character cells now.
  virtual PreviewSize Size() = 0;
  // Sends bytes to the terminal.
  virtual void Write(std::string_view bytes) = 0;
  // The preview starts: whoever drew the terminal before stops drawing.
  virtual void Take() {}
  // The preview has ended: the previous owner redraws everything.
  virtual void GiveBack() {}
};

class TerminalPreview final : public PicturePresenter {
 public:
  using Clock = std::chrono::steady_clock;
  // A terminal frame: faster only floods the terminal with colour codes.
  static constexpr Clock::duration kFrame = std::chrono::milliseconds(33);

  explicit TerminalPreview(PreviewTerminal& terminal,
                           std::function<Clock::time_point()> now = [] { return Clock::now(); });
  ~TerminalPreview() override;
  TerminalPreview(const TerminalPreview&) = delete;
  TerminalPreview& operator=(const TerminalPreview&) = delete;

  void Opened(int width, int height, int colours) override;
  void Closed() override;
  void PixelsChanged(int x0, int y0, int x1, int y1) override;
  void PaletteChanged() override;
  void StatusChanged() override;

  // Called from the keyboard's waits and polls: writes what changed when a
  // frame is due, and lays the picture out again when the terminal was
  // resized.
  void Pump();
  // Writes what changed now, whether or not a frame is due.
  void Flush();

  // The sampled grid in pixels (two pixel rows per cell row); 0 while closed.
  int GridWidth() const { return gridWidth_; }
  int GridHeight() const { return gridHeight_; }

 private:
  bool FrameDue() const { return now_() - lastFrame_ >= kFrame; }
  void Layout(PreviewSize size);
  void SampleRows(int firstGridRow, int lastGridRow, int firstGridColumn, int lastGridColumn);
  void MarkCells(int firstGridRow, int lastGridRow, int firstGridColumn, int lastGridColumn);
  bool Pending() const;
  void Emit();

  PreviewTerminal& terminal_;
  std::function<Clock::time_point()> now_;
  bool open_ = false;
  int width_ = 0;
  int height_ = 0;
  int colours_ = 0;
  PreviewSize size_;
  int gridWidth_ = 0;
  int gridHeight_ = 0;
  int cellRows_ = 0;
  std::vector<int> sourceColumn_;  // the framebuffer column each grid column samples
  std::vector<int> sourceRow_;     // the framebuffer row each grid row samples
  std::vector<uint8_t> grid_;      // gridWidth_ x gridHeight_ sampled indices
  // What each cell shows: upper colour << 32 | lower colour; 0 for unknown
  // (every real colour has its alpha byte set).
  std::vector<uint64_t> shown_;
  // Per cell row, the columns that may have changed (first > last: none).
  std::vector<int> dirtyFirst_;
  std::vector<int> dirtyLast_;
  bool anyDirty_ = false;
  bool paletteChanged_ = false;
  bool captionPending_ = false;  // with the clearing of the whole terminal
  bool statusChanged_ = false;   // the caption alone
  std::array<uint32_t, 256> argb_{};
  Clock::time_point lastFrame_{};
  std::string out_;
};

}  // namespace platform
