// The use control's reach beyond the ray: a gun lying at the player's feet or just ahead of him
// is what he means to take when he presses the control, whether or not the centre of the view
// rests on a thing a few centimetres high.
#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/fps/fps_player.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"

namespace cd {

namespace {

// The middle of the collider's shape in the world: the point the eye must see.
Vec3 middleOf(const Collider& c) {
  Vec3 local{};
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) local = box->center;
  else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) local = sphere->center;
  else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) local = capsule->center;
  return c.object().transform.transformPoint(local);
}

// Items lying a little above or below the feet (a slope, a step, a crate top) are still in reach.
constexpr float kReachHeight = 1.6f;

}  // namespace

// What a use ray or a reach may take: something usable, seen through a trigger too, never the
// player himself.
QueryFilter FpsPlayer::itemsFilter() const {
  QueryFilter items;
  items.ignore = &object();
  items.hitTriggers = true;
  items.accept = [](const Object& o) { return usableOn(const_cast<Object*>(&o)) != nullptr; };
  return items;
}

float FpsPlayer::reachRadius() const { return std::max(reachDistance, feetReach) + kReachHeight; }

std::optional<std::vector<Collider*>> FpsPlayer::itemsWithinReach() const {
  PhysicsWorld* world = engine().system<PhysicsWorld>();
  if (!world || std::max(reachDistance, feetReach) <= 0) return std::nullopt;
  return world->overlapSphere(transform().position(), reachRadius(), itemsFilter());
}

bool FpsPlayer::useRayEndsWithinReach() const {
  const Object* eye = view ? view.get() : &object();
  // A little room, for where a ray's hit is worked out to lie against the ball's surface.
  constexpr float kRoom = 0.05f;
  return Vec3::distance(eye->transform.position(), transform().position()) + useDistance + kRoom <= reachRadius();
}

FpsUsable* FpsPlayer::usableWithinReach() const {
  auto near = itemsWithinReach();
  return near ? nearestWithinReach(*near) : nullptr;
}

FpsUsable* FpsPlayer::nearestWithinReach(const std::vector<Collider*>& near) const {
  PhysicsWorld* world = engine().system<PhysicsWorld>();
  if (!world) return nullptr;
  const Object* eye = view ? view.get() : &object();
  Vec3 eyeAt = eye->transform.position(), body = transform().position();
  // The way the view faces across the ground; looking straight down, the way the body faces.
  Vec3 facing = eye->transform.forward();
  facing.y = 0;
  if (facing.length() < 1e-3f) {
    facing = transform().forward();
    facing.y = 0;
  }
  float facingLength = facing.length();
  if (facingLength < 1e-6f) return nullptr;
  facing = facing * (1 / facingLength);
  float cosAhead = std::cos(std::clamp(reachAngle, 0.0f, 180.0f) * kDegToRad);

  QueryFilter solids;
  solids.ignore = &object();
  Component* best = nullptr;
  float bestDistance = 0;
  for (Collider* c : near) {
    Component* usable = usableOn(&c->object());
    if (!usable) continue;
    Vec3 at = middleOf(*c);
    Vec3 across{at.x - body.x, 0, at.z - body.z};
    float distance = across.length();
    if (std::abs(at.y - body.y) > kReachHeight) continue;
    bool atFeet = distance <= feetReach;
    bool ahead = distance <= reachDistance && (distance < 1e-3f || Vec3::dot(facing, across) >= cosAhead * distance);
    if (!atFeet && !ahead) continue;
    if (best && distance >= bestDistance) continue;
    // A wall or a crate between the eye and the item keeps it out of reach.
    Vec3 toItem = at - eyeAt;
    float gap = toItem.length();
    if (gap > 1e-3f) {
      auto wall = world->raycast(eyeAt, toItem, gap, solids);
      if (wall && wall->distance < gap - 0.3f && !usableOn(wall->object)) continue;
    }
    best = usable;
    bestDistance = distance;
  }
  return best ? dynamic_cast<FpsUsable*>(best) : nullptr;
}

}  // namespace cd
