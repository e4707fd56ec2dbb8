// The look pad through real pointer events: what DragHandeler hands the camera look, what the
// tutorial hears, and RotateCameraOnTouch's swipe yaw.
#include "platform/fps/camera_look.h"
#include "platform/touch/touch_pad.h"
#include "play/gameplay_controller.h"
#include "platform/ui/ui_fixture.h"
#include "player/touch_look.h"

using namespace cd;
using namespace cd::uitest;

namespace {

// The pad fills the right half of the screen; the look sits on a camera under its body.
Json lookScene() {
  // Anchors from 0.5 to 1 across give the right half at any screen width, and the image has zero
  // alpha, so the pad is invisible.
  Json pad = {{"name", "Pad"},
              {"components",
               Json::array({Json{{"type", "RectTransform"}, {"anchorMin", {0.5, 0}}, {"anchorMax", {1, 1}}},
                            Json{{"type", "Image"}, {"color", {1, 1, 1, 0}}}, Json{{"type", "TouchPad"}},
                            Json{{"type", "DragHandeler"}, {"touchPad", "/Hud/Pad:TouchPad"},
                                 {"MouseLook", "/Body/Camera:CameraLook"}}})}};
  Json doc = scene({canvas("Hud", 0, {pad})});
  doc["objects"].push_back(
      Json{{"name", "Body"},
           {"children", Json::array({Json{{"name", "Camera"},
                                          {"components", Json::array({Json{{"type", "CameraLook"}, {"body", "/Body"}}})}}})}});
  // The target lies straight along +z from the orbit object, which has no position of its own, so
  // facing it means a forward z of 1.
  doc["objects"].push_back(Json{{"name", "Target"}, {"position", {0, 0, 10}}});
  doc["objects"].push_back(
      Json{{"name", "Orbit"}, {"components", Json::array({Json{{"type", "RotateCameraOnTouch"}, {"lookAtTarget", "/Target"}}})}});
  return doc;
}

struct TouchLook : UiFixture {
  void SetUp() override {
    UiFixture::SetUp();
    load(lookScene());
  }
  DragHandeler& drag() { return *at("/Hud/Pad").getComponent<DragHandeler>(); }
  TouchPad& pad() { return *at("/Hud/Pad").getComponent<TouchPad>(); }
  CameraLook& look() { return *at("/Body/Camera").getComponent<CameraLook>(); }
  // A finger down on the pad, moved by `dx`, `dy` pixels in one frame.
  void dragBy(float dx, float dy, int frames = 1) {
    // Each pass moves the finger again by the full dx, dy, so three frames of 40 pixels travel 120
    // in all.
    for (int i = 0; i < frames; ++i) {
      ui().pointerMove(1, x_ += dx, y_ += dy);
      frame();
    }
  }
  void fingerDown() {
    ui().pointerDown(1, x_, y_);
    frame();
  }
  void fingerUp() {
    ui().pointerUp(1, x_, y_);
    frame();
  }
  // The finger's place is kept between calls, so a new touch starts where the last one ended.
  float x_ = 1000, y_ = 360;
};

TEST_F(TouchLook, APadDeflectionOfOneIsATenthOfALookAndReleaseStopsItAtOnce) {
  // Read from the pad so that the drag below can be given in axis units, whatever the pad's scale
  // is.
  float perPixel = pad().unitsPerPixel;
  fingerDown();
  EXPECT_TRUE(pad().isDragging());
  EXPECT_TRUE(look().aimingAllowed);
  EXPECT_TRUE(GameplayController::touchPressed) << "the tutorial hears the swipe";

  // Screen y grows downward, so moving by -2 units arrives as +2, which is up.
  dragBy(1 / perPixel, -2 / perPixel);  // an axis value of 1 across, 2 up
  EXPECT_FLOAT_EQ(drag().PointerPosition.x, 1);
  EXPECT_FLOAT_EQ(drag().PointerPosition.y, 2);
  EXPECT_FLOAT_EQ(look().onScreenLook.x, 0.1f);
  EXPECT_FLOAT_EQ(look().onScreenLook.y, 0.2f);
  float yaw = look().yaw;
  // The camera started at yaw 0, so one frame's turn is the whole value: the tenth passed on,
  // times the sensitivity.
  EXPECT_NEAR(yaw, 0.1f * look().sensitivityX, 1e-4);

  frame();  // the finger rests: no travel, still aiming
  EXPECT_EQ(drag().PointerPosition, (Vec2{0, 0}));
  EXPECT_TRUE(look().aimingAllowed);

  // Gives the pad a fresh movement first, so the zeros after the release are not just left over
  // from the resting frame.
  dragBy(4, 0);
  fingerUp();
  EXPECT_EQ(drag().PointerPosition, (Vec2{0, 0}));
  EXPECT_FALSE(look().aimingAllowed);
  EXPECT_EQ(look().onScreenLook, (Vec2{0, 0}));
}

TEST_F(TouchLook, APausedGameDoesNotTurnAndADisabledPadChangesNothing) {
  engine->setTimeScale(0);
  fingerDown();
  dragBy(40, 0, 3);
  EXPECT_EQ(look().yaw, 0);
  // The finger is lifted while time still stands, so the next part starts with a new touch.
  fingerUp();
  engine->setTimeScale(1);

  fingerDown();
  dragBy(20, 0);
  Vec2 last = drag().PointerPosition;
  ASSERT_NE(last.x, 0);
  // Switched off in the middle of a drag: neither the later moves nor the release gets through, so
  // the last deflection stays.
  pad().setEnabled(false);
  dragBy(20, 0, 3);
  fingerUp();
  EXPECT_EQ(drag().PointerPosition, last);
  EXPECT_TRUE(look().aimingAllowed) << "left as the last dragged frame set it";
}

TEST_F(TouchLook, SwipesStopReachingTheTutorialOnceItHasMovedOn) {
  // These flags are static, so the test can set and read them without a GameplayController in the
  // scene.
  GameplayController::noAcess = true;
  fingerDown();
  dragBy(30, 0);
  EXPECT_FALSE(GameplayController::touchPressed);
  EXPECT_GT(look().yaw, 0) << "but they still look round";
}

TEST_F(TouchLook, RotateCameraOnTouchTurnsByTheSwipeOnlyInFramesItMoves) {
  Object& orbit = at("/Orbit");
  // Reads the direction anew at each call, after whatever the last frame did to it.
  auto facing = [&] { return orbit.transform.forward(); };
  EXPECT_NEAR(facing().z, 1, 1e-4) << "faces its target while nothing touches";
  float width = ui().screenSize().x;
  // Starts at x 100, outside the pad's right half.
  ui().pointerDown(2, 100, 300);
  frame();
  EXPECT_NEAR(facing().z, 1, 1e-4) << "a touch that has only begun";
  // The yaw is the swipe's share of the screen width times 180 degrees: half the width gives 90,
  // which turns forward from +z to +x.
  ui().pointerMove(2, 100 + width / 2, 300);
  frame();
  EXPECT_NEAR(orbit.getComponent<RotateCameraOnTouch>()->xAngle, 90, 1e-3) << "half the width is a quarter turn";
  EXPECT_NEAR(facing().x, 1, 1e-3);
  frame();  // still, on the screen: back to the target
  EXPECT_NEAR(facing().z, 1, 1e-4);
  ui().pointerUp(2, 100 + width / 2, 300);
  frame();
}

}  // namespace
