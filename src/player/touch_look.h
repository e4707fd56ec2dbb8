#pragma once
// Looking round on a touch screen. DragHandeler hands the look pad's drag to the camera look and
// tells the tutorial that the player has swiped; RotateCameraOnTouch turns an object (a menu or
// briefing camera) by horizontal swipes across the whole screen.
#include "platform/engine/object.h"
#include "platform/fps/camera_look.h"
#include "platform/touch/touch_pad.h"

class DragHandeler : public cd::Component {
 public:
  cd::Ref<cd::TouchPad> touchPad;
  cd::Ref<cd::CameraLook> MouseLook;
  cd::Vec2 PointerPosition{};

  void onUpdate() override;
  static void reflect(cd::TypeBuilder<DragHandeler>& t);
};

class RotateCameraOnTouch : public cd::Component {
 public:
  cd::Vec3 FirstPoint{};
  cd::Vec3 SecondPoint{};
  float xAngle = 0;
  float xAngleTemp = 0;
  cd::Ref<cd::Object> lookAtTarget;

  void onStart() override;
  void onUpdate() override;
  static void reflect(cd::TypeBuilder<RotateCameraOnTouch>& t);
};
