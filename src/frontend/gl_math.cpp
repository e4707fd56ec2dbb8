/*
 * Builds the renderer's matrices from plain camera and object values, keeping no state. A vertex
 * passes through trs, then lookFrom, then perspective, so the product is written in the reverse
 * order.
 */
#include "frontend/gl_math.h"

#include <cmath>

namespace cd::gfx {

Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  float f = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
  Mat4 r;
  for (float& v : r.m) v = 0;
  // A zero or negative aspect counts as 1, which avoids a division by zero.
  r.at(0, 0) = f / (aspect > 0 ? aspect : 1);
  r.at(1, 1) = f;
  // Depth runs from -1 at the near plane to 1 at the far one, so the two must differ. With near 1
  // and far 3 these entries are -2 and -3: z = -3 gives 3, divided by w = 3 is 1.
  r.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
  r.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
  r.at(3, 2) = -1;
  return r;
}

Mat4 lookFrom(Vec3 eye, Quat rotation) {
  Vec3 right = rotation * Vec3::right(), up = rotation * Vec3::up(), fwd = rotation * Vec3::forward();
  Mat4 r;
  const Vec3 rows[3] = {right, up, -fwd};
  for (int i = 0; i < 3; ++i) {
    r.at(i, 0) = rows[i].x;
    r.at(i, 1) = rows[i].y;
    r.at(i, 2) = rows[i].z;
    // Moves the eye itself to the origin.
    r.at(i, 3) = -Vec3::dot(rows[i], eye);
  }
  return r;
}

Mat4 trs(Vec3 position, Quat rotation, Vec3 scale) {
  Vec3 cols[3] = {rotation * Vec3::right() * scale.x, rotation * Vec3::up() * scale.y,
                  rotation * Vec3::forward() * scale.z};
  Mat4 r;
  for (int c = 0; c < 3; ++c) {
    r.at(0, c) = cols[c].x;
    r.at(1, c) = cols[c].y;
    r.at(2, c) = cols[c].z;
  }
  r.at(0, 3) = position.x;
  r.at(1, 3) = position.y;
  r.at(2, 3) = position.z;
  return r;
}

Mat3 normalMatrix(Quat rotation, Vec3 scale) {
  // A flattened axis gets 0 instead of an infinite inverse; a scale of 2 gives 0.5.
  auto inv = [](float s) { return std::fabs(s) > 1e-6f ? 1.0f / s : 0.0f; };
  Vec3 cols[3] = {rotation * Vec3::right() * inv(scale.x), rotation * Vec3::up() * inv(scale.y),
                  rotation * Vec3::forward() * inv(scale.z)};
  Mat3 r;
  for (int c = 0; c < 3; ++c) {
    r.m[c * 3 + 0] = cols[c].x;
    r.m[c * 3 + 1] = cols[c].y;
    r.m[c * 3 + 2] = cols[c].z;
  }
  return r;
}

}  // namespace cd::gfx
