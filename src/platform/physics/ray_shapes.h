#pragma once
// Closed-form ray tests for the shapes most colliders are: boxes, spheres and capsules.
//
// Bullet tests a ray against any convex shape with an iterative convex cast, which is most of
// what a line of sight costs in a level built of boxes. These give the same surface point
// exactly. A ray that starts inside (or on) the shape is left to Bullet, whose answer there is
// its own, as is every other kind of shape.
#include <btBulletDynamicsCommon.h>

namespace cd {

enum class ShapeRay {
  Miss,
  Hit,
  Ask,  // not answered here: another kind of shape, or the ray starts inside it
};

struct ShapeRayHit {
  btScalar fraction = 1;  // of the way from `from` to `to`
  btVector3 normal{0, 0, 0};  // in world space, of unit length, facing the ray
};

// Where the segment from `from` to `to` (world space) first enters `shape` placed at `pose`.
ShapeRay rayAgainstShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                         const btVector3& to, ShapeRayHit& hit);

// Where the segment enters an axis-aligned box, as a fraction of it; false when it misses.
// A segment starting inside enters at 0.
bool rayEntersBox(const btVector3& from, const btVector3& along, const btVector3& boxMin, const btVector3& boxMax,
                  btScalar& enter);

}  // namespace cd
