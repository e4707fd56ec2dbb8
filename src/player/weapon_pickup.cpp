/*
 * Ties the item to one of the player's weapons at start and settles each use against the
 * inventory. onStart finds the weapon by number, stops collisions with the player's capsule and
 * registers the arrow. PickUpItem then tops up the reserve, refuses with a sound, or hands the
 * weapon over once makeRoom has found space. An item that is used up leaves through RemovePickup,
 * one on a timer through DestroyWeapon; both free its pooled objects before destroying it.
 */
#include "player/weapon_pickup.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/fps_weapon.h"
#include "platform/fps/impact_marks.h"
#include "platform/fps/weapon_inventory.h"
#include "platform/indicator/off_screen_indicator.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/services/log.h"

namespace {
constexpr int kPickupIndicator = 1;  // the yellow arrow
}

cd::WeaponInventory* WeaponPickup::inventory() const { return engine().findObjectOfType<cd::WeaponInventory>(); }

void WeaponPickup::onStart() {
  self = &object();
  cd::WeaponInventory* inv = inventory();
  if (inv) {
    // Compares the weapon's own weaponNumber, not its position in the list, and skips empty slots.
    // The first match wins; with none, weaponObj keeps the value it already had.
    for (int i = 0; i < inv->weaponCount(); ++i)
      if (cd::FpsWeapon* w = inv->weaponAt(i); w && w->weaponNumber == weaponNumber) {
        weaponObj = w;
        break;
      }
  }
  // The player's body passes through the item and its trigger contacts never report it.
  cd::FpsPlayer* player = inv && inv->player ? inv->player.get() : engine().findObjectOfType<cd::FpsPlayer>();
  cd::Collider* mine = getComponent<cd::Collider>();
  cd::PhysicsWorld* world = engine().system<cd::PhysicsWorld>();
  // The pair is left alone unless the player is active and both colliders exist.
  if (player && player->object().activeInHierarchy() && mine && world)
    if (auto* capsule = player->getComponent<cd::CapsuleCollider>()) world->ignoreCollision(*mine, *capsule);
  if (auto* arrows = engine().findObjectOfType<cd::OffScreenIndicator>()) arrows->registerTarget(self, kPickupIndicator);
}

void WeaponPickup::PickUpItem() {
  cd::WeaponInventory* inv = inventory();
  cd::FpsWeapon* w = weaponObj.get();
  if (!inv || !w) {
    // An item for a weapon the player's list does not have: level content at fault.
    cd::Log::warning("WeaponPickup " + object().name + ": weapon number " + std::to_string(weaponNumber) +
                   " is not in the player's weapon list");
    unregisterArrow();
    return;
  }
  if (w->owned) {
    // Three things rule out a top-up: a reserve already at capacity, a rack, and a weapon with a
    // melee swing delay. All of them end in the refusal sound.
    if (w->reserve < w->reserveCapacity && removeOnUse && w->meleeSwingDelay == 0) {
      // One clip per item, cut off at capacity: a reserve of 80 with a clip of 30 and a capacity
      // of 100 becomes 100, not 110.
      w->reserve = std::min(w->reserve + w->clipSize, w->reserveCapacity);
      RemovePickup();
    } else {
      playAtItem(fullSound.get());
    }
  } else if (!makeRoom(*inv, *w)) {
    // Full hands and nothing that may be put down: the item stays where it lies.
    playAtItem(fullSound.get());
  } else {
    // Ownership is set first, so that selecting and recounting both run with the weapon already
    // marked as owned.
    w->owned = true;
    // A weapon taken from a rack carries this mark. makeRoom reads it in a later exchange to
    // decide whether a weapon goes through dropWeapon or just stops being owned.
    w->noPickupOnDrop = !removeOnUse;
    inv->selectWeapon(w->weaponNumber);
    inv->recountWeapons();
    RemovePickup();
  }
  unregisterArrow();
}

