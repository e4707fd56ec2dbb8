#pragma once
// A character that lets its gun fall when it dies: the gun lands on the ground under it as a
// usable pickup, which goes again after `stayTime` seconds of game time (0 or less: it stays).
#include "platform/engine/assets.h"
#include "platform/engine/object.h"

namespace cd {

class WeaponDrop : public Component {
 public:
  Asset<Prefab> weaponPrefab;  // the pickup left lying
  float stayTime = 10;
  Vec3 offset{0.6f, 0, 0.3f};  // where it lands, in the character's own space, beside the body

  // Leaves the gun once; a second call (a body hit again) leaves nothing more. Returns the pickup.
  Object* drop();
  bool dropped() const { return dropped_; }

  static void reflect(TypeBuilder<WeaponDrop>& t);

 private:
  bool dropped_ = false;
};

}  // namespace cd
