#include "platform/fps/fps_weapon.h"

#include "platform/engine/engine.h"

namespace cd {

void FpsWeapon::reflect(TypeBuilder<FpsWeapon>& t) {
  t.field("displayName", &FpsWeapon::displayName)
      .field("owned", &FpsWeapon::owned)
      .field("weaponNumber", &FpsWeapon::weaponNumber)
      .field("reserve", &FpsWeapon::reserve)
      .field("clip", &FpsWeapon::clip)
      .field("reserveCapacity", &FpsWeapon::reserveCapacity)
      .field("clipSize", &FpsWeapon::clipSize)
      .field("meleeSwingDelay", &FpsWeapon::meleeSwingDelay)
      .field("droppable", &FpsWeapon::droppable)
      .field("countsTowardLimit", &FpsWeapon::countsTowardLimit)
      .field("noPickupOnDrop", &FpsWeapon::noPickupOnDrop)
      .field("dropPrefab", &FpsWeapon::dropPrefab);
}

}  // namespace cd