// Gives up at most one weapon: the one in hand if it may go, otherwise the first droppable one in
// the list. It does not recount the weapons itself; PickUpItem does that after the hand-over.
bool WeaponPickup::makeRoom(cd::WeaponInventory& inv, cd::FpsWeapon& wanted) {
  // A count above the limit (weapons granted from the store) is as full as one at it.
  if (!wanted.countsTowardLimit || inv.totalWeapons < inv.maxWeapons) return true;
  cd::FpsWeapon* current = inv.currentWeaponState();
  if (current && current->owned && current->droppable) {
    // The current weapon goes through dropWeapon only if this item disappears on use and neither
    // weapon carries the rack mark. Otherwise it just stops being owned, and its mark is cleared
    // for the next time it is picked up.
    if (removeOnUse && !wanted.noPickupOnDrop && !current->noPickupOnDrop) {
      inv.dropWeapon(inv.currentWeapon);
    } else {
      current->noPickupOnDrop = false;
      current->owned = false;
    }
    return true;
  }
  auto droppableAt = [&](int i) {
    cd::FpsWeapon* o = inv.weaponAt(i);
    return o && o->owned && o->droppable;
  };
  int found = -1;
  // Searches from the current slot to the end, then from the start. With slot 3 current in a list
  // of 6 the order is 3, 4, 5, then 0 onward. The test of found in both loop conditions ends the
  // search at the first hit.
  for (int i = inv.currentWeapon; i < inv.weaponCount() && found < 0; ++i)
    if (droppableAt(i)) found = i;
  for (int i = 0; i < inv.weaponCount() && found < 0; ++i)
    if (droppableAt(i)) found = i;
  if (found < 0) return false;
  weaponToDrop = found;
  if (removeOnUse && !wanted.noPickupOnDrop) {
    inv.dropWeapon(weaponToDrop);
  } else {
    cd::FpsWeapon* out = inv.weaponAt(weaponToDrop);
    out->owned = false;
    out->noPickupOnDrop = false;
  }
  return true;
}

void WeaponPickup::RemovePickup() {
  playAtItem(pickupSound.get());
  // A rack plays its sound and stays where it is.
  if (!removeOnUse) return;
  // Must come before the destroy, because the pool is handed this object to work on.
  FreePooledObjects();
  engine().destroy(object());
}

void WeaponPickup::FreePooledObjects() {
  if (auto* pool = engine().findObjectOfType<cd::ImpactMarks>()) pool->freePooledObjects(object());
}

cd::Sequence WeaponPickup::DestroyWeapon(float waitTime) {
  // The wait ends on the first frame whose time is past the sum: started at 12 with a waitTime of
  // 30, that is the first frame later than 42. Even a wait of 0 lasts until a later frame.
  startTime = engine().time().time;
  while (engine().time().time <= startTime + waitTime) co_await cd::nextFrame();
  FreePooledObjects();
  engine().destroy(object());
}

void WeaponPickup::playAtItem(const cd::AudioClip* clip) const {
  if (clip) cd::playClipAtPoint(clip, transform().position(), 0.75f, 1, 1, 1, 500);
}

void WeaponPickup::unregisterArrow() {
  if (auto* arrows = engine().findObjectOfType<cd::OffScreenIndicator>()) arrows->unregisterTarget(self);
}

void WeaponPickup::reflect(cd::TypeBuilder<WeaponPickup>& t) {
  t.field("weaponObj", &WeaponPickup::weaponObj)
      .field("weaponNumber", &WeaponPickup::weaponNumber)
      .field("removeOnUse", &WeaponPickup::removeOnUse)
      .field("pickupSound", &WeaponPickup::pickupSound)
      .field("fullSound", &WeaponPickup::fullSound)
      .field("weaponPickupReticle", &WeaponPickup::weaponPickupReticle)
      .field("NameOfItem", &WeaponPickup::NameOfItem)
      .op("getNameOfItem", &WeaponPickup::getNameOfItem)
      .op("PickUpItem", &WeaponPickup::PickUpItem)
      .op("RemovePickup", &WeaponPickup::RemovePickup)
      .op("FreePooledObjects", &WeaponPickup::FreePooledObjects)
      .op("DestroyWeapon", &WeaponPickup::DestroyWeapon);
}
