/*
 * Works out by formula where a segment first meets a box, sphere or capsule. rayAgainstShape picks
 * the routine from Bullet's shape type; box and capsule carry the segment into the shape's own
 * frame, where fractions along it are unchanged, then turn the normal back to world space. The hit
 * is written only when the result is Hit. rayEntersBox is a separate test against an axis-aligned
 * box that gives no normal and accepts a start inside.
 */
#include "platform/physics/ray_shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace cd {

namespace {

// Measured against one component of the direction in the box tests, but against a squared length
// in capsule.
constexpr btScalar kParallel = btScalar(1e-12);

// The segment's first meeting with a sphere whose centre is `centre`, from outside: false for a
// miss, and for a start inside or on it (`inside` then says so).
bool entersSphere(const btVector3& from, const btVector3& along, const btVector3& centre, btScalar radius,
                  btScalar& t, bool& inside) {
  btVector3 m = from - centre;
  btScalar c = m.dot(m) - radius * radius;
  if (c <= 0) {
    inside = true;
    return false;
  }
  btScalar b = m.dot(along);
  // A segment of no length also leaves here with b at 0, so a is above zero in the division below.
  if (b >= 0) return false;  // heading away
  btScalar a = along.dot(along);
  btScalar disc = b * b - a * c;
  if (disc < 0) return false;
  // The smaller root is the entry. From (-5, 0, 0) along (10, 0, 0) at a unit sphere round the
  // origin, b is -50, a 100 and c 24, so t = (50 - 10) / 100 = 0.4, at x = -1.
  t = (-b - std::sqrt(disc)) / a;
  return t <= 1;
}

ShapeRay box(const btBoxShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
             ShapeRayHit& hit) {
  const btMatrix3x3& basis = pose.getBasis();
  btVector3 o = pose.invXform(from);
  // A vector times the matrix applies the transpose, which undoes the rotation only while the
  // basis is orthonormal. The direction takes no translation.
  btVector3 d = (to - from) * basis;
  btVector3 half = shape.getHalfExtentsWithMargin();
  btScalar enter = -std::numeric_limits<btScalar>::infinity(), leave = std::numeric_limits<btScalar>::infinity();
  int face = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < kParallel) {
      // Running parallel to this pair of faces, the segment is between them for its whole length
      // or not at all.
      if (o[i] < -half[i] || o[i] > half[i]) return ShapeRay::Miss;
      continue;
    }
    btScalar near = (-half[i] - o[i]) / d[i], far = (half[i] - o[i]) / d[i];
    if (near > far) std::swap(near, far);
    // The last slab entered is the face hit. For a half size of 1, o = (-3, -1.5, 0) and d = (4,
    // 2, 0) enter y at 0.25 and x at 0.5, so the hit is on the x face. A tie keeps the earlier
    // axis.
    if (near > enter) {
      enter = near;
      face = i;
    }
    leave = std::min(leave, far);
    if (enter > leave) return ShapeRay::Miss;
  }
  if (leave < 0 || enter > 1) return ShapeRay::Miss;
  // Misses are already gone, so entering at or before 0 means the start is inside or on the box;
  // no face at all means every axis was parallel.
  if (face < 0 || enter <= 0) return ShapeRay::Ask;
  btVector3 n(0, 0, 0);
  n[face] = d[face] > 0 ? -1 : 1;
  hit.fraction = enter;
  hit.normal = basis * n;
  return ShapeRay::Hit;
}

ShapeRay sphere(const btSphereShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
                ShapeRayHit& hit) {
  btVector3 along = to - from;
  btScalar t = 0;
  bool inside = false;
  if (!entersSphere(from, along, pose.getOrigin(), shape.getRadius(), t, inside))
    return inside ? ShapeRay::Ask : ShapeRay::Miss;
  hit.fraction = t;
  hit.normal = (from + along * t - pose.getOrigin()).normalized();
  return ShapeRay::Hit;
}

ShapeRay capsule(const btCapsuleShape& shape, const btTransform& pose, const btVector3& from, const btVector3& to,
                 ShapeRayHit& hit) {
  const int up = shape.getUpAxis();
  const btScalar r = shape.getRadius(), half = shape.getHalfHeight();
  btVector3 o = pose.invXform(from);
  btVector3 d = (to - from) * pose.getBasis();
  btVector3 onAxis(0, 0, 0);
  // The nearest point of the core segment to the start; within the radius of it is inside the
  // capsule.
  onAxis[up] = std::clamp(o[up], -half, half);
  if ((o - onAxis).length2() <= r * r) return ShapeRay::Ask;

  btScalar best = std::numeric_limits<btScalar>::infinity();
  btVector3 normal(0, 0, 0);
  // The side: an infinite cylinder round the axis, kept where it lies between the caps.
  btVector3 op = o, dp = d;
  op[up] = 0;
  dp[up] = 0;
  btScalar a = dp.dot(dp);
  // A ray along the axis can only enter through a cap, and a near zero would spoil the division.
  if (a > kParallel) {
    btScalar b = op.dot(dp), c = op.dot(op) - r * r;
    btScalar disc = b * b - a * c;
    if (disc >= 0) {
      btScalar t = (-b - std::sqrt(disc)) / a;
      btScalar y = o[up] + d[up] * t;
      // A start within the endless cylinder but past a cap gives no positive t here, and a meeting
      // beyond the ends is not on the capsule; both are left to the caps.
      if (t >= 0 && t <= 1 && y >= -half && y <= half) {
        best = t;
        normal = (op + dp * t) / r;
      }
    }
  }
  // The caps. An end sphere's surface inside the cylinder is never where the ray first enters,
  // so the nearest of the three meetings is the entry.
  for (btScalar end : {-half, half}) {
    btVector3 centre(0, 0, 0);
    centre[up] = end;
    btScalar t = 0;
    bool inside = false;
    if (entersSphere(o, d, centre, r, t, inside) && t >= 0 && t < best) {
      best = t;
      normal = (o + d * t - centre) / r;
    }
  }
  // Still infinite when nothing was met, so this covers that as well as a meeting past the end.
  if (!(best <= 1)) return ShapeRay::Miss;
  hit.fraction = best;
  hit.normal = (pose.getBasis() * normal).normalized();
  return ShapeRay::Hit;
}

}  // namespace

ShapeRay rayAgainstShape(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                         const btVector3& to, ShapeRayHit& hit) {
  switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: return box(static_cast<const btBoxShape&>(shape), pose, from, to, hit);
    case SPHERE_SHAPE_PROXYTYPE: return sphere(static_cast<const btSphereShape&>(shape), pose, from, to, hit);
    case CAPSULE_SHAPE_PROXYTYPE: return capsule(static_cast<const btCapsuleShape&>(shape), pose, from, to, hit);
    default: return ShapeRay::Ask;
  }
}

bool rayEntersBox(const btVector3& from, const btVector3& along, const btVector3& boxMin, const btVector3& boxMax,
                  btScalar& enter) {
  // Starting from the segment's own range makes a start inside give 0, and a box behind or beyond
  // it leave lo above hi.
  btScalar lo = 0, hi = 1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(along[i]) < kParallel) {
      if (from[i] < boxMin[i] || from[i] > boxMax[i]) return false;
      continue;
    }
    btScalar a = (boxMin[i] - from[i]) / along[i], b = (boxMax[i] - from[i]) / along[i];
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
    if (lo > hi) return false;
  }
  enter = lo;
  return true;
}

}  // namespace cd
