#pragma once
// A subsystem that keeps its own copy of where some objects are in the world (physics keeps
// their bodies there) and is told which of them moved, by a write to their own transform or to a
// parent's, so that it need not walk up every object's parents each step to find out.
#include <cstdint>

namespace cd {

class Object;

class TransformFollower {
 public:
  // Called from inside a transform write, at most once per followed object in each move period
  // (see Transform::startMovePeriod), with the tag the follower gave it: note the object and
  // return; read or write no transform.
  virtual void followedObjectMoved(Object& object, uint32_t tag) = 0;

 protected:
  ~TransformFollower() = default;
};

}  // namespace cd
