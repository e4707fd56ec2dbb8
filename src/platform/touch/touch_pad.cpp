#include "platform/touch/touch_pad.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

namespace cd {

void TouchPad::onPointerDown(const PointerEvent& e) {
  if (!isActiveAndEnabled() || pointerId_ >= 0) return;
  pointerId_ = e.pointerId;
  driven_ = false;
}

void TouchPad::onDrag(const PointerEvent& e) {
  if (e.pointerId != pointerId_ || !isActiveAndEnabled()) return;
  add(e.delta, unitsPerPixel);
}

void TouchPad::onPointerUp(const PointerEvent& e) {
  if (e.pointerId == pointerId_) release();
}

void TouchPad::drive(bool held, Vec2 pixels) {
  if (!isActiveAndEnabled() || pointerId_ >= 0) return;
  if (!held) {
    if (driven_) release();
    return;
  }
  driven_ = true;
  add(pixels, mouseUnitsPerPixel);
}

void TouchPad::add(Vec2 pixels, float rate) {
  // Several moves in one frame add up; screen y grows downwards, looking up is positive.
  horizontalValue += pixels.x * rate;
  verticalValue -= pixels.y * rate;
}

void TouchPad::onLateUpdate() {
  // Everyone has read this frame's travel; a finger that does not move next frame reads 0.
  horizontalValue = verticalValue = 0;
}

void TouchPad::release() {
  pointerId_ = -1;
  driven_ = false;
  horizontalValue = verticalValue = 0;
}

void TouchPad::onDisable() {
  // The finger is forgotten, but what the pad last reported stays for whoever reads it.
  pointerId_ = -1;
  driven_ = false;
}

void TouchPad::reflect(TypeBuilder<TouchPad>& t) {
  t.field("unitsPerPixel", &TouchPad::unitsPerPixel)
      .field("mouseUnitsPerPixel", &TouchPad::mouseUnitsPerPixel)
      .field("horizontalValue", &TouchPad::horizontalValue)
      .field("verticalValue", &TouchPad::verticalValue)
      .op("isDragging", &TouchPad::isDragging)
      .op("drive", &TouchPad::drive);
}

}  // namespace cd
