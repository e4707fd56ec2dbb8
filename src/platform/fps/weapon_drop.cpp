/*
 * Leaves a character's weapon behind as a pickup: drop() picks a spot beside the body, lowers it
 * with a downward ray, spawns the prefab there and sets its expiry.
 */
#include "platform/fps/weapon_drop.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/fps_usable.h"
#include "platform/physics/physics_world.h"

namespace cd {

Object* WeaponDrop::drop() {
  // Without a prefab the flag stays clear, so a later call can still drop.
  if (dropped_ || !weaponPrefab) return nullptr;
  dropped_ = true;
  const Transform& body = transform();
  Vec3 at = body.position() + body.rotation() * offset;
  // Heading only, so a tipped body still leaves the pickup level.
  Vec3 flat{body.forward().x, 0, body.forward().z};
  Quat facing = flat.lengthSquared() > 1e-6f ? Quat::lookRotation(flat.normalized()) : Quat::identity();
  if (PhysicsWorld* world = engine().system<PhysicsWorld>()) {
    // From a little above, straight down to whatever the body stands on.
    QueryFilter filter;
    filter.ignore = &object();
    // The ray starts 1 above the spot and runs 4, so it reaches ground up to 3 below; a miss keeps
    // the spot as computed.
    if (auto ground = world->raycast(at + Vec3{0, 1.0f, 0}, Vec3{0, -1, 0}, 4.0f, filter)) at = ground->point;
  }
  Object* item = engine().instantiate(*weaponPrefab.get(), at, facing);
  if (item && stayTime > 0)
    for (const auto& c : item->components())
      if (auto* usable = dynamic_cast<FpsUsable*>(c.get())) usable->expireAfter(stayTime);
  return item;
}

void WeaponDrop::reflect(TypeBuilder<WeaponDrop>& t) {
  t.field("weaponPrefab", &WeaponDrop::weaponPrefab)
      .field("stayTime", &WeaponDrop::stayTime)
      .field("offset", &WeaponDrop::offset)
      .op("dropped", &WeaponDrop::dropped);
}

}  // namespace cd
