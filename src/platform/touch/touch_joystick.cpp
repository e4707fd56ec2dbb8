/*
 * Turns pointer events, or axes given directly to drive, into two axis values and a knob position.
 * A press stores the pointer's id and position, and later events are matched against that id, so a
 * second finger changes nothing while the first holds on. Both inputs end in setAxes, and release
 * resets everything.
 */
#include "platform/touch/touch_joystick.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/ui_system.h"

namespace cd {

void TouchJoystick::setActivated(bool on) {
  activated = on;
  if (!on) release();
}

// Falls back to 1 when the scaled radius is zero or negative, because follow divides by the
// result.
float TouchJoystick::travel() const {
  auto* ui = engine().system<UiSystem>();
  float r = radius * (ui ? ui->scaleFactor() : 1);
  return r > 0 ? r : 1;
}

void TouchJoystick::onPointerDown(const PointerEvent& e) {
  if (!activated || !isActiveAndEnabled() || held()) return;
  pointerId_ = e.pointerId;
  centre_ = e.position;
  follow(e.position);
}

void TouchJoystick::onDrag(const PointerEvent& e) {
  if (e.pointerId != pointerId_) return;
  // `activated` can be written without setActivated, so a drag checks it again and lets go.
  if (!activated || !isActiveAndEnabled()) return release();
  follow(e.position);
}

void TouchJoystick::onPointerUp(const PointerEvent& e) {
  if (e.pointerId == pointerId_) release();
}

void TouchJoystick::drive(Vec2 axes) {
  if (!activated || !isActiveAndEnabled() || held()) return;
  float len = axes.length();
  if (len > 1) axes = axes * (1.0f / len);
  setAxes(axes);
}

void TouchJoystick::follow(Vec2 position) {
  // Screen y grows downwards; pushing the stick up means forward.
  Vec2 d{position.x - centre_.x, centre_.y - position.y};
  // With a travel of 90, a drag 45 right and 120 up gives (0.5, 1.33), cut to about (0.35, 0.94).
  Vec2 v = d * (1.0f / travel());
  float len = v.length();
  if (len > 1) v = v * (1.0f / len);
  setAxes(v);
}

void TouchJoystick::setAxes(Vec2 v) {
  float r = travel();
  horizontalValue = v.x;
  verticalValue = v.y;
  if (Object* k = knob.get()) {
    k->transform.setLocalPosition({v.x * r, v.y * r, 0});
  }
}

void TouchJoystick::release() {
  pointerId_ = -1;
  horizontalValue = 0;
  verticalValue = 0;
  if (Object* k = knob.get()) {
    k->transform.setLocalPosition({});
  }
}

void TouchJoystick::reflect(TypeBuilder<TouchJoystick>& t) {
  t.field("horizontalValue", &TouchJoystick::horizontalValue)
      .field("verticalValue", &TouchJoystick::verticalValue)
      .field("activated", &TouchJoystick::activated)
      .field("radius", &TouchJoystick::radius)
      .field("knob", &TouchJoystick::knob)
      .op("setActivated", &TouchJoystick::setActivated)
      .op("drive", &TouchJoystick::drive);
}

}  // namespace cd
