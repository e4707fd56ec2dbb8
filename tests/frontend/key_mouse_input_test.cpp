// The keyboard and mouse work the touch controls: the stick, the look, and the buttons through
// their shortcuts. Made-up SDL events; no window needed.
#ifdef COMMANDO_HAS_FRONTEND
#include "frontend/key_mouse_input.h"

#include <cmath>

#include "../platform/ui/ui_fixture.h"
#include "platform/fps/camera_look.h"
#include "platform/touch/touch_pad.h"
#include "platform/touch/touch_joystick.h"

using namespace cd;
using namespace cd::uitest;

namespace {

// Drives a KeyMouseInput with hand-built SDL events and checks what reaches the UI, the stick, the
// look pad and the jump button of a small JSON scene. Events enter through handle, which keeps
// track of held keys, the look button and mouse motion. Tests then call apply, which passes the
// held state on to the stick and the pad, and frame, after which the look and the button journal
// are read. The stick shows its new value straight after apply, while the look is read only after
// apply and then a frame.
SDL_Event key(SDL_Keycode sym, bool down, bool repeat = false) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
// The zeroed event leaves `which` at 0, so this counts as a real mouse; a test that wants a press
// made from a finger sets SDL_TOUCH_MOUSEID itself.
SDL_Event rightButton(bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_RIGHT;
  return e;
}
// Only the relative motion is filled in, so the look has to work from xrel and yrel; the absolute
// position stays 0.
SDL_Event motion(int dx, int dy) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

// The stick on the left, a jump button that reports press and release, and the player's look.
Json controlsScene() {
  Json jump = box("Jump", 400, 0, 120, 120,
                  Json::array({Json{{"type", "Image"}},
                               Json{{"type", "PressBinding"},
                                    {"onPress", Json::array({Json{{"target", "/Probe"}, {"call", "Hit"}, {"args", {"jump"}}}})},
                                    {"onRelease", Json::array({Json{{"target", "/Probe"}, {"call", "Hit"}, {"args", {"land"}}}})}},
                               Json{{"type", "KeyShortcut"}, {"key", "Space"}}}));
  Json stick = box("Stick", -400, 0, 240, 240, Json::array({Json{{"type", "Image"}}, Json{{"type", "TouchJoystick"}}}));
  Json doc = scene({canvas("Controls", 0, {stick, jump})});
  doc["objects"].push_back(Json{{"name", "Player"}, {"components", Json::array({Json{{"type", "CameraLook"}}})}});
  // The look has no direct link to the mouse: the drag component reads the pad and feeds the
  // player's CameraLook, both named as object path, colon, component type.
  doc["objects"].push_back(Json{{"name", "Pad"},
                                {"components", Json::array({Json{{"type", "TouchPad"}},
                                                            Json{{"type", "DragHandeler"},
                                                                 {"touchPad", "/Pad:TouchPad"},
                                                                 {"MouseLook", "/Player:CameraLook"}}})}});
  return doc;
}

// One KeyMouseInput lives for a whole test, so a key or button left down carries over into the
// steps that follow.
struct KeyMouse : UiFixture {
  KeyMouseInput input;
  void SetUp() override {
    UiFixture::SetUp();
    load(controlsScene());
  }
  // Drops the result of handle; tests that care whether the event was taken call input.handle
  // themselves.
  void send(const SDL_Event& e) { input.handle(e, *engine); }
  TouchJoystick& stick() { return *at("/Controls/Stick").getComponent<TouchJoystick>(); }
  CameraLook& look() { return *at("/Player").getComponent<CameraLook>(); }
  Vec2 axes() { return {stick().horizontalValue, stick().verticalValue}; }
};

}  // namespace

// The controls pages follow the input in use: a finger says touch; a key or the look button
// says mouse and keyboard, but not the mouse press SDL makes up for a finger.
TEST_F(KeyMouse, KeysAndTheLookButtonSayMouseAndKeyboardAndAFingerSaysTouch) {
  auto tapWithAFinger = [&] {
    ui().pointerDown(1, 10, 10);
    ui().pointerUp(1, 10, 10);
    frame();
  };
  tapWithAFinger();
  EXPECT_EQ(ui().inputInUse(), InputKind::Touch);
  send(key(SDLK_w, true));
  EXPECT_EQ(ui().inputInUse(), InputKind::MouseAndKeyboard);
  // W is let go before the tap, so that the tap is the last real input when the made-up press
  // arrives and Touch is the answer to keep.
  send(key(SDLK_w, false));
  tapWithAFinger();
  SDL_Event madeUp = rightButton(true);
  madeUp.button.which = SDL_TOUCH_MOUSEID;
  send(madeUp);
  EXPECT_EQ(ui().inputInUse(), InputKind::Touch);
  send(rightButton(true));
  EXPECT_EQ(ui().inputInUse(), InputKind::MouseAndKeyboard);
  send(rightButton(false));
}

