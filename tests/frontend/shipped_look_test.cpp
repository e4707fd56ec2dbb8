// The shipped level looked round with the mouse and with a finger, as the window passes them on:
// how far a hand's width of mouse travel turns the player, what the pause panel's slider does to
// it, and the stick's knob answering the movement keys.
#ifdef COMMANDO_HAS_FRONTEND
#include "frontend/key_mouse_input.h"

#include <cmath>
#include <cstdio>

#include "support/game_session.h"

using cd::Json;

namespace {

struct ShippedLook : cdtest::GameSession {
  cd::KeyMouseInput input;

  void SetUp() override {
    GameSession::SetUp();
    store("TotalLevels", 3);
    store("SelectedLevel", 1);
    load(3);
    click("/Canvas/LevelObjective/Start");
    seconds(1);  // on the ground
  }
  double yaw() { return get("/FPS Player/FPS Camera:CameraLook.yaw").get<double>(); }
  void send(const SDL_Event& e) { input.handle(e, *engine); }
  void rightButton(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_RIGHT;
    send(e);
  }
  // The mouse moved across `frames` frames by `dx` pixels each, the right button held; the
  // degrees the view turned for each pixel of travel.
  double mouseDegreesPerPixel(int dx, int frames) {
    double before = yaw();
    rightButton(true);
    for (int i = 0; i < frames; ++i) {
      SDL_Event e{};
      e.type = SDL_MOUSEMOTION;
      e.motion.xrel = dx;
      send(e);
      input.apply(*engine);
      this->frames(1);
    }
    rightButton(false);
    input.apply(*engine);
    this->frames(1);
    return (yaw() - before) / (dx * frames);
  }
  void pointer(const std::string& phase, double x, double y, int id) {
    ok({{"do", "pointer"}, {"phase", phase}, {"x", x}, {"y", y}, {"id", id}});
  }
  cd::UiRect rectOf(const std::string& path) {
    cd::Object* o = engine->findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? engine->system<cd::UiSystem>()->screenRect(*o) : cd::UiRect{};
  }
};

TEST_F(ShippedLook, AHandsWidthOfMouseTurnsThePlayerWellRoundAndTheSliderScalesIt) {
  double perPixel = mouseDegreesPerPixel(30, 10);
  EXPECT_GE(perPixel, 0.2) << "a half turn should take well under a metre of mouse travel";
  EXPECT_LE(perPixel, 0.3) << "but a twitch of the hand should not spin the player";

  // A finger across the look pad turns at the glass's own rate, a fair swipe's worth per screen.
  double before = yaw();
  pointer("down", 1000, 400, 2);
  pointer("move", 1100, 400, 2);
  pointer("up", 1100, 400, 2);
  double fingerPerPixel = (yaw() - before) / 100;
  EXPECT_GE(fingerPerPixel, 0.1);
  EXPECT_LT(fingerPerPixel, perPixel);

  // The pause panel's slider, pressed at seven tenths of its length with the mouse.
  click("/Canvas/HUD/PauseBtn");
  EXPECT_NEAR(stored("SensAim").get<double>(), 3.0, 1e-6) << "the slider first shows what the look runs at";
  cd::UiRect slider = rectOf("/Canvas/LevelPause/Sensitivity");
  double x = slider.x + slider.width * 0.7, y = slider.y + slider.height / 2;
  pointer("down", x, y, 0);
  pointer("up", x, y, 0);
  double chosen = stored("SensAim").get<double>();
  ASSERT_GT(chosen, 5.0);
  click("/Canvas/LevelPause/Resume");
  EXPECT_NEAR(mouseDegreesPerPixel(30, 10), perPixel * chosen / 3.0, 1e-3);
}

// The sensitivity set on the pause panel is the player's own: the level started again, and the
// next one, look at the chosen rate, and the slider and its label show it.
TEST_F(ShippedLook, TheSliderChosenSensitivityHoldsAtTheNextLevelsStart) {
  const double atThree = mouseDegreesPerPixel(30, 10);
  click("/Canvas/HUD/PauseBtn");
  cd::UiRect slider = rectOf("/Canvas/LevelPause/Sensitivity");
  double x = slider.x + slider.width * 0.2, y = slider.y + slider.height / 2;
  pointer("down", x, y, 0);
  pointer("up", x, y, 0);
  const double chosen = stored("SensAim").get<double>();
  ASSERT_LT(chosen, 2.5);

  click("/Canvas/LevelPause/Replay");
  click("/Canvas/LevelObjective/Start");
  seconds(1);
  EXPECT_NEAR(mouseDegreesPerPixel(30, 10), atThree * chosen / 3.0, 1e-3) << "the level started again";

  store("SelectedLevel", 2);  // the next level, from the menu
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(1);
  EXPECT_NEAR(mouseDegreesPerPixel(30, 10), atThree * chosen / 3.0, 1e-3) << "the next level";
  click("/Canvas/HUD/PauseBtn");
  EXPECT_NEAR(get("/Canvas/LevelPause/Sensitivity:Slider.value").get<double>(), chosen, 1e-6);
  char label[16];
  std::snprintf(label, sizeof label, "%.1f", chosen);
  EXPECT_EQ(get("/Canvas/LevelPause/SensValue:Text.text"), label);
}

TEST_F(ShippedLook, ThroughTheSniperScopeTheMouseMovesThePictureAsFarAsUnzoomed) {
  store("SelectedLevel", 4);  // the ledge above the valley, the rifle in hand
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(3.5);  // the rifle is up and loaded
  const double open = mouseDegreesPerPixel(30, 4);
  click("/Canvas/Controls/ZoomBtn");
  seconds(1);
  const double fov = get("/FPS Player/FPS Camera:Camera.fieldOfView").get<double>();
  ASSERT_LT(fov, 20) << "the scope is up";
  // The picture grows as the tangent of the half angle shrinks; the look slows as much.
  const double magnified = std::tan(30 * cd::kDegToRad) / std::tan(fov / 2 * cd::kDegToRad);
  EXPECT_NEAR(mouseDegreesPerPixel(30, 4) * magnified, open, open * 0.02);
  click("/Canvas/Controls/ZoomBtn");
  seconds(1);
  EXPECT_NEAR(mouseDegreesPerPixel(30, 4), open, 1e-6) << "back to the open view's rate";
}

TEST_F(ShippedLook, TheStickKnobFollowsTheMovementKeys) {
  auto knobY = [&] {
    return get("/Canvas/Controls/Joystick/Knob.position")[1].get<double>() -
           get("/Canvas/Controls/Joystick.position")[1].get<double>();
  };
  SDL_Event w{};
  w.type = SDL_KEYDOWN;
  w.key.keysym.sym = SDLK_w;
  send(w);
  input.apply(*engine);
  frames(1);
  EXPECT_GT(knobY(), 50) << "pushed up the base as a thumb would push it";
  w.type = SDL_KEYUP;
  send(w);
  input.apply(*engine);
  frames(1);
  EXPECT_EQ(knobY(), 0);
}

}  // namespace
#endif
