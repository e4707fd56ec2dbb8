// The window's input mapping and screenshot file, without a display.
#ifdef COMMANDO_HAS_FRONTEND
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "frontend/pointer_input.h"
#include "frontend/screenshot.h"
#include "frontend/window_app.h"
#include "platform/engine/engine.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_system.h"

using namespace cd;

namespace {

// Sends made-up mouse and finger events through PointerInput into a real UiSystem and checks the
// touches that come out, then checks the PNG writer and the window's failure without a display. An
// event is mapped to a pointer id and a drawable pixel position by send, and its touch is looked
// up by id after the engine has stepped. Several events may be sent before one step, and the phase
// then reflects them together. The last two tests do without the fixture.
struct PointerInputTest : ::testing::Test {
  std::unique_ptr<Engine> engine;
  UiSystem* ui = nullptr;
  PointerInput input;
  // A high-DPI window: twice as many pixels as screen coordinates.
  Vec2 window{640, 360}, drawable{1280, 720};

  void SetUp() override {
    EngineOptions o;
    o.clock = std::make_shared<ManualClock>();
    engine = std::make_unique<Engine>(std::move(o));
    ui = engine->system<UiSystem>();
    ASSERT_NE(ui, nullptr);
  }
  // Both sizes go along with each event; their ratio of 2 turns a mouse at (100, 50) into (200,
  // 100).
  bool send(const SDL_Event& e) { return input.handle(e, *ui, window, drawable); }
  // SDL_Event is a union, so motion and button events must each fill their own member; `button` is
  // ignored for motion.
  static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.which = which;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.which = which;
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, not as coordinates like the
  // mouse's.
  static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // Gives null when no touch has the id, which is how a test shows that pointer 0 was never made.
  const Touch* touch(int id) {
    for (const Touch& t : ui->touches())
      if (t.id == id) return &t;
    return nullptr;
  }
};

}  // namespace

TEST_F(PointerInputTest, LeftMouseIsPointerZeroInDrawablePixels) {
  EXPECT_FALSE(send(mouse(SDL_MOUSEMOTION, 10, 10)));  // hovering is not a pointer
  EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONDOWN, 10, 10, 0, SDL_BUTTON_RIGHT)));
  EXPECT_TRUE(send(mouse(SDL_MOUSEBUTTONDOWN, 100, 50)));
  engine->step(1.0 / 60);
  ASSERT_EQ(ui->touchCount(), 1);
  EXPECT_EQ(touch(0)->position, (Vec2{200, 100}));
  EXPECT_EQ(touch(0)->phase, TouchPhase::Began);

  send(mouse(SDL_MOUSEMOTION, 110, 50));
  engine->step(1.0 / 60);
  EXPECT_EQ(touch(0)->phase, TouchPhase::Moved);
  // Ten window coordinates across make 20 drawable pixels.
  EXPECT_EQ(touch(0)->deltaPosition, (Vec2{20, 0}));

  // The release is 10 lower than the last motion, so the final position must come from the release
  // event itself: 60 becomes 120.
  send(mouse(SDL_MOUSEBUTTONUP, 110, 60));
  engine->step(1.0 / 60);
  EXPECT_EQ(touch(0)->phase, TouchPhase::Ended);
  EXPECT_EQ(touch(0)->position, (Vec2{220, 120}));
}

