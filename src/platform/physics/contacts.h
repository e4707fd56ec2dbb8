#pragma once
// Trigger and collision contacts: pairs found in a physics step, compared with the step before,
// buffered and delivered after the step to the components of both objects.
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

class btDispatcher;

namespace cd {

// Two colliders, in a fixed order so that (a, b) and (b, a) are the same pair.
struct PairKey {
  Handle a, b;
  PairKey(Handle x, Handle y);
  friend bool operator==(const PairKey&, const PairKey&) = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const;
};

struct ContactSide {
  Handle collider;
  Handle object;
};

class ContactTracker {
 public:
  // Reads the contact manifolds of the step just done and buffers what began and ended.
  void collect(btDispatcher& dispatcher);
  // Runs the buffered handlers, each side checked again just before its own.
  void deliver();
  void clear();

 private:
  struct Pair {
    ContactSide a, b;
    Vec3 point{}, normalOnA{}, velocityA{}, velocityB{};
  };
  enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
  struct Event {
    Kind kind;
    Pair pair;
  };
  // The pairs of one step in the order their manifolds came (see OrderedDispatcher), with a
  // lookup by key: handles are handed out for the whole process, so an order hung on them
  // (a hash map's) would make the same game report its contacts in another order after others.
  class PairList {
   public:
    bool contains(const PairKey& key) const { return index_.contains(key); }
    void add(const PairKey& key, const Pair& pair);
    void clear();
    const std::vector<std::pair<PairKey, Pair>>& items() const { return items_; }

   private:
    std::vector<std::pair<PairKey, Pair>> items_;
    std::unordered_map<PairKey, size_t, PairKeyHash> index_;
  };
  PairList triggersBefore_, triggersNow_, touchingBefore_, touchingNow_;
  std::vector<Event> events_;
};

}  // namespace cd
