#pragma once
// The few matrices the renderer needs, column-major as OpenGL takes them.
//
// The scene is left-handed (x right, y up, +z forward, as the transforms say); the camera space
// that OpenGL expects looks down -z. The view matrix does that flip, so nothing else needs to.
#include "platform/engine/math.h"

namespace cd::gfx {

struct Mat4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }
  friend Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0;
        for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
        r.at(row, c) = s;
      }
    return r;
  }
  Vec3 transformPoint(Vec3 p) const {
    float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
    float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
    float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
    float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
    return w != 0 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
  }
};

struct Mat3 {
  float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// Vertical field of view in degrees.
Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
// World to camera space for a camera at eye with the given orientation.
Mat4 lookFrom(Vec3 eye, Quat rotation);
// Object to world: translate, rotate, scale.
Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
// What normals need under trs(): the rotation with the inverse scale, so that squashed shapes
// still light correctly.
Mat3 normalMatrix(Quat rotation, Vec3 scale);

}  // namespace cd::gfx
