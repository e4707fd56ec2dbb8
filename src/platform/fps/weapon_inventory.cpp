/*
 * Keeps a fixed list of weapon slots in which the owned flag decides what can be held. The switch
 * control, a drop and direct calls all select through one sequence, which shows the chosen
 * weapon's object, hides the others and keeps ready() false for drawTime. Code that changes owned
 * elsewhere must call recountWeapons(), since full() reads the stored total.
 */
#include "platform/fps/weapon_inventory.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/fps_player.h"
#include "platform/physics/physics_world.h"

namespace cd {

FpsWeapon* WeaponInventory::weaponAt(int index) const {
  if (index < 0 || index >= weaponCount()) return nullptr;
  return weapons[static_cast<size_t>(index)].get();
}

void WeaponInventory::onCreate() {
  // A weapon is known by its place in the list; pickups match on that number.
  for (int i = 0; i < weaponCount(); ++i)
    if (FpsWeapon* w = weaponAt(i)) w->weaponNumber = i;
  recountWeapons();
}

void WeaponInventory::onStart() {
  if (!player) {
    player = getComponentInParent<FpsPlayer>();
    if (!player) player = engine().findObjectOfType<FpsPlayer>();
  }
  FpsWeapon* held = currentWeaponState();
  // A starting index that is not owned gives way to the first owned weapon; with none owned it
  // stays as it is and showOnly hides everything.
  if (!held || !held->owned) {
    for (int i = 0; i < weaponCount(); ++i)
      if (FpsWeapon* w = weaponAt(i); w && w->owned) {
        currentWeapon = i;
        break;
      }
  }
  showOnly(currentWeapon);
}

void WeaponInventory::onUpdate() {
  FpsPlayer* p = player.get();
  FpsInput* in = p && p->acceptsInput() ? p->input() : nullptr;
  bool pressed = in && in->selectNextPress;
  // Acts on the press alone, so holding the control down switches once.
  if (pressed && !nextWasPressed_) selectNextWeapon();
  nextWasPressed_ = pressed;
}

void WeaponInventory::onDisable() {
  // A draw that is cut off never reaches its own reset, which would leave ready() false.
  switching_ = false;
  nextWasPressed_ = false;
}

void WeaponInventory::showOnly(int index) {
  for (int i = 0; i < weaponCount(); ++i) {
    FpsWeapon* w = weaponAt(i);
    if (!w) continue;
    bool show = i == index && w->owned;
    if (w->object().activeSelf() != show) w->object().setActive(show);
  }
}

void WeaponInventory::selectWeapon(int index) {
  // A newer choice replaces a selection still under way.
  stopAllSequences();
  startSequence(selectWeaponSequence(index));
}

Sequence WeaponInventory::selectWeaponSequence(int index) {
  FpsWeapon* w = weaponAt(index);
  if (!w || !w->owned) co_return;
  // Worked out before the lines below change what it reads. A weapon still being drawn does not
  // count as in hand: selectWeapon has stopped its earlier sequence, so the wait must run again to
  // clear switching_.
  bool alreadyInHand = index == currentWeapon && w->object().activeSelf() && !switching_;
  currentWeapon = index;
  showOnly(index);
  if (alreadyInHand) co_return;
  switching_ = true;
  co_await waitSeconds(drawTime);
  switching_ = false;
}

void WeaponInventory::selectNextWeapon() {
  int n = weaponCount();
  for (int step = 1; step < n; ++step) {
    // With 4 weapons and number 3 in hand, step 1 gives 0; adding n keeps the result from going
    // negative if currentWeapon is.
    int i = ((currentWeapon + step) % n + n) % n;
    if (FpsWeapon* w = weaponAt(i); w && w->owned) {
      selectWeapon(i);
      return;
    }
  }
}

void WeaponInventory::dropWeapon(int index) {
  FpsWeapon* w = weaponAt(index);
  if (!w || !w->owned || !w->droppable) return;
  // Cleared before the recount and the search below, so neither still finds this weapon.
  w->owned = false;
  if (!w->noPickupOnDrop && w->dropPrefab) spawnPickup(*w);
  // The exemption covers one drop only.
  w->noPickupOnDrop = false;
  recountWeapons();
  if (index != currentWeapon) return;
  // No slot has index -1, so this hides them all; the hands stay empty if nothing else is owned.
  showOnly(-1);
  for (int i = 0; i < weaponCount(); ++i)
    if (FpsWeapon* other = weaponAt(i); other && other->owned) {
      selectWeapon(i);
      return;
    }
}

Object* WeaponInventory::spawnPickup(const FpsWeapon& w) {
  if (!w.dropPrefab) return nullptr;
  // The pickup lands on the ground a step in front of the player, turned the way the player
  // faces; with no ground below (a roof edge), it stays at the player's height.
  const Transform& from = player ? player->transform() : transform();
  Vec3 flat{from.forward().x, 0, from.forward().z};
  // Looking straight up or down leaves no heading, and normalizing a zero vector gives no
  // direction.
  if (flat.lengthSquared() < 1e-6f) flat = {0, 0, 1};
  Vec3 at = from.position() + flat.normalized() * dropDistance;
  if (PhysicsWorld* world = engine().system<PhysicsWorld>()) {
    QueryFilter filter;
    filter.ignore = player ? &player->object() : nullptr;
    if (auto ground = world->raycast(at, Vec3{0, -1, 0}, 4.0f, filter)) at = ground->point;
  }
  return engine().instantiate(*w.dropPrefab.get(), at, from.rotation());
}

int WeaponInventory::recountWeapons() {
  int n = 0;
  for (const auto& ref : weapons)
    if (FpsWeapon* w = ref.get(); w && w->owned && w->countsTowardLimit) ++n;
  totalWeapons = n;
  return n;
}

void WeaponInventory::reflect(TypeBuilder<WeaponInventory>& t) {
  t.field("weapons", &WeaponInventory::weapons)
      .field("grenade", &WeaponInventory::grenade)
      .field("currentWeapon", &WeaponInventory::currentWeapon)
      .field("maxWeapons", &WeaponInventory::maxWeapons)
      .field("totalWeapons", &WeaponInventory::totalWeapons)
      .field("drawTime", &WeaponInventory::drawTime)
      .field("dropDistance", &WeaponInventory::dropDistance)
      .field("player", &WeaponInventory::player)
      .op("selectWeapon", &WeaponInventory::selectWeapon)
      .op("selectNextWeapon", &WeaponInventory::selectNextWeapon)
      .op("dropWeapon", &WeaponInventory::dropWeapon)
      .op("recountWeapons", &WeaponInventory::recountWeapons)
      .op("ready", &WeaponInventory::ready);
}

}  // namespace cd
