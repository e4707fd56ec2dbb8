/*
 * Holds the side of a body that game code touches. Forces and velocities are only stored in fields
 * here, and enabling, disabling or refreshing marks the object dirty in PhysicsWorld.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/physics/physics_world.h"

namespace cd {

void Rigidbody::onEnable() {
  writtenVelocity_ = {};
  writtenAngularVelocity_ = {};
  refresh();
}
void Rigidbody::onDisable() { refresh(); }

void Rigidbody::addForce(Vec3 force) { pendingForce_ += force; }

void Rigidbody::addImpulse(Vec3 impulse) {
  // Also keeps the division from a zero mass. With mass 2, an impulse of (0, 6, 0) adds (0, 3, 0).
  if (isKinematic || mass <= 0) return;
  velocity += impulse / mass;
}

void Rigidbody::refresh() {
  // Does nothing when the engine has no physics system.
  if (auto* w = engine().system<PhysicsWorld>()) w->markDirty(object());
}

void Rigidbody::reflect(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("freezeRotation", &Rigidbody::freezeRotation)
      .field("velocity", &Rigidbody::velocity)
      .field("angularVelocity", &Rigidbody::angularVelocity)
      .op("AddForce", &Rigidbody::addForce)
      .op("AddImpulse", &Rigidbody::addImpulse)
      .op("Refresh", &Rigidbody::refresh);
}

}  // namespace cd
