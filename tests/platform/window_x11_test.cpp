// The picture window on a real X server: the test starts its own Xvfb, shows
// a known picture, photographs the window with ImageMagick's import and
// types into it with xdotool. Expected colours are widened here from the DAC
// values the test writes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/dac.h"
#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/window_presenter.h"
#include "test_support.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(10);

bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string directories = path != nullptr ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= directories.size()) {
    const size_t end = std::min(directories.find(':', start), directories.size());
    const std::filesystem::path candidate =
        std::filesystem::path(directories.substr(start, end - start)) / program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Runs a shell command and returns what it printed; "" when it failed.
std::string RunCommand(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  return pclose(pipe) == 0 ? output : std::string();
}

// An Xvfb of our own on a display number it picks itself (-displayfd).
class PrivateXServer {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid_ < 0) {
      close(fds[0]);
      return false;
    }
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    while (poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(kPatience).count())) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
  }
  ~PrivateXServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

struct Photo {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = rgb.data() + 3 * (static_cast<size_t>(y) * width + x);
    return static_cast<uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
  }
};

// Reads a binary PPM (P6, maxval 255) as import writes it.
bool ReadPpm(const std::string& name, Photo& photo) {
  const std::vector<uint8_t> bytes = testing_support::ReadBytes(name);
  size_t at = 0;
  auto token = [&]() {
    while (at < bytes.size() && std::isspace(bytes[at])) ++at;
    std::string word;
    while (at < bytes.size() && !std::isspace(bytes[at])) word += static_cast<char>(bytes[at++]);
    return word;
  };
  if (token() != "P6") return false;
  photo.width = std::stoi(token());
  photo.height = std::stoi(token());
  if (token() != "255") return false;
  ++at;  // the one whitespace byte after the header
  const size_t size = 3 * static_cast<size_t>(photo.width) * photo.height;
  if (bytes.size() < at + size) return false;
  photo.rgb.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size));
  return true;
}

uint32_t Widen(int red, int green, int blue) {
  auto widen = [](uint32_t v) { return v * 4 + v / 16; };  // 63 -> 255, 32 -> 130
  return widen(red) << 16 | widen(green) << 8 | widen(blue);
}

class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed (test.sh installs it)";
    }
    ASSERT_TRUE(server.Start()) << "Xvfb did not start";
    setenv("DISPLAY", server.Display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(StartWindowVideo()) << SDL_GetError();
    StartHeadless();
    window = std::make_unique<WindowPresenter>();
    SetPicturePresenter(window.get());
  }
  void TearDown() override {
    SetPicturePresenter(nullptr);
    window.reset();
    StartHeadless();
    StopWindowVideo();
    SDL_Quit();
  }

  std::string WindowId() {
    // By our process id, which SDL sets on its windows (_NET_WM_PID).
    std::string id = RunCommand("xdotool search --pid " + std::to_string(getpid()) + " | head -n 1");
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    return id;
  }

  // Pumps the window's events for a while (the X server maps and draws it).
  void PumpFor(std::chrono::milliseconds time) {
    const Clock::time_point end = Clock::now() + time;
    while (Clock::now() < end) {
      window->Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  PrivateXServer server;
  std::unique_ptr<WindowPresenter> window;
  testing_support::ScratchDirectory scratch;
};

TEST_F(RealWindowTest, ScreenshotShowsTheDacColoursScaledUp) {
  InitGraph(GraphicsDriver::kSvga256, 0);  // 320 x 200: four times on 1280 x 1024
  ASSERT_TRUE(window->WindowOpen());
  ASSERT_EQ(window->Scale(), 4);
  // Four registers in distinct colours (channel swaps show), one per bar.
  const uint8_t colours[4][3] = {{63, 0, 0}, {0, 32, 0}, {5, 10, 60}, {1, 62, 33}};
  for (int k = 0; k < 4; ++k) {
    WriteDacRegisters(100 + k, 1, colours[k]);
    SetFillColor(100 + k);
    Bar(80 * k, 0, 80 * k + 79, 99);
  }
  PutPixel(200, 150, 103);  // one pixel: one 4 x 4 block
  window->Flush();

  const std::string id = WindowId();
  ASSERT_FALSE(id.empty()) << "no window of ours on " << server.Display();
  const std::string shot = (scratch.Path() / "shot.ppm").string();
  Photo photo;
  // Mapping and drawing take the X server a moment: photograph until the
  // picture is there or patience runs out.
  const Clock::time_point end = Clock::now() + kPatience;
  bool drawn = false;
  while (!drawn && Clock::now() < end) {
    PumpFor(std::chrono::milliseconds(100));
    window->Flush();
    RunCommand("import -display " + server.Display() + " -window " + id + " -depth 8 ppm:" + shot);
    drawn = ReadPpm(shot, photo) && photo.width == 1280 && photo.height == 800 &&
            photo.At(2, 2) == Widen(63, 0, 0);
  }
  ASSERT_TRUE(drawn) << "window photo " << photo.width << "x" << photo.height;
  for (int k = 0; k < 4; ++k) {
    const uint32_t expected = Widen(colours[k][0], colours[k][1], colours[k][2]);
    EXPECT_EQ(photo.At(320 * k, 0), expected) << "bar " << k << " top left";
    EXPECT_EQ(photo.At(320 * k + 319, 399), expected) << "bar " << k << " bottom right";
  }
  const uint32_t black = Widen(0, 0, 0);  // register 0 of the starting palette
  EXPECT_EQ(photo.At(0, 400), black);
  EXPECT_EQ(photo.At(800, 600), Widen(1, 62, 33));
  EXPECT_EQ(photo.At(803, 603), Widen(1, 62, 33));
  EXPECT_EQ(photo.At(799, 600), black);
  EXPECT_EQ(photo.At(804, 603), black);
}

TEST_F(RealWindowTest, KeysTypedIntoTheWindowArriveInTheKeyQueue) {
  InitGraph(GraphicsDriver::kSvga256, 0);
  PumpFor(std::chrono::milliseconds(200));
  const std::string id = WindowId();
  ASSERT_FALSE(id.empty());
  RunCommand("xdotool windowfocus --sync " + id);
  PumpFor(std::chrono::milliseconds(100));
  ASSERT_EQ(RunCommand("xdotool key --delay 20 Down h Return Escape ctrl+c Page_Up && echo ok"), "ok\n");
  const std::vector<int> expected = {0, 80, 'h', 13, 27, 3, 0, 73};
  std::vector<int> codes;
  const Clock::time_point end = Clock::now() + kPatience;
  while (codes.size() < expected.size() && Clock::now() < end) {
    window->Pump();
    while (KeyPressed()) codes.push_back(ReadKey());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(codes, expected);
}

}  // namespace
}  // namespace platform
