/*
 * Copies vectors and quaternions across component by component, with no change of axes, order or
 * units.
 */
#pragma once
// Conversions between our maths types and Bullet's.
#include <btBulletDynamicsCommon.h>

#include "platform/engine/math.h"

namespace cd {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
// The casts let this compile when btScalar is double, since braces refuse narrowing.
inline Vec3 fromBt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
inline Quat fromBt(const btQuaternion& q) {
  return {static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
          static_cast<float>(q.w())};
}
// btTransform takes the rotation first, the reverse of the order here.
inline btTransform toBt(Vec3 position, Quat rotation) { return btTransform(toBt(rotation), toBt(position)); }

}  // namespace cd
