#include "platform/tone.h"

#include <SDL.h>

#include "platform/sdl_library.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/quiet_stderr.h"

namespace platform {
namespace {

constexpr int kWantedSampleRate = 48000;
constexpr int kBufferFrames = 512;  // about 11 ms: the tone starts promptly
constexpr float kVolume = 0.3f;
// The volume ramps in and out over this long: long enough to avoid a click,
// short enough that a 50 ms beep keeps its length.
constexpr double kFadeSeconds = 0.003;
// Pitches outside this range are clamped (the top stays below half of any
// sample rate a device offers).
constexpr int kLowestHz = 20;
constexpr int kHighestHz = 15000;

ToneOutput* g_tone = nullptr;

}  // namespace

std::unique_ptr<SdlTone> SdlTone::Open() {
  detail::QuietStderr quiet;
  if (Sdl() == nullptr) return nullptr;
  Sdl()->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // our own handlers restore the terminal
  if (Sdl()->InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  std::unique_ptr<SdlTone> tone(new SdlTone());
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferFrames;
  wanted.callback = FillCallback;
  wanted.userdata = tone.get();
  SDL_AudioSpec obtained{};
  // Only the rate may differ: SDL converts our mono floats to whatever the
  // device takes.
  tone->device_ = Sdl()->OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (tone->device_ == 0) {
    Sdl()->QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  tone->sampleRate_ = obtained.freq;
  return tone;
}

SdlTone::~SdlTone() {
  detail::QuietStderr quiet;
  Sdl()->CloseAudioDevice(device_);
  Sdl()->QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlTone::Start(int hz) {
  if (hz <= 0) {
    Stop();
    return;
  }
  hz_.store(std::clamp(hz, kLowestHz, kHighestHz));
  // The device runs from the first tone on and plays silence between tones:
  // pausing it would cut the fade, and starting it again costs a buffer.
  if (!running_) {
    Sdl()->PauseAudioDevice(device_, 0);
    running_ = true;
  }
}

void SdlTone::Stop() { hz_.store(0); }

void SdlTone::FillCallback(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlTone*>(self)->Fill(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

void SdlTone::Fill(float* samples, int count) {
  const int hz = hz_.load();
  const float target = hz > 0 ? 1.0f : 0.0f;
  const float gainStep = static_cast<float>(1.0 / (kFadeSeconds * sampleRate_));
  // While fading out the pitch stays where it was.
  if (hz > 0) step_ = static_cast<double>(hz) / sampleRate_;
  for (int i = 0; i < count; ++i) {
    if (gain_ < target) {
      gain_ = std::min(gain_ + gainStep, target);
    } else if (gain_ > target) {
      gain_ = std::max(gain_ - gainStep, target);
    }
    if (gain_ == 0.0f) {
      samples[i] = 0.0f;
      phase_ = 0.0;  // the next tone starts at a zero crossing
      continue;
    }
    samples[i] = kVolume * gain_ * static_cast<float>(std::sin(2.0 * std::numbers::pi * phase_));
    phase_ += step_;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

namespace detail {

void SetToneOutput(ToneOutput* tone) { g_tone = tone; }
ToneOutput* CurrentToneOutput() { return g_tone; }

}  // namespace detail

}  // namespace platform
