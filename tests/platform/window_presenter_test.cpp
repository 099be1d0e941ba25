// The picture window's own code run headless through SDL's dummy video
// driver: what the renderer shows is read back and compared with colours
// widened here from the DAC values the tests write.
#include "platform/window_presenter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dac.h"
#include "platform/graphics.h"
#include "platform/graphics_internal.h"
#include "platform/keyboard.h"
#include "platform/platform.h"

namespace platform {
namespace {

// Unlike the terminal helper of the same name, this one sets 0xFF in the top byte, so its result
// compares equal with the 32-bit pixels that ReadBack returns.
uint32_t Widen(int red, int green, int blue) {
  auto widen = [](uint32_t v) { return v * 4 + v / 16; };  // 63 -> 255, 32 -> 130
  return 0xFF000000u | widen(red) << 16 | widen(green) << 8 | widen(blue);
}

// Register i: red i mod 64, green 63 - i mod 64, blue (3 i) mod 64.
void WriteDistinctPalette() {
  // 256 registers of three 6-bit channels, in the order red, green, blue. For example, register 70
  // is red 6, green 57 and blue 210 mod 64 = 18.
  std::array<uint8_t, 768> palette{};
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i % 64);
    palette[3 * i + 1] = static_cast<uint8_t>(63 - i % 64);
    palette[3 * i + 2] = static_cast<uint8_t>(3 * i % 64);
  }
  // One call fills every register from 0 upward, so each index a test draws has a known colour.
  WriteDacRegisters(0, 256, palette.data());
}

// This applies the same formula as WriteDistinctPalette rather than reading the DAC back. For
// example, register 200 is Widen(8, 55, 600 mod 64 = 24).
uint32_t DistinctColour(int i) { return Widen(i % 64, 63 - i % 64, 3 * i % 64); }

// The presenter's clock stands still until a test moves `now`. Because `now` is a static member,
// an advance in one test carries over into the later tests.
struct FakeClock {
  static inline WindowPresenter::Clock::time_point now{std::chrono::seconds(100)};
  static WindowPresenter::Clock::time_point Now() { return now; }
};

// What the window shows, read back once.
struct Shown {
  // One read-back fills the width, the height and the row-major pixels, and At indexes them as y *
  // width + x.
  explicit Shown(WindowPresenter& window) { pixels = window.ReadBack(width, height); }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

class WindowPresenterTest : public ::testing::Test {
 protected:
  // The driver has to be chosen through the environment before StartWindowVideo runs. That happens
  // once for the whole suite.
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(StartWindowVideo()) << SDL_GetError();
  }
  static void TearDownTestSuite() {
    StopWindowVideo();
    SDL_Quit();
  }
  // Each test starts headless with this fixture's window installed. TearDown uninstalls the window
  // before resetting, so nothing draws into it after the fixture is gone.
  void SetUp() override {
    StartHeadless();
    SetPicturePresenter(&window);
  }
  void TearDown() override {
    SetPicturePresenter(nullptr);
    StartHeadless();
  }

  // Every pixel of screen pixel (x, y)'s block shows `colour`.
  void ExpectBlock(const Shown& shown, int x, int y, uint32_t colour) {
    // With scale 3, screen pixel (319, 199) covers window pixels 957..959 by 597..599.
    const int scale = window.Scale();
    for (int dy = 0; dy < scale; ++dy) {
      for (int dx = 0; dx < scale; ++dx) {
        ASSERT_EQ(shown.At(x * scale + dx, y * scale + dy), colour)
            << "pixel " << x << "," << y << " at " << dx << "," << dy;
      }
    }
  }

  // The presenter reads time only through FakeClock::Now.
  WindowPresenter window{nullptr, FakeClock::Now};
};

TEST_F(WindowPresenterTest, ShowsEveryIndexThroughTheDacInWholePixelBlocks) {
  InitGraph(GraphicsDriver::kSvga256, 0);
  ASSERT_TRUE(window.WindowOpen());
  // The dummy desktop is 1024 x 768: three times 320 x 200 fits.
  EXPECT_EQ(window.Scale(), 3);
  WriteDistinctPalette();
  // Indices 0..255 go along row 7, which leaves columns 256..319 of that row at index 0.
  for (int i = 0; i < 256; ++i) PutPixel(i, 7, i);
  PutPixel(319, 199, 255);  // the last row and column
  window.Flush();
  const Shown shown(window);
  // 960 x 600 is 320 x 200 at scale 3.
  ASSERT_EQ(shown.width, 960);
  ASSERT_EQ(shown.height, 600);
  for (int i = 0; i < 256; ++i) ExpectBlock(shown, i, 7, DistinctColour(i));
  // Column 300 was never drawn, so it shows register 0.
  ExpectBlock(shown, 300, 7, DistinctColour(0));
  ExpectBlock(shown, 319, 199, DistinctColour(255));
}

