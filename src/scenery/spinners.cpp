/*
 * Turns decorations by a step scaled with deltaTime, so their speed does not depend on the frame
 * rate.
 */
#include "scenery/spinners.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

void Rotate::onStart() { angle = transform().eulerAngles(); }

void Rotate::onUpdate() {
  // A frame of 0.02 seconds adds 2 degrees. The whole pose is then written from angle, so x and z
  // keep their starting values.
  angle.y += static_cast<float>(engine().time().deltaTime) * 100.0f;
  transform().setEulerAngles(angle);
}

void Rotate1::onUpdate() {
  transform().rotate({0, 0, -speed * static_cast<float>(engine().time().deltaTime)});
}

void SimpleRotation::onUpdate() {
  transform().rotate({0, -speed * static_cast<float>(engine().time().deltaTime), 0});
}

void Rotate::reflect(cd::TypeBuilder<Rotate>& t) { t.field("angle", &Rotate::angle); }
void Rotate1::reflect(cd::TypeBuilder<Rotate1>& t) { t.field("speed", &Rotate1::speed); }
void SimpleRotation::reflect(cd::TypeBuilder<SimpleRotation>& t) { t.field("speed", &SimpleRotation::speed); }
