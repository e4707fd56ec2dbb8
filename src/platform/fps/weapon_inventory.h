#pragma once
// The player's weapons: the weapon list (one entry per weapon the game knows, owned or not), the
// grenades, the weapon in hand and the carrying limit. Selecting a weapon is a timed sequence:
// the new weapon comes up at once and is ready after its draw time.
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/fps/fps_weapon.h"

namespace cd {

class FpsPlayer;

class WeaponInventory : public Component {
 public:
  std::vector<Ref<FpsWeapon>> weapons;  // index = weapon number
  Ref<FpsWeapon> grenade;               // thrown from the off hand, never held
  int currentWeapon = 0;
  int maxWeapons = 10;     // carrying limit, over weapons that count toward it
  int totalWeapons = 0;    // carried weapons that count toward the limit (see recountWeapons)
  float drawTime = 0.35f;  // scaled seconds before a newly selected weapon is ready
  float dropDistance = 1.2f;  // metres in front of the player a dropped weapon lands
  Ref<FpsPlayer> player;   // found on the parent chain or in the scene when empty

  // The entry at `index`, or null when the list has no such entry.
  FpsWeapon* weaponAt(int index) const;
  FpsWeapon* currentWeaponState() const { return weaponAt(currentWeapon); }
  int weaponCount() const { return static_cast<int>(weapons.size()); }
  bool ready() const { return !switching_; }
  bool full() const { return totalWeapons >= maxWeapons; }

  // Starts selecting the weapon at `index` on this inventory; an unknown index or a weapon the
  // player does not own is ignored.
  void selectWeapon(int index);
  Sequence selectWeaponSequence(int index);
  // The next owned weapon after the current one, wrapping round.
  void selectNextWeapon();
  // Takes the weapon at `index` out of the player's hands and leaves its pickup in front of the
  // player (unless it came from a rack). The first owned weapon comes up instead.
  void dropWeapon(int index);
  int recountWeapons();
  // Leaves the weapon's pickup on the ground in front of the player; null without a prefab.
  Object* spawnPickup(const FpsWeapon& w);

  void onCreate() override;
  void onStart() override;
  // The player's weapon-switch control: each press brings up the next owned weapon.
  void onUpdate() override;
  void onDisable() override;

  static void reflect(TypeBuilder<WeaponInventory>& t);

 private:
  void showOnly(int index);
  bool switching_ = false;
  bool nextWasPressed_ = false;
};

}  // namespace cd
