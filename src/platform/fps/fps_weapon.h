#pragma once
// One weapon the player can carry: its state in the inventory. Each weapon is a child object of
// the weapon rig; the object is shown while the weapon is in the player's hands.
#include <string>

#include "platform/engine/assets.h"
#include "platform/engine/object.h"

namespace cd {

class FpsWeapon : public Component {
 public:
  std::string displayName;
  bool owned = false;
  int weaponNumber = 0;     // the weapon's index in the inventory; the inventory sets it
  int reserve = 0;          // bullets carried besides the clip
  int clip = 0;             // bullets in the clip
  int reserveCapacity = 0;  // most bullets the reserve holds
  int clipSize = 0;
  float meleeSwingDelay = 0;  // 0 for firearms
  bool droppable = true;
  bool countsTowardLimit = true;  // takes one place of the carrying limit
  // Taken from an inexhaustible rack: dropping it must not leave a second copy lying around.
  bool noPickupOnDrop = false;
  Asset<Prefab> dropPrefab;  // the pickup left behind when the weapon is dropped

  bool isMelee() const { return meleeSwingDelay > 0; }

  static void reflect(TypeBuilder<FpsWeapon>& t);
};

}  // namespace cd
