// The tone the console's Sound and NoSound switch: a sine wave through SDL
// audio where a device opens. Without one the console rings the terminal
// bell instead; plain mode and tests have no tone at all.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace platform {

// A device that sounds a tone until told to stop.
class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  // Sounds `hz` from now on (a tone already on glides to the new pitch).
  virtual void Start(int hz) = 0;
  // Ends the tone with a short fade.
  virtual void Stop() = 0;
};

// A tone through SDL's default audio device: a mono sine wave whose volume
// ramps over a few milliseconds at both ends, so switching never clicks.
class SdlTone final : public ToneOutput {
 public:
  // Opens the audio device with standard error silenced (the ALSA library
  // complains there when there is no sound card). Call it before curses.
  // nullptr when no device opens.
  static std::unique_ptr<SdlTone> Open();
  ~SdlTone() override;
  SdlTone(const SdlTone&) = delete;
  SdlTone& operator=(const SdlTone&) = delete;

  void Start(int hz) override;
  void Stop() override;

  // Samples per second of the open device; one channel of 32-bit floats.
  int SampleRate() const { return sampleRate_; }

 private:
  SdlTone() = default;
  static void FillCallback(void* self, uint8_t* stream, int bytes);
  void Fill(float* samples, int count);

  uint32_t device_ = 0;
  int sampleRate_ = 0;
  bool running_ = false;  // the device has been unpaused
  // Written by the program, read by the audio thread.
  std::atomic<int> hz_{0};  // 0: silent
  // The audio thread's own state.
  double phase_ = 0.0;  // in turns, 0..1
  double step_ = 0.0;   // turns per sample
  float gain_ = 0.0f;
};

namespace detail {

// The tone the console uses (nullptr: none; Sound then rings the bell).
void SetToneOutput(ToneOutput* tone);
ToneOutput* CurrentToneOutput();

}  // namespace detail

}  // namespace platform
