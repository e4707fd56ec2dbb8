/*
 * Conversions between quaternions and angles, plus blending; every angle follows the order of
 * Quat::euler(), so eulerAngles() can undo it.
 */
#include "platform/engine/math.h"

#include <algorithm>

namespace cd {

Vec3 Quat::eulerAngles() const {
  // Inverse of euler(): yaw about y, pitch about x, roll about z.
  Quat q = normalized();
  float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
  // Rounding can push the sine just past 1, where asin gives NaN.
  sinPitch = std::clamp(sinPitch, -1.0f, 1.0f);
  float pitch = std::asin(sinPitch);
  float yaw = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
  float roll = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
  // Brings angles into 0 to 360: -90 becomes 270.
  auto wrap = [](float deg) { return deg < 0 ? deg + 360.0f : deg; };
  return {wrap(pitch * kRadToDeg), wrap(yaw * kRadToDeg), wrap(roll * kRadToDeg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  Vec3 f = forward.normalized();
  if (f.lengthSquared() < 1e-12f) return {};
  float yaw = std::atan2(f.x, f.z) * kRadToDeg;
  // Positive pitch turns forward downwards, hence the minus: straight up gives -90.
  float pitch = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRadToDeg;
  (void)up;
  return euler(pitch, yaw, 0);
}

Quat Quat::slerp(Quat a, Quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping one sign takes the shorter way round.
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  // Nearly equal rotations make sin(theta) almost zero, so they are blended linearly and
  // normalized instead.
  if (d > 0.9995f) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
  }
  float theta = std::acos(d), s = std::sin(theta);
  float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace cd