TEST_F(KeyMouse, MovementKeysPushTheStick) {
  // Each axis of a diagonal of length 1: 0.7071 squared twice adds up to 1, where two full axes
  // would give a push of 1.41.
  const float d = std::sqrt(0.5f);
  struct Case {
    const char* what;
    std::vector<SDL_Keycode> held;
    Vec2 expected;
  };
  const Case cases[] = {
      {"W is forward", {SDLK_w}, {0, 1}},
      {"arrows work the same", {SDLK_LEFT}, {-1, 0}},
      {"a diagonal is no longer than a full push", {SDLK_w, SDLK_d}, {d, d}},
      {"opposite keys cancel", {SDLK_a, SDLK_d}, {0, 0}},
      {"back and left", {SDLK_DOWN, SDLK_a}, {-d, -d}},
  };
  for (const auto& c : cases) {
    // All keys of a case go down before the single apply, so the stick gets their combined
    // direction.
    for (SDL_Keycode k : c.held) send(key(k, true));
    input.apply(*engine);
    EXPECT_NEAR(axes().x, c.expected.x, 1e-5) << c.what;
    EXPECT_NEAR(axes().y, c.expected.y, 1e-5) << c.what;
    // Letting go also clears the shared input for the next case; the centred stick must then read
    // exactly 0, not just close to it.
    for (SDL_Keycode k : c.held) send(key(k, false));
    input.apply(*engine);
    EXPECT_EQ(axes().x, 0) << c.what << ": let go";
    EXPECT_EQ(axes().y, 0) << c.what << ": let go";
  }
}

TEST_F(KeyMouse, AFingerOnTheStickOrAStickSwitchedOffIgnoresTheKeys) {
  Vec2 middle = centre("/Controls/Stick");
  ui().pointerDown(1, middle.x, middle.y);
  // The finger ends 300 to the right of the centre of a stick 240 wide, far enough for a full push
  // of 1.
  ui().pointerMove(1, middle.x + 300, middle.y);
  frame();
  ASSERT_FLOAT_EQ(stick().horizontalValue, 1);
  send(key(SDLK_w, true));
  // With W held, the keys alone would give (0, 1); the finger's (1, 0) must survive on both axes.
  input.apply(*engine);
  EXPECT_FLOAT_EQ(stick().horizontalValue, 1);
  EXPECT_FLOAT_EQ(stick().verticalValue, 0);
  ui().pointerUp(1, middle.x + 300, middle.y);
  frame();

  // W is still down from above and the finger has gone, so only the switch decides whether the key
  // counts.
  stick().setActivated(false);
  input.apply(*engine);
  EXPECT_EQ(axes().y, 0);
  stick().setActivated(true);
  input.apply(*engine);  // still held: the stick moves once it may
  EXPECT_EQ(axes().y, 1);
}

TEST_F(KeyMouse, TheMouseWithTheRightButtonHeldDragsTheLookPad) {
  EXPECT_FALSE(input.handle(motion(30, 0), *engine)) << "a free mouse is a pointer, not a look";
  input.apply(*engine);
  frame();
  EXPECT_EQ(look().onScreenLook.x, 0);
  EXPECT_FALSE(look().aimingAllowed);

  send(rightButton(true));
  send(motion(12, -4));
  send(motion(8, -6));  // a frame's motion adds up
  // apply has to come before the frame, since it hands the gathered motion to the pad that the
  // frame then reads.
  input.apply(*engine);
  frame();
  // Pixels times the pad's units for the mouse, a tenth of that as look input; moving up looks up.
  const float perPixel = at("/Pad").getComponent<TouchPad>()->mouseUnitsPerPixel;
  // 12 + 8 gives 20 pixels across; -4 - 6 gives -10 down the screen, which turns into +10 upwards.
  // At 0.5 units per pixel the look would be (1, 0.5).
  EXPECT_FLOAT_EQ(look().onScreenLook.x, 20 * perPixel / 10);
  EXPECT_FLOAT_EQ(look().onScreenLook.y, 10 * perPixel / 10);
  EXPECT_TRUE(look().aimingAllowed);
  // The earlier apply used up the motion, so this one adds none, yet the held button keeps aiming
  // allowed.
  input.apply(*engine);
  frame();
  EXPECT_EQ(look().onScreenLook.x, 0) << "a still mouse is a finger held still";
  EXPECT_TRUE(look().aimingAllowed);

  send(rightButton(false));
  input.apply(*engine);
  frame();
  EXPECT_FALSE(look().aimingAllowed) << "letting the button go lifts the finger";
  EXPECT_FALSE(input.handle(motion(5, 5), *engine));
  EXPECT_FALSE(input.looking());
}

TEST_F(KeyMouse, SpaceHoldsTheJumpButtonAndLosingFocusLetsGo) {
  send(key(SDLK_SPACE, true));
  send(key(SDLK_SPACE, true, true));  // auto-repeat presses nothing new
  frame();
  EXPECT_EQ(journal(), std::vector<std::string>{"jump"});
  send(key(SDLK_SPACE, false));
  frame();
  EXPECT_EQ(journal(), (std::vector<std::string>{"jump", "land"}));

  // Alt-tab away with keys down: nothing stays pressed behind the player's back.
  journal().clear();
  send(key(SDLK_SPACE, true));
  send(key(SDLK_w, true));
  // No key-up events follow for Space or W, so the focus event alone has to release both.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  send(focus);
  input.apply(*engine);
  frame();
  EXPECT_EQ(journal(), std::vector<std::string>{"jump"}) << "a press and its release in one frame: the press shows";
  // The release waits for this second frame, so a press and release that arrive together are still
  // seen as two steps.
  frame();
  EXPECT_EQ(journal(), (std::vector<std::string>{"jump", "land"}));
  EXPECT_EQ(axes().y, 0);
}
#endif
