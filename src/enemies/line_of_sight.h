#pragma once
// A gunman's look at the player: the first thing on the line from his muzzle to the player's
// chest, within his sight range.
#include <optional>

#include "platform/engine/math.h"
#include "platform/physics/physics_world.h"

// The first hit on the line from `muzzle` towards `chest` (a point inside the player's body), up
// to `sightRange` along it; none when nothing is there.
std::optional<cd::RaycastHit> lineOfSight(cd::PhysicsWorld& physics, cd::Vec3 muzzle, cd::Vec3 chest, float sightRange);
