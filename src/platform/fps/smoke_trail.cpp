/*
 * Leaves shrinking smoke spheres behind a moving object. SmokeTrail works out its speed from its
 * own change of position, so it needs no physics body, and makes each puff as a separate object
 * that is not its child. From then on the puff keeps its own time and destroys itself.
 */
#include "platform/fps/smoke_trail.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/render/render_components.h"

namespace cd {

void SmokeTrail::onStart() {
  lastPosition_ = transform().position();
  startedAt_ = lastUpdate_ = lastPuff_ = engine().time().time;
}

void SmokeTrail::onUpdate() {
  const double now = engine().time().time;
  const double dt = now - lastUpdate_;
  if (dt <= 0) return;  // paused
  const Vec3 at = transform().position();
  const float speed = Vec3::distance(at, lastPosition_) / float(dt);
  // Stored even when no puff follows, so that the speed is that of the latest step alone.
  lastPosition_ = at;
  lastUpdate_ = now;
  if (now - startedAt_ < delay || speed < minimumSpeed || now - lastPuff_ < interval) return;
  lastPuff_ = now;
  puff(at);
}

void SmokeTrail::puff(Vec3 at) {
  Engine& e = engine();
  Object& o = e.createObject("SmokePuff");
  o.transform.setPosition(at);
  auto& r = e.addComponent<MeshRenderer>(o);
  r.primitive = PrimitiveType::Sphere;
  r.color = color;
  auto& p = e.addComponent<SmokePuff>(o);
  p.size = puffSize;
  p.life = puffLife;
}

void SmokeTrail::reflect(TypeBuilder<SmokeTrail>& t) {
  t.field("delay", &SmokeTrail::delay)
      .field("interval", &SmokeTrail::interval)
      .field("puffSize", &SmokeTrail::puffSize)
      .field("puffLife", &SmokeTrail::puffLife)
      .field("minimumSpeed", &SmokeTrail::minimumSpeed)
      .field("color", &SmokeTrail::color);
}

void SmokePuff::onStart() {
  startedAt_ = engine().time().time;
  transform().setLocalScale(Vec3::one() * size);
}

void SmokePuff::onUpdate() {
  // A life of zero or less counts as spent, which avoids the division and ends the puff at its
  // first update.
  float t = life > 0 ? float((engine().time().time - startedAt_) / life) : 1;
  if (t >= 1) {
    engine().destroy(object());
    return;
  }
  // Shrinks evenly: size 0.35 is 0.175 at half its life. The floor keeps the scale above zero.
  transform().setLocalScale(Vec3::one() * std::max(0.01f, size * (1 - t)));
}

void SmokePuff::reflect(TypeBuilder<SmokePuff>& t) {
  t.field("size", &SmokePuff::size).field("life", &SmokePuff::life);
}

}  // namespace cd
