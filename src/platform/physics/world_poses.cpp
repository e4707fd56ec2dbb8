// World poses of moved colliders, four at a time. A figure's hit zones hang three to five joints
// deep and move every step, and posing one is a chain of some sixty dependent float sums per
// joint; four chains are worked side by side in the lanes of one vector register.
#include <algorithm>
#include <cstdint>

#include "platform/engine/object.h"
#include "platform/physics/physics_internal.h"

namespace cd {

namespace {

constexpr size_t kLanes = 4;
using Lanes = float __attribute__((vector_size(16)));
using LaneBits = int32_t __attribute__((vector_size(16)));

// The sums of math.h's Vec3 and Quat, term for term and in their order, lane by lane: each lane
// does the float operations the scalar code does, so its pose comes out to the same bits.
struct Vec3s {
  Lanes x, y, z;
};
struct Quats {
  Lanes x, y, z, w;
};

Vec3s operator+(const Vec3s& a, const Vec3s& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3s operator*(const Vec3s& a, Lanes s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3s scale(const Vec3s& a, const Vec3s& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3s cross(const Vec3s& a, const Vec3s& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Quats operator*(const Quats& a, const Quats& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Vec3s operator*(const Quats& q, const Vec3s& v) {
  Vec3s u{q.x, q.y, q.z};
  Vec3s t = cross(u, v) * Lanes{2, 2, 2, 2};
  return v + t * q.w + cross(u, t);
}

// Where a lane's chain has ended, it keeps what it had.
Lanes keep(Lanes now, Lanes was, LaneBits live) {
  return reinterpret_cast<Lanes>((reinterpret_cast<LaneBits>(now) & live) | (reinterpret_cast<LaneBits>(was) & ~live));
}
Vec3s keep(const Vec3s& now, const Vec3s& was, LaneBits live) {
  return {keep(now.x, was.x, live), keep(now.y, was.y, live), keep(now.z, was.z, live)};
}
Quats keep(const Quats& now, const Quats& was, LaneBits live) {
  return {keep(now.x, was.x, live), keep(now.y, was.y, live), keep(now.z, was.z, live), keep(now.w, was.w, live)};
}

struct LocalPoses {
  Vec3s position;
  Quats rotation;
  Vec3s scale;
};

LocalPoses gather(const Transform* const (&t)[kLanes]) {
  LocalPoses g;
  for (size_t l = 0; l < kLanes; ++l) {
    const Vec3& p = t[l]->localPosition();
    const Quat& r = t[l]->localRotation();
    const Vec3& s = t[l]->localScale();
    g.position.x[l] = p.x, g.position.y[l] = p.y, g.position.z[l] = p.z;
    g.rotation.x[l] = r.x, g.rotation.y[l] = r.y, g.rotation.z[l] = r.z, g.rotation.w[l] = r.w;
    g.scale.x[l] = s.x, g.scale.y[l] = s.y, g.scale.z[l] = s.z;
  }
  return g;
}

}  // namespace

void worldPoses(std::span<const Object* const> objects, std::span<WorldPose> out) {
  for (size_t first = 0; first < objects.size(); first += kLanes) {
    // A short last batch fills its spare lanes with its last object and drops what they find.
    const size_t count = std::min(kLanes, objects.size() - first);
    const Object* at[kLanes];
    const Transform* own[kLanes];
    uint64_t stamp[kLanes];
    for (size_t l = 0; l < kLanes; ++l) {
      const Object* o = objects[first + std::min(l, count - 1)];
      own[l] = &o->transform;
      stamp[l] = o->transform.version();
      at[l] = o->parent();
    }
    LocalPoses w = gather(own);
    for (;;) {
      // Lanes whose chain has ended read a live lane's parent, and keep their own pose.
      const Transform* anyParent = nullptr;
      for (const Object* o : at)
        if (o) anyParent = &o->transform;
      if (!anyParent) break;
      const Transform* parent[kLanes];
      LaneBits live;
      bool allLive = true;
      for (size_t l = 0; l < kLanes; ++l) {
        parent[l] = at[l] ? &at[l]->transform : anyParent;
        live[l] = at[l] ? -1 : 0;
        allLive = allLive && at[l];
      }
      LocalPoses t = gather(parent);
      LocalPoses next{t.rotation * scale(w.position, t.scale) + t.position, t.rotation * w.rotation, scale(w.scale, t.scale)};
      w = allLive ? next
                  : LocalPoses{keep(next.position, w.position, live), keep(next.rotation, w.rotation, live),
                               keep(next.scale, w.scale, live)};
      for (size_t l = 0; l < kLanes; ++l)
        if (at[l]) {
          stamp[l] += at[l]->transform.version();
          at[l] = at[l]->parent();
        }
    }
    for (size_t l = 0; l < count; ++l)
      out[first + l] = {{w.position.x[l], w.position.y[l], w.position.z[l]},
                        {w.rotation.x[l], w.rotation.y[l], w.rotation.z[l], w.rotation.w[l]},
                        {w.scale.x[l], w.scale.y[l], w.scale.z[l]},
                        stamp[l]};
  }
}

}  // namespace cd