TEST_F(WindowPresenterTest, SixteenColourModeShowsThroughTheRegisterMap) {
  InitGraph(GraphicsDriver::kSvga16, 0);
  WriteDistinctPalette();
  for (int v = 0; v < 16; ++v) PutPixel(v, 0, v);
  window.Flush();
  const Shown shown(window);
  // 6 shows through register 20, 8..15 through 56..63.
  constexpr int kRegister[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  // Each value v must show the colour of the register the table gives for it, not register v.
  for (int v = 0; v < 16; ++v) ExpectBlock(shown, v, 0, DistinctColour(kRegister[v]));
}

TEST_F(WindowPresenterTest, ChangesAreDrawnAtMostOncePerFrameWithTheLatestPalette) {
  InitGraph(GraphicsDriver::kSvga256, 0);
  PutPixel(5, 5, 1);
  const int redraws = window.Redraws();
  uint8_t level[3] = {0, 0, 0};
  // A thousand palette and pixel changes are pumped while the clock stands still. No frame falls
  // due, so none of them is drawn yet.
  for (int step = 0; step < 1000; ++step) {
    level[0] = static_cast<uint8_t>(step % 64);
    WriteDacRegisters(1, 1, level);
    PutPixel(6, 5, 1);
    window.Pump();
  }
  EXPECT_EQ(window.Redraws(), redraws) << "the clock stood still: no frame was due";
  // Advancing the clock 50 ms makes one frame due. The second Pump must not draw again, so the
  // count rises by exactly one.
  FakeClock::now += std::chrono::milliseconds(50);
  window.Pump();
  window.Pump();
  EXPECT_EQ(window.Redraws(), redraws + 1);
  const Shown shown(window);
  // The last step wrote red 999 mod 64 = 39 into register 1. Both pixels show it, so the frame
  // uses the palette as it is at draw time.
  ExpectBlock(shown, 5, 5, Widen(999 % 64, 0, 0));
  ExpectBlock(shown, 6, 5, Widen(999 % 64, 0, 0));
}

TEST_F(WindowPresenterTest, WindowFollowsTheScreenAndShrinksAModeLargerThanTheDesktop) {
  // The expected size is bounded rather than exact: the window stays within the desktop even at
  // scale 1.
  InitGraph(GraphicsDriver::kSvga256, 6);  // 1280 x 1024 on a 1024 x 768 desktop
  ASSERT_TRUE(window.WindowOpen());
  EXPECT_EQ(window.Scale(), 1);
  WriteDistinctPalette();
  SetFillColor(200);
  Bar(640, 512, 1279, 1023);
  window.Flush();
  const Shown shown(window);
  EXPECT_LE(shown.width, 1024);
  EXPECT_LE(shown.height, 768);
  // The top-left quarter was never filled and shows register 0. The bottom-right quarter lies
  // inside the bar of colour 200.
  EXPECT_EQ(shown.At(shown.width / 4, shown.height / 4), DistinctColour(0));
  EXPECT_EQ(shown.At(shown.width * 3 / 4, shown.height * 3 / 4), DistinctColour(200));
  // The id of the first window is kept to check that InitGraph replaces the window instead of
  // reusing it.
  const uint32_t first = window.WindowId();
  InitGraph(GraphicsDriver::kSvga256, 0);  // a new mode: a new window
  EXPECT_TRUE(window.WindowOpen());
  EXPECT_NE(window.WindowId(), first);
  CloseGraph();
  EXPECT_FALSE(window.WindowOpen());
}

TEST_F(WindowPresenterTest, TitleNamesThePictureAndWhatItsKeysDo) {
  InitGraph(GraphicsDriver::kSvga256, 0);
  // The title is read from SDL's own window, found by the presenter's window id.
  auto title = [this] { return std::string(SDL_GetWindowTitle(SDL_GetWindowFromID(window.WindowId()))); };
  EXPECT_EQ(title(), "MIRVAL 3.0 - 320x200, 256 colours");
  SetPictureName("TORUS.BMP");
  SetPictureKeys("palette keys live");
  EXPECT_EQ(title(), "MIRVAL 3.0 - 320x200, 256 colours - TORUS.BMP: palette keys live");
  CloseGraph();
}

// The scancode is derived from the key so that the two fields of the event agree.
SDL_Event KeyDown(SDL_Keycode key, uint16_t modifiers = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  event.key.keysym.mod = modifiers;
  return event;
}

// SDL_strlcpy truncates to the event's fixed text buffer and always ends it with a terminating
// zero.
SDL_Event Text(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
  return event;
}

TEST(WindowEventKeysTest, EventsTypeTheTerminalsKeyCodes) {
  struct Case {
    SDL_Event event;
    std::vector<int> codes;
    const char* what;
  };
  // Extended keys arrive as 0 followed by a second code, and text passes through code page 437.
  // Ctrl with a letter gives its position in the alphabet: c gives 3 and z gives 26.
  const Case cases[] = {
      {Text("a"), {'a'}, "a letter comes as text"},
      {Text("Q7 "), {'Q', '7', ' '}, "several characters in one event"},
      {Text("\xC3\xA9"), {130}, "e acute is code page 437 byte 130"},
      {Text("\xE2\x82\xAC"), {}, "the euro sign is not in the code page"},
      {KeyDown(SDLK_a), {}, "the key itself types nothing: its text does"},
      {KeyDown(SDLK_RETURN), {13}, "Enter"},
      {KeyDown(SDLK_KP_ENTER), {13}, "keypad Enter"},
      {KeyDown(SDLK_ESCAPE), {27}, "Esc"},
      {KeyDown(SDLK_BACKSPACE), {8}, "Backspace"},
      {KeyDown(SDLK_TAB), {9}, "Tab"},
      {KeyDown(SDLK_TAB, KMOD_LSHIFT), {0, 15}, "Shift-Tab"},
      {KeyDown(SDLK_UP), {0, 72}, "Up"},
      {KeyDown(SDLK_DOWN), {0, 80}, "Down"},
      {KeyDown(SDLK_LEFT), {0, 75}, "Left"},
      {KeyDown(SDLK_RIGHT), {0, 77}, "Right"},
      {KeyDown(SDLK_PAGEUP), {0, 73}, "PgUp"},
      {KeyDown(SDLK_PAGEDOWN), {0, 81}, "PgDn"},
      {KeyDown(SDLK_HOME), {0, 71}, "Home"},
      {KeyDown(SDLK_END), {0, 79}, "End"},
      {KeyDown(SDLK_INSERT), {0, 82}, "Insert"},
      {KeyDown(SDLK_DELETE), {0, 83}, "Delete"},
      {KeyDown(SDLK_F1), {0, 59}, "F1"},
      {KeyDown(SDLK_F10), {0, 68}, "F10"},
      {KeyDown(SDLK_F12), {0, 134}, "F12"},
      {KeyDown(SDLK_KP_8), {0, 72}, "keypad 8 without Num Lock is Up"},
      {KeyDown(SDLK_KP_3, KMOD_NUM), {}, "keypad 3 with Num Lock types its digit as text"},
      {KeyDown(SDLK_c, KMOD_LCTRL), {3}, "Ctrl-C"},
      {KeyDown(SDLK_z, KMOD_RCTRL), {26}, "Ctrl-Z"},
  };
  // A fresh vector per case means each comparison sees only that event's codes.
  for (const Case& c : cases) {
    std::vector<int> codes;
    WindowEventKeys(c.event, codes);
    EXPECT_EQ(codes, c.codes) << c.what;
  }
}

TEST_F(WindowPresenterTest, TheEventPumpQueuesKeysAndTheCloseButtonReadsAsEsc) {
  InitGraph(GraphicsDriver::kSvga256, 0);
  SDL_Event events[] = {Text("h"), KeyDown(SDLK_DOWN), KeyDown(SDLK_RETURN)};
  // SDL's queue keeps the push order, so a single Pump must deliver the keys in this order.
  for (SDL_Event& event : events) ASSERT_EQ(SDL_PushEvent(&event), 1);
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = window.WindowId();
  ASSERT_EQ(SDL_PushEvent(&close), 1);
  window.Pump();
  // Down takes two entries (0, 80), and the close event arrives as Esc (27).
  const int expected[] = {'h', 0, 80, 13, 27};
  for (int code : expected) {
    ASSERT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), code);
  }
  EXPECT_FALSE(KeyPressed());
  EXPECT_TRUE(window.WindowOpen()) << "only the program closes its screen";
}

}  // namespace
}  // namespace platform
