#pragma once
// A weapon lying in the level: placed by the level author, or dropped by the player. Looking at
// it shows the pickup prompt with its name; using it tops up the matching weapon's reserve, or
// hands the weapon over, exchanging it for one the player carries when the hands are full. A
// rack (removeOnUse false) never runs out and never tops anything up. While it lies about it
// has an arrow at the screen's edge.
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/fps/fps_usable.h"
#include "platform/ui/sprite.h"

namespace cd {
class FpsWeapon;
class WeaponInventory;
}  // namespace cd

class WeaponPickup : public cd::Component, public cd::FpsUsable {
 public:
  cd::Ref<cd::FpsWeapon> weaponObj;  // the player's weapon this item stands for; found at start
  int weaponNumber = 0;              // its index in the player's weapon list
  bool removeOnUse = true;           // false: an inexhaustible rack
  cd::Asset<cd::AudioClip> pickupSound;
  cd::Asset<cd::AudioClip> fullSound;  // the item cannot be taken
  cd::Asset<cd::Sprite> weaponPickupReticle;
  std::string NameOfItem;

  std::string getNameOfItem() const { return NameOfItem; }
  void PickUpItem();
  void RemovePickup();
  void FreePooledObjects();
  // Takes the item away `waitTime` seconds of game time from now: a pause holds it.
  cd::Sequence DestroyWeapon(float waitTime);

  // The last exchange's choice of weapon to give up (list index).
  int lastWeaponDropped() const { return weaponToDrop; }

  std::string usableName() const override { return getNameOfItem(); }
  cd::Asset<cd::Sprite> usableReticle() const override { return weaponPickupReticle; }
  void use() override { PickUpItem(); }
  void expireAfter(float seconds) override { startSequence(DestroyWeapon(seconds)); }

  void onStart() override;
  static void reflect(cd::TypeBuilder<WeaponPickup>& t);

 private:
  cd::WeaponInventory* inventory() const;
  // Makes room for the new weapon at the carrying limit; false when nothing can go.
  bool makeRoom(cd::WeaponInventory& inv, cd::FpsWeapon& wanted);
  void playAtItem(const cd::AudioClip* clip) const;
  void unregisterArrow();

  cd::Ref<cd::Object> self;
  int weaponToDrop = 0;
  double startTime = 0;
};
