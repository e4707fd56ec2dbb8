#include "scenery/spinners.h"

#include "platform/engine/engine.h"

void Rotate::onStart() { angle = transform().eulerAngles(); }

void Rotate::onUpdate() {
  angle.y += static_cast<float>(engine().time().deltaTime) * 100.0f;
  transform().setEulerAngles(angle);
}

void Rotate1::onUpdate() {
  transform().rotate({0, 0, -speed * static_cast<float>(engine().time().deltaTime)});
}

void SimpleRotation::onUpdate() {
  transform().rotate({0, -speed * static_cast<float>(engine().time().deltaTime), 0});
}

