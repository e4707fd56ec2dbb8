/*
 * Pairs the fields of a weapon with the names the type builder knows them by: ammunition counts,
 * firing figures, sounds and live state alike. There is no behaviour here, and the component has
 * no update of its own. Its fields are read from outside, as when FpsWeaponView poses the model
 * from the reload and last-shot state.
 */
#include "platform/fps/fps_weapon.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

namespace cd {

void FpsWeapon::reflect(TypeBuilder<FpsWeapon>& t) {
  // The compiler checks each member pointer but not the string beside it, so a renamed member
  // needs both changed. isMelee and hasZoom have no entry, being worked out from meleeSwingDelay
  // and zoomFieldOfView.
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
      .field("dropPrefab", &FpsWeapon::dropPrefab)
      .field("fireRate", &FpsWeapon::fireRate)
      .field("automatic", &FpsWeapon::automatic)
      .field("damage", &FpsWeapon::damage)
      .field("pellets", &FpsWeapon::pellets)
      .field("range", &FpsWeapon::range)
      .field("spread", &FpsWeapon::spread)
      .field("zoomSpread", &FpsWeapon::zoomSpread)
      .field("spreadPerShot", &FpsWeapon::spreadPerShot)
      .field("spreadRecovery", &FpsWeapon::spreadRecovery)
      .field("maximumSpread", &FpsWeapon::maximumSpread)
      .field("reloadTime", &FpsWeapon::reloadTime)
      .field("zoomFieldOfView", &FpsWeapon::zoomFieldOfView)
      .field("scope", &FpsWeapon::scope)
      .field("recoil", &FpsWeapon::recoil)
      .field("fireSound", &FpsWeapon::fireSound)
      .field("reloadSound", &FpsWeapon::reloadSound)
      .field("emptySound", &FpsWeapon::emptySound)
      .field("reloading", &FpsWeapon::reloading)
      .field("lastShotAt", &FpsWeapon::lastShotAt)
      .field("currentSpread", &FpsWeapon::currentSpread);
}

}  // namespace cd
