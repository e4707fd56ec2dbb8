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
  size_t triggerPairCount() const { return triggersBefore_.size(); }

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
  using PairMap = std::unordered_map<PairKey, Pair, PairKeyHash>;
  PairMap triggersBefore_, triggersNow_, touchingBefore_, touchingNow_;
  std::vector<Event> events_;
};

}  // namespace cd
