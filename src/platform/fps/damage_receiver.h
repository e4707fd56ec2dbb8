#pragma once
// What the kit's firearms, bullet impacts and blasts reach on the objects they touch. The kit
// never knows what sits behind a hit zone: a game component that can be hurt derives from
// DamageReceiver as well as from Component, and the kit finds it among the components of the
// object whose collider was hit.
#include "platform/engine/math.h"

namespace cd {

class Object;

class DamageReceiver {
 public:
  // A shot or a blast of `damage` hit points arriving along `direction` (from the shooter or the
  // blast toward the receiver).
  virtual void ApplyDamage(float damage, Vec3 direction) = 0;
  // Something happened close by: a bullet landed within 10 units, or a blast within 50.
  virtual void setAlerted() = 0;

 protected:
  ~DamageReceiver() = default;
};

// The first component of `object` that is a damage receiver, or null.
DamageReceiver* findDamageReceiver(const Object& object);

}  // namespace cd
