#include "enemies/line_of_sight.h"

#include <algorithm>

std::optional<cd::RaycastHit> lineOfSight(cd::PhysicsWorld& physics, cd::Vec3 muzzle, cd::Vec3 chest, float sightRange) {
  cd::Vec3 along = chest - muzzle;
  float toChest = along.length();
  // The chest is inside the player's body, so a line from outside it meets the body, or
  // something nearer, before it gets there: cut at the chest, the line finds the same first hit
  // without walking the scenery beyond him (a level's far half, for a gunman near him).
  if (toChest < sightRange)
    if (auto seen = physics.raycast(muzzle, along, toChest)) return seen;
  // A muzzle inside the body itself, or a player without one: the whole line, as far as sight
  // reaches.
  return physics.raycast(muzzle, along, sightRange);
}
