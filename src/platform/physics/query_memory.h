#pragma once
// Sweeps answered again from memory. A player who stands still asks the same sweep down to the
// ground every step, and nothing near has moved; the world notes where colliders came, went or
// moved, and a sweep asked again with the same shape, ends and filter gets the answer it got
// before as long as no change since then could be seen inside the box it sweeps through.
#include <btBulletDynamicsCommon.h>

#include <optional>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/physics/physics_world.h"

namespace cd {

struct WorldBox {
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};
  bool meets(const WorldBox& o) const {
    return lo.x() <= o.hi.x() && o.lo.x() <= hi.x() && lo.y() <= o.hi.y() && o.lo.y() <= hi.y() && lo.z() <= o.hi.z() &&
           o.lo.z() <= hi.z();
  }
};

// Every place a collider was in while it changed: where it was and where it went, as one box.
class ColliderChanges {
 public:
  struct Change {
    WorldBox box;
    Handle object;
    uint32_t layers = 0;  // bit n: a collider on layer n
    bool trigger = false;
  };
  void note(const Change& change) { changes_.push_back(change); }
  // Counts every change noted; a change comes after a mark when its count is at or past it.
  uint64_t mark() const { return forgotten_ + changes_.size(); }
  // Whether a change since `mark` could be seen by a query with `filter` inside `box` (also when
  // changes from then on have been forgotten).
  bool seenSince(uint64_t mark, const WorldBox& box, const QueryFilter& filter) const;
  void forgetBefore(uint64_t mark);
  size_t size() const { return changes_.size(); }

 private:
  std::vector<Change> changes_;
  uint64_t forgotten_ = 0;
};

class SweepMemory {
 public:
  struct Sweep {
    CapsuleShape shape;
    Vec3 from, to;
    QueryFilter filter;
    WorldBox box;  // what the capsule passes through, with room for the shapes' margins
    uint64_t mark = 0;  // the changes noted when it was last known good
    std::optional<SweepHit> hit;
    bool asks(CapsuleShape shape, Vec3 from, Vec3 to, const QueryFilter& filter) const;
  };
  // Only a filter without a callback is remembered: what a callback accepts may change unseen.
  static bool rememberable(const QueryFilter& filter) { return filter.accept == nullptr; }
  static WorldBox sweptBox(CapsuleShape shape, Vec3 from, Vec3 to);

  // The remembered answer to this very sweep, if nothing it could see has changed since.
  const Sweep* recall(CapsuleShape shape, Vec3 from, Vec3 to, const QueryFilter& filter, const ColliderChanges& changes);
  void remember(const Sweep& sweep);
  // The oldest mark any remembered sweep still needs (the changes before it can go).
  uint64_t oldestMark(uint64_t now) const;
  void forgetOlderThan(uint64_t mark);
  bool empty() const { return sweeps_.empty(); }
  // Whether a change inside `box` could ever be asked about: only a sweep remembered now looks
  // back at changes, and only inside its own box.
  bool reaches(const WorldBox& box) const {
    for (const Sweep& s : sweeps_)
      if (s.box.meets(box)) return true;
    return false;
  }

 private:
  // A few: the walker asks two or three different sweeps a step at most.
  static constexpr size_t kRemembered = 4;
  std::vector<Sweep> sweeps_;
  size_t next_ = 0;
};

}  // namespace cd