TEST_F(PointerInputTest, FingersTakeTheSmallestFreeIdAndTouchMadeMouseEventsAreDropped) {
  // SDL's own finger ids, here 77 and 12, can be any number; they become 1 and 2 in order of
  // landing, as 0 belongs to the mouse.
  send(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
  // SDL also reports the first finger as a mouse press; that must not become pointer 0.
  EXPECT_FALSE(send(mouse(SDL_MOUSEBUTTONDOWN, 320, 180, SDL_TOUCH_MOUSEID)));
  EXPECT_FALSE(send(mouse(SDL_MOUSEMOTION, 330, 180, SDL_TOUCH_MOUSEID)));
  send(finger(SDL_FINGERDOWN, 12, 0.25f, 0.75f));
  engine->step(1.0 / 60);
  ASSERT_EQ(ui->touchCount(), 2);
  EXPECT_EQ(touch(0), nullptr);
  // Fractions scale by the drawable size: 0.5 of 1280 x 720 is (640, 360), and (0.25, 0.75) is
  // (320, 540).
  EXPECT_EQ(touch(1)->position, (Vec2{640, 360}));
  EXPECT_EQ(touch(2)->position, (Vec2{320, 540}));

  // The first finger lifts; the next one to land reuses its id while the second stays.
  send(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
  // No step runs between the lift and this landing, so id 1 must be free at once and show up as
  // Began rather than Ended.
  send(finger(SDL_FINGERDOWN, 31, 0.1f, 0.1f));
  send(finger(SDL_FINGERMOTION, 12, 0.3f, 0.75f));
  engine->step(1.0 / 60);
  EXPECT_EQ(input.fingersDown(), 2);
  EXPECT_EQ(touch(1)->phase, TouchPhase::Began);
  EXPECT_EQ(touch(1)->position, (Vec2{128, 72}));
  EXPECT_EQ(touch(2)->phase, TouchPhase::Moved);

  // A finger the window never saw go down is ignored.
  EXPECT_FALSE(send(finger(SDL_FINGERUP, 999, 0.5f, 0.5f)));
}

TEST(Screenshot, PngRoundTripsWithRowsFromTheTop) {
  // The process id in the name keeps test runs going on at the same time from sharing a file.
  auto file = std::filesystem::temp_directory_path() / ("commando-front-shot-" + std::to_string(::getpid()) + ".png");
  std::vector<uint8_t> rgba(3 * 2 * 4, 0);
  rgba[0] = 255;                // top-left red
  // Row 1, column 2 of a picture 3 wide is pixel 5, so its blue byte is at 5 * 4 + 2 = 22.
  rgba[(1 * 3 + 2) * 4 + 2] = 255;  // bottom-right blue
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  std::string error;
  ASSERT_TRUE(gfx::writePng(file, 3, 2, rgba, error)) << error;
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  auto sprite = spriteFromPng(bytes, file.string(), error);
  ASSERT_TRUE(sprite) << error;
  EXPECT_EQ(sprite->width, 3);
  EXPECT_EQ(sprite->height, 2);
  // With different colours in opposite corners, flipped rows or swapped channels would break this
  // match.
  EXPECT_EQ(sprite->pixels, rgba);
  std::filesystem::remove(file);

  EXPECT_FALSE(gfx::writePng("/nonexistent-dir/shot.png", 3, 2, rgba, error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos);
}

TEST(WindowApp, WithoutADisplayItSaysSoAndPointsAtTheHeadlessModes) {
  // x11 with no display to connect to fails the way a bare server or a CI box does.
  std::string oldDisplay = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  // The old values are copied into strings because changing the environment may invalidate what
  // getenv returned; an empty string here means unset.
  std::string oldDriver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
  unsetenv("DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  EngineOptions o;
  o.clock = std::make_shared<ManualClock>();
  Engine engine(std::move(o));
  ::testing::internal::CaptureStderr();
  int code = runWindowed(engine, WindowOptions{});
  std::string said = ::testing::internal::GetCapturedStderr();
  // The environment belongs to the whole process, so it is put back for the tests that run later.
  if (!oldDisplay.empty()) setenv("DISPLAY", oldDisplay.c_str(), 1);
  if (oldDriver.empty()) unsetenv("SDL_VIDEODRIVER");
  else setenv("SDL_VIDEODRIVER", oldDriver.c_str(), 1);

  EXPECT_EQ(code, 2);
  // Counting newlines holds the message to a single line.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  for (const char* mode : {"--headless", "--script FILE", "--driver"})
    EXPECT_NE(said.find(mode), std::string::npos) << said;
}
#endif
