/*
 * Keeps the answers to recent capsule sweeps and gives them out again while no logged change could
 * have altered them. ColliderChanges is a log addressed by marks that only grow, and each stored
 * sweep carries the mark it was last known good at. recall looks for a sweep with the same inputs
 * and searches the log from that mark, while remember files a new answer. The log can be trimmed
 * up to oldestMark without leaving a stored sweep uncheckable.
 */
#include "platform/physics/query_memory.h"

#include <algorithm>
#include <bit>

#include "platform/engine/object.h"

namespace cd {

namespace {

// Room round a swept capsule's box for what the sweep allows itself (shapes' margins, the
// terrain's slack); a change this far outside cannot reach the answer.
constexpr btScalar kSweptRoom = 0.1f;

// Compares bits, not values: 0 and -0 differ, while a NaN matches its own copy.
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameBits(Vec3 a, Vec3 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }

bool sameFilter(const QueryFilter& a, const QueryFilter& b) {
  return a.layerMask == b.layerMask && a.hitTriggers == b.hitTriggers && a.ignore == b.ignore && a.accept == b.accept;
}

}  // namespace

bool ColliderChanges::seenSince(uint64_t mark, const WorldBox& box, const QueryFilter& filter) const {
  // The changes after so old a mark are partly gone, so the answer must be yes; this also keeps
  // the subtraction below from wrapping.
  if (mark < forgotten_) return true;
  Handle ignored = filter.ignore ? filter.ignore->handle() : Handle{};
  for (size_t i = size_t(mark - forgotten_); i < changes_.size(); ++i) {
    const Change& c = changes_[i];
    if (c.trigger && !filter.hitTriggers) continue;
    if (!(c.layers & filter.layerMask)) continue;
    if (ignored && c.object == ignored) continue;
    if (c.box.meets(box)) return true;
  }
  return false;
}

void ColliderChanges::forgetBefore(uint64_t mark) {
  if (mark <= forgotten_) return;
  // With forgotten_ at 10 and five changes held, forgetting before 12 drops two and leaves mark()
  // at 15.
  size_t drop = std::min(changes_.size(), size_t(mark - forgotten_));
  changes_.erase(changes_.begin(), changes_.begin() + std::ptrdiff_t(drop));
  forgotten_ += drop;
}

WorldBox SweepMemory::sweptBox(CapsuleShape shape, Vec3 from, Vec3 to) {
  btVector3 half(shape.radius + kSweptRoom, shape.height / 2 + kSweptRoom, shape.radius + kSweptRoom);
  btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
  WorldBox box{a, a};
  box.lo.setMin(b);
  box.hi.setMax(b);
  box.lo -= half;
  box.hi += half;
  return box;
}

bool SweepMemory::Sweep::asks(CapsuleShape s, Vec3 a, Vec3 b, const QueryFilter& f) const {
  return sameBits(from, a) && sameBits(to, b) && sameBits(shape.radius, s.radius) && sameBits(shape.height, s.height) &&
         sameFilter(filter, f);
}

const SweepMemory::Sweep* SweepMemory::recall(CapsuleShape shape, Vec3 from, Vec3 to, const QueryFilter& filter,
                                               const ColliderChanges& changes) {
  for (Sweep& s : sweeps_) {
    if (!s.asks(shape, from, to, filter)) continue;
    // The stale entry stays stored until remember overwrites it.
    if (changes.seenSince(s.mark, s.box, filter)) return nullptr;
    // Nothing it could see has changed: it is as good as one worked out now.
    s.mark = changes.mark();
    return &s;
  }
  return nullptr;
}

void SweepMemory::remember(const Sweep& sweep) {
  for (Sweep& s : sweeps_)
    if (s.asks(sweep.shape, sweep.from, sweep.to, sweep.filter)) {
      // Replacing in place keeps one entry per question, so recall can stop at its first match.
      s = sweep;
      return;
    }
  if (sweeps_.size() < kRemembered) {
    sweeps_.push_back(sweep);
    return;
  }
  // Once full, slots are overwritten in turn, whichever was used last.
  sweeps_[next_] = sweep;
  next_ = (next_ + 1) % kRemembered;
}

uint64_t SweepMemory::oldestMark(uint64_t now) const {
  for (const Sweep& s : sweeps_) now = std::min(now, s.mark);
  return now;
}

void SweepMemory::forgetOlderThan(uint64_t mark) {
  std::erase_if(sweeps_, [&](const Sweep& s) { return s.mark < mark; });
  // Erasing shifts the entries, so the turn starts again at the first slot.
  next_ = 0;
}

}  // namespace cd
