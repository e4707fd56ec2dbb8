#include "frontend/ground_mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/physics/colliders.h"
#include "platform/render/scenery_look.h"

namespace cd::gfx {

namespace {

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

float smoothstep(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// The same small hash for the same face every frame, so that the ground does not shimmer.
float faceNoise(uint32_t n) {
  n = (n ^ 61u) ^ (n >> 16);
  n *= 9u;
  n ^= n >> 4;
  n *= 0x27d4eb2du;
  n ^= n >> 15;
  return float(n & 0xffffu) / 65535.0f * 2 - 1;
}

Vec3 upward(Vec3 n) { return n.y < 0 ? n * -1.0f : n; }

// How far apart (metres) the ground's broad patches of lighter and darker lie.
constexpr float kPatch = 24;
// The share of the variation that goes face by face; the rest changes smoothly over the patches,
// so that two faces side by side differ a little, never as a hard step along a grid line.
constexpr float kFaceShare = 0.1f;

// Faces gentler than this (degrees from flat) are lit smoothly, those steeper than the other as
// facets, and those between partly each way.
constexpr float kSmoothBelow = 8;
// Metres either way of the low ground's height over which its colour comes in.
constexpr float kShore = 0.25f;
constexpr float kFacetedAbove = 20;

float latticeNoise(int32_t x, int32_t z) { return faceNoise(uint32_t(x) * 73856093u ^ uint32_t(z) * 19349663u); }

// Value noise over the ground, -1..1, smooth across the lattice's cells.
float patchNoise(float x, float z) {
  float fx = std::floor(x), fz = std::floor(z);
  int32_t ix = int32_t(fx), iz = int32_t(fz);
  float tx = smoothstep(0, 1, x - fx), tz = smoothstep(0, 1, z - fz);
  float n0 = latticeNoise(ix, iz) + (latticeNoise(ix + 1, iz) - latticeNoise(ix, iz)) * tx;
  float n1 = latticeNoise(ix, iz + 1) + (latticeNoise(ix + 1, iz + 1) - latticeNoise(ix, iz + 1)) * tx;
  return n0 + (n1 - n0) * tz;
}

}  // namespace

std::vector<float> groundMesh(const TerrainRenderer& look, const TerrainCollider& shape) {
  std::vector<float> data;
  const size_t rows = shape.heights.size(), columns = rows ? shape.heights.front().size() : 0;
  const bool whole = rows >= 2 && columns >= 2 &&
                     std::all_of(shape.heights.begin(), shape.heights.end(), [&](const auto& r) { return r.size() == columns; });
  if (!whole) return data;
  const Transform& t = shape.transform();
  const float dx = shape.width / float(columns - 1), dz = shape.length / float(rows - 1);
  std::vector<Vec3> at(rows * columns);
  for (size_t r = 0; r < rows; ++r)
    for (size_t c = 0; c < columns; ++c) at[r * columns + c] = t.transformPoint({float(c) * dx, shape.heights[r][c], float(r) * dz});
  // The same diagonal as the collider, so that the player's feet meet the ground drawn: each
  // cell is the faces (r,c)-(r,c+1)-(r+1,c) and (r,c+1)-(r+1,c+1)-(r+1,c).
  auto eachFace = [&](auto&& visit) {
    for (size_t r = 0; r + 1 < rows; ++r)
      for (size_t c = 0; c + 1 < columns; ++c) {
        size_t a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
        uint32_t id = uint32_t(r * columns + c) * 2u;
        visit(a, b, d, id);
        visit(b, e, d, id + 1);
      }
  };
  // A corner's normal for the gentle ground: the faces that meet there, each by its area.
  std::vector<Vec3> smooth(at.size());
  eachFace([&](size_t a, size_t b, size_t c, uint32_t) {
    Vec3 n = upward(Vec3::cross(at[c] - at[a], at[b] - at[a]));
    for (size_t i : {a, b, c}) smooth[i] = smooth[i] + n;
  });
  for (Vec3& n : smooth) n = n.lengthSquared() > 0 ? n.normalized() : Vec3::up();

  data.reserve((rows - 1) * (columns - 1) * 2 * 3 * 9);
  eachFace([&](size_t a, size_t b, size_t c, uint32_t id) {
    const Vec3 n = upward(Vec3::cross(at[c] - at[a], at[b] - at[a]).normalized());
    const float faceSlope = std::acos(std::clamp(n.y, -1.0f, 1.0f)) * kRadToDeg;
    // Open ground is lit and coloured smoothly across its faces, so that no grid line shows as a
    // seam; a hillside or a bank keeps its facets.
    const float smoothing = 1 - smoothstep(kSmoothBelow, kFacetedAbove, faceSlope);
    const float grain = kFaceShare * faceNoise(id);
    for (size_t i : {a, b, c}) {
      const Vec3 p = at[i], m = (n + (smooth[i] - n) * smoothing).normalized();
      const float slope = std::acos(std::clamp(m.y, -1.0f, 1.0f)) * kRadToDeg;
      // The low ground's sand or mud runs in over the last hand's breadth of height, not at a line.
      const float low = 1 - smoothstep(look.lowBelow - kShore, look.lowBelow + kShore, p.y);
      const Color base = mix(mix(look.color, look.lowColor, low), look.steepColor,
                             smoothstep(look.steepAbove - 6, look.steepAbove + 6, slope));
      const float shade = 1 + look.variation * ((1 - kFaceShare) * patchNoise(p.x / kPatch, p.z / kPatch) + grain);
      const float corner[9] = {p.x, p.y, p.z, m.x, m.y, m.z, base.r * shade, base.g * shade, base.b * shade};
      data.insert(data.end(), corner, corner + 9);
    }
  });
  return data;
}

}  // namespace cd::gfx
