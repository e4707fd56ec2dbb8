/*
 * Simulates fingers on an on-screen stick and checks the axis values and knob position that
 * result. The fixture loads a canvas holding one stick of radius 90 and records its centre; press,
 * drag and lift feed pointer events placed relative to that centre, each followed by one frame.
 * The tests then read the stick directly.
 */
#include "platform/fps/kit_scene.h"
#include "platform/touch/touch_joystick.h"
#include "platform/ui/ui_system.h"

using namespace cd;
using kittest::Json;

namespace {

struct TouchJoystickTest : kittest::KitScene {
  void SetUp() override {
    KitScene::SetUp();
    load(Json{{"objects",
               {{{"name", "Canvas"},
                 {"components", {{{"type", "Canvas"}}}},
                 {"children",
                  {{{"name", "Stick"},
                    {"components",
                     {{{"type", "RectTransform"}, {"anchoredPosition", {-400, -150}}, {"sizeDelta", {300, 300}}},
                      {{"type", "Image"}},
                      {{"type", "TouchJoystick"}, {"radius", 90}, {"knob", "/Canvas/Stick/Knob"}}}},
                    {"children", {{{"name", "Knob"}}}}}}}}}}});
    frame();
    // Read after a frame has run; later offsets are measured from this point.
    centre = ui().screenRect(at("/Canvas/Stick")).center();
  }
  UiSystem& ui() { return *engine->system<UiSystem>(); }
  TouchJoystick& stick() { return get<TouchJoystick>("/Canvas/Stick"); }
  void press(float dx, float dy, int id = 0) {
    ui().pointerDown(id, centre.x + dx, centre.y + dy);
    frame();
  }
  void drag(float dx, float dy, int id = 0) {
    ui().pointerMove(id, centre.x + dx, centre.y + dy);
    frame();
  }
  void lift(int id = 0) {
    // The release is reported at the centre, wherever the last drag ended.
    ui().pointerUp(id, centre.x, centre.y);
    frame();
  }
  Vec2 centre;
};

TEST_F(TouchJoystickTest, AxesFollowTheFingerFromWhereItWentDown) {
  press(0, 0);
  EXPECT_EQ(stick().horizontalValue, 0);
  EXPECT_TRUE(stick().held());

  drag(45, 0);
  // 45 out of a radius of 90 is half deflection.
  EXPECT_FLOAT_EQ(stick().horizontalValue, 0.5f);
  EXPECT_FLOAT_EQ(stick().verticalValue, 0);
  EXPECT_FLOAT_EQ(at("/Canvas/Stick/Knob").transform.localPosition().x, 45);

  drag(0, -300);  // far up the screen: forward, no further than full deflection
  EXPECT_FLOAT_EQ(stick().verticalValue, 1);
  EXPECT_FLOAT_EQ(stick().horizontalValue, 0);

  // The offset is about 127.3 long, past the radius of 90, so only its direction counts: -90 /
  // 127.3 = -0.7071. Screen y grows downwards, so +90 reads as negative vertical.
  drag(-90, 90);  // down and left, along the diagonal
  EXPECT_NEAR(stick().horizontalValue, -0.7071f, 1e-4);
  EXPECT_NEAR(stick().verticalValue, -0.7071f, 1e-4);

  ui().pointerDown(1, centre.x + 10, centre.y);  // a second finger does not take over
  frame();
  EXPECT_NEAR(stick().horizontalValue, -0.7071f, 1e-4);

  lift();
  EXPECT_EQ(stick().horizontalValue, 0);
  EXPECT_EQ(stick().verticalValue, 0);
  EXPECT_FALSE(stick().held());
  EXPECT_FLOAT_EQ(at("/Canvas/Stick/Knob").transform.localPosition().x, 0);
}

TEST_F(TouchJoystickTest, ASwitchedOffStickReadsZeroAndIgnoresTheFinger) {
  press(0, 0);
  drag(90, 0);
  // No frame runs before the check, so the call itself must zero the value while the finger is
  // still down.
  stick().setActivated(false);
  EXPECT_EQ(stick().horizontalValue, 0);
  drag(60, 0);
  EXPECT_EQ(stick().horizontalValue, 0);
  lift();

  press(0, 0);
  drag(45, 0);
  EXPECT_EQ(stick().horizontalValue, 0);
  lift();

  // Activated again first, so that only the disabled state can hold the value at zero.
  stick().setActivated(true);
  stick().setEnabled(false);
  press(0, 0);
  drag(45, 0);
  EXPECT_EQ(stick().horizontalValue, 0);
  lift();

  stick().setEnabled(true);
  press(0, 0);
  drag(45, 0);
  EXPECT_FLOAT_EQ(stick().horizontalValue, 0.5f);
}

}  // namespace
