// The tone through SDL's disk audio driver, which writes the samples to a
// file the test measures, and the console's Sound and NoSound reaching it.
#include "platform/tone.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/console.h"
#include "platform/platform.h"
#include "test_support.h"

namespace platform {
namespace {

std::vector<float> ReadSamples(const std::string& name) {
  const std::vector<uint8_t> bytes = testing_support::ReadBytes(name);
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  return samples;
}

TEST(SdlToneTest, FiftyMillisecondsOfAThousandHertzWaveWithoutClicks) {
  testing_support::ScratchDirectory scratch;
  const std::string file = (scratch.Path() / "tone.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  int sampleRate = 0;
  double onMs = 0.0;  // how long the tone was on, as this busy machine managed
  {
    std::unique_ptr<SdlTone> tone = SdlTone::Open();
    ASSERT_NE(tone, nullptr) << SDL_GetError();
    sampleRate = tone->SampleRate();
    const auto start = std::chrono::steady_clock::now();
    tone->Start(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    tone->Stop();
    onMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
  }  // closing the device finishes the file
  SDL_Quit();

  const std::vector<float> samples = ReadSamples(file);
  size_t first = samples.size();
  size_t last = 0;
  float peak = 0.0f;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::fabs(samples[i]) > 1e-4f) {
      first = std::min(first, i);
      last = i;
    }
    peak = std::max(peak, std::fabs(samples[i]));
  }
  ASSERT_LT(first, samples.size()) << "no tone in " << samples.size() << " samples";
  EXPECT_GT(peak, 0.1f);
  EXPECT_LE(peak, 1.0f);

  // The length follows the time the tone was on (50 ms, or more when the
  // test woke late), give or take a device buffer of 512 samples at either end.
  const double lengthMs = 1000.0 * static_cast<double>(last - first + 1) / sampleRate;
  const double bufferMs = 1000.0 * 512 / sampleRate;
  EXPECT_GT(lengthMs, 50.0 - 2 * bufferMs - 5.0);
  EXPECT_LT(lengthMs, onMs + 2 * bufferMs + 5.0);

  // The pitch, from the upward zero crossings: whole periods over their span.
  std::vector<double> crossings;
  for (size_t i = first + 1; i <= last; ++i) {
    if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
      crossings.push_back(static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]));
    }
  }
  ASSERT_GE(crossings.size(), 10u);
  const double hz = (crossings.size() - 1) * sampleRate / (crossings.back() - crossings.front());
  EXPECT_NEAR(hz, 1000.0, 10.0);

  // No click: the volume ramps in and out over a few milliseconds.
  const size_t halfMs = static_cast<size_t>(sampleRate / 2000);
  float startPeak = 0.0f;
  float endPeak = 0.0f;
  for (size_t i = 0; i < halfMs; ++i) {
    startPeak = std::max(startPeak, std::fabs(samples[first + i]));
    endPeak = std::max(endPeak, std::fabs(samples[last - i]));
  }
  EXPECT_LT(startPeak, peak / 2);
  EXPECT_LT(endPeak, peak / 2);
}

struct RecordingTone : ToneOutput {
  std::vector<int> events;  // the pitch of each start, 0 for each stop
  void Start(int hz) override { events.push_back(hz); }
  void Stop() override { events.push_back(0); }
};

TEST(ConsoleToneTest, SoundAndNoSoundSwitchTheInstalledTone) {
  StartHeadless();
  RecordingTone tone;
  detail::SetToneOutput(&tone);
  Sound(1000);
  Delay(50);
  NoSound();
  detail::SetToneOutput(nullptr);
  Sound(440);  // no tone: the bell of the (headless) console instead
  NoSound();
  EXPECT_EQ(tone.events, (std::vector<int>{1000, 0}));
  EXPECT_EQ(ToneStarts(), 2);
}

}  // namespace
}  // namespace platform
