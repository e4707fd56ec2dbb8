#pragma once
// One weapon the player can carry: its state in the inventory. Each weapon is a child object of
// the weapon rig; the object is shown while the weapon is in the player's hands.
#include <string>

#include "platform/audio/audio_clip.h"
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

  // ---- how it shoots ----
  float fireRate = 0.15f;     // seconds from one shot to the next (a melee weapon: from swing to swing)
  bool automatic = false;     // keeps firing while the trigger is held
  float damage = 20;          // hit points per bullet (per pellet for a shotgun)
  int pellets = 1;            // bullets per shot
  float range = 150;          // metres
  float spread = 2.0f;        // degrees from the aim a bullet may stray, from the hip
  float zoomSpread = 0.5f;    // the same while zoomed
  float spreadPerShot = 0.6f; // what each shot adds to the spread; it settles again at spreadRecovery
  float spreadRecovery = 6.0f;  // degrees a second
  float maximumSpread = 8.0f;
  float reloadTime = 1.6f;    // seconds
  float zoomFieldOfView = 0;  // the camera's field of view while zoomed; 0 when the weapon has no zoom
  bool scope = false;         // zoomed, the view is through a scope (the window draws its overlay)
  float recoil = 1.0f;        // degrees the view kicks up per shot
  Asset<AudioClip> fireSound;
  Asset<AudioClip> reloadSound;
  Asset<AudioClip> emptySound;

  // ---- what it is doing (the weapon in view and the heads-up display follow these) ----
  bool reloading = false;
  double reloadStartedAt = -1;  // game time
  double lastShotAt = -1;       // game time
  float currentSpread = 0;      // degrees: the base spread and the bloom of recent shots

  bool isMelee() const { return meleeSwingDelay > 0; }
  bool hasZoom() const { return zoomFieldOfView > 0; }

  static void reflect(TypeBuilder<FpsWeapon>& t);
};

}  // namespace cd
