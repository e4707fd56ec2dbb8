#pragma once
#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace cd {

class Component;

// What a collision handler learns about the contact.
struct Collision {
  Object* other = nullptr;
  Component* otherCollider = nullptr;
  Vec3 point{};
  Vec3 normal{};
  Vec3 relativeVelocity{};
};

}  // namespace cd
