/*
 * Builds unit shapes as plain triangle lists, each vertex carrying its own normal. buildPrimitive
 * settles the number of sides and rings, then hands an empty list to the shape's builder, and most
 * of the faces go through quad. The shapes are centred on the origin and repeat shared corners, so
 * a caller that wants an index list has to merge them.
 */
#include "frontend/primitive_mesh.h"

#include <algorithm>
#include <cmath>

namespace cd::gfx {

namespace {


// Corners must go round the edge in order, as the split runs from a to c.
void quad(std::vector<MeshVertex>& out, MeshVertex a, MeshVertex b, MeshVertex c, MeshVertex d) {
  out.insert(out.end(), {a, b, c, a, c, d});
}

Vec3 around(float angle, float radius, float y) {
  return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

void box(std::vector<MeshVertex>& out) {
  const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
  for (int a = 0; a < 3; ++a) {
    // The next two axes in turn span the face: for x they are y and z.
    Vec3 n = axes[a], u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
    for (float side : {1.0f, -1.0f}) {
      Vec3 c = n * (0.5f * side), nn = n * side;
      quad(out, {c - u * 0.5f - v * 0.5f, nn}, {c + u * 0.5f - v * 0.5f, nn}, {c + u * 0.5f + v * 0.5f, nn},
           {c - u * 0.5f + v * 0.5f, nn});
    }
  }
}

// A sphere of radius 0.5 whose top half is lifted by halfGap and bottom half lowered by it; with
// a gap it is a capsule, the band between the halves being its straight side.
void roundShape(std::vector<MeshVertex>& out, float halfGap, int segments, int ringCount) {
  struct Ring {
    float latitude, yOffset;
  };
  std::vector<Ring> rings;
  // The first loop runs from the pole to the equator, the second from the equator to the other
  // pole. The equator is thus there twice: a capsule's straight side lies between the two, and in
  // a sphere they coincide and the band has no area.
  for (int i = 0; i <= ringCount / 2; ++i) rings.push_back({kPi * 0.5f - kPi * float(i) / float(ringCount), halfGap});
  for (int i = ringCount / 2; i <= ringCount; ++i)
    rings.push_back({kPi * 0.5f - kPi * float(i) / float(ringCount), -halfGap});
  auto vertex = [segments](const Ring& r, int s) {
    float angle = 2 * kPi * float(s) / float(segments);
    Vec3 n = around(angle, std::cos(r.latitude), std::sin(r.latitude));
    return MeshVertex{n * 0.5f + Vec3{0, r.yOffset, 0}, n};
  };
  for (size_t r = 0; r + 1 < rings.size(); ++r)
    for (int s = 0; s < segments; ++s)
      quad(out, vertex(rings[r], s), vertex(rings[r], s + 1), vertex(rings[r + 1], s + 1), vertex(rings[r + 1], s));
}

void cylinder(std::vector<MeshVertex>& out, int segments) {
  for (int s = 0; s < segments; ++s) {
    float a0 = 2 * kPi * float(s) / segments, a1 = 2 * kPi * float(s + 1) / segments;
    Vec3 n0 = around(a0, 1, 0), n1 = around(a1, 1, 0);
    quad(out, {around(a0, 0.5f, 1), n0}, {around(a1, 0.5f, 1), n1}, {around(a1, 0.5f, -1), n1},
         {around(a0, 0.5f, -1), n0});
    // The caps repeat the rim's corners with upright normals, which keeps the edge sharp under the
    // light.
    for (float y : {1.0f, -1.0f}) {
      Vec3 n{0, y, 0};
      out.insert(out.end(), {{{0, y, 0}, n}, {around(a0, 0.5f, y), n}, {around(a1, 0.5f, y), n}});
    }
  }
}

}  // namespace

std::vector<MeshVertex> buildPrimitive(PrimitiveType type, int segments) {
  std::vector<MeshVertex> out;
  // 24 sides give 16 rings and 10 give 6, the division by two and back rounding an odd count down.
  segments = std::max(6, segments);
  // Rings pole to pole: two for every three sides around, an even number so the capsule's
  // halves meet at the equator.
  int rings = std::max(4, segments * 2 / 3 / 2 * 2);
  switch (type) {
    case PrimitiveType::Box: box(out); break;
    case PrimitiveType::Sphere: roundShape(out, 0, segments, rings); break;
    case PrimitiveType::Capsule: roundShape(out, 0.5f, segments, rings); break;
    case PrimitiveType::Cylinder: cylinder(out, segments); break;
    case PrimitiveType::Plane: {
      Vec3 n = Vec3::up();
      quad(out, {{-5, 0, -5}, n}, {{5, 0, -5}, n}, {{5, 0, 5}, n}, {{-5, 0, 5}, n});
      break;
    }
  }
  return out;
}

}  // namespace cd::gfx
