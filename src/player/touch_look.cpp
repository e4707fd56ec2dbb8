/*
 * Polls touch input once a frame and turns it into camera motion in two unrelated ways.
 * DragHandeler passes on the pad's current values, or zero when no drag is on. RotateCameraOnTouch
 * remembers where a finger landed and the yaw at that moment, and works out each new yaw from
 * those two.
 */
#include "player/touch_look.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/ui_system.h"
#include "play/gameplay_controller.h"

void DragHandeler::onUpdate() {
  cd::TouchPad* pad = touchPad.get();
  if (!pad || !pad->isActiveAndEnabled()) return;
  bool dragging = pad->isDragging();
  if (dragging) {
    // The tutorial's first step waits for a swipe; once it has moved on, swipes are just looks.
    if (!GameplayController::noAcess) GameplayController::touchPressed = true;
    PointerPosition = {pad->horizontalValue, pad->verticalValue};
  } else {
    // Without this reset the last drag's values would go on being handed to the look after the
    // finger lifts.
    PointerPosition = {};
  }
  // Done for both branches, so the frame of the release also reaches the look, with aiming off and
  // a zero pointer.
  if (cd::CameraLook* look = MouseLook.get()) {
    look->allowAiming(dragging);
    look->setPointer(PointerPosition);
  }
}

void DragHandeler::reflect(cd::TypeBuilder<DragHandeler>& t) {
  t.field("touchPad", &DragHandeler::touchPad)
      .field("MouseLook", &DragHandeler::MouseLook)
      .field("PointerPosition", &DragHandeler::PointerPosition);
}

void RotateCameraOnTouch::onStart() {
  xAngle = 0;
  transform().setLocalRotation(cd::Quat::identity());
}

void RotateCameraOnTouch::onUpdate() {
  if (cd::Object* target = lookAtTarget.get()) transform().lookAt(target->transform.position());
  cd::UiSystem* ui = engine().system<cd::UiSystem>();
  if (ui && ui->touchCount() > 0) {
    // Only the first touch in the list steers; further fingers are ignored.
    const cd::Touch& touch = ui->touches().front();
    if (touch.phase == cd::TouchPhase::Began) {
      FirstPoint = {touch.position.x, touch.position.y, 0};
      // The yaw so far becomes the base of the new swipe, which therefore carries on from where
      // the last one ended.
      xAngleTemp = xAngle;
    } else if (touch.phase == cd::TouchPhase::Moved) {
      SecondPoint = {touch.position.x, touch.position.y, 0};
      // A swipe across the whole width turns half way round.
      float width = ui->screenSize().x > 0 ? ui->screenSize().x : 1;
      // Measured from the landing point, not from the previous frame. On a screen 1000 wide,
      // moving from x 200 to 700 adds 500 * 180 / 1000 = 90 degrees to xAngleTemp. The fallback
      // width of 1 avoids a division by zero.
      xAngle = xAngleTemp + (SecondPoint.x - FirstPoint.x) * 180.0f / width;
      transform().setRotation(cd::Quat::euler(0, xAngle, 0));
    }
  }
}

void RotateCameraOnTouch::reflect(cd::TypeBuilder<RotateCameraOnTouch>& t) {
  t.field("FirstPoint", &RotateCameraOnTouch::FirstPoint)
      .field("SecondPoint", &RotateCameraOnTouch::SecondPoint)
      .field("xAngle", &RotateCameraOnTouch::xAngle)
      .field("xAngleTemp", &RotateCameraOnTouch::xAngleTemp)
      .field("lookAtTarget", &RotateCameraOnTouch::lookAtTarget);
}
