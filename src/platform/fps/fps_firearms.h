#pragma once
// The weapon in the player's hands at work: firing, reloading, zooming, the empty click, the
// kick of each shot, and throwing grenades. Sits on the weapon rig beside the WeaponInventory
// and reads the player's input each frame.
//
// A shot is a ray from the centre of the view, strayed within the weapon's spread. What it hits
// is hurt when the object carries a damage receiver, gets a bullet hole, and every receiver whose
// collider lies within `alertRadius` of the impact hears it.
#include <optional>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/assets.h"
#include "platform/engine/object.h"
#include "platform/fps/fps_input.h"
#include "platform/fps/fps_weapon.h"
#include "platform/physics/physics_world.h"

namespace cd {

class Camera;
class CameraLook;
class DamageReceiver;
class FpsPlayer;
class ImpactMarks;
class WeaponInventory;

struct ShotResult {
  bool hit = false;
  RaycastHit where;
  bool hurtSomething = false;
};

class FpsFirearms : public Component {
 public:
  // ---- set by the scene author ----
  float alertRadius = 10;         // a bullet landing this close to a receiver's collider alerts it
  Ref<Camera> camera;             // the view shots leave from; the nearest camera up the rig when empty
  Ref<CameraLook> look;           // kicked by recoil; found beside the camera when empty
  Ref<ImpactMarks> impactMarks;   // found in the scene when empty
  Asset<AudioClip> impactSound;   // played where a bullet lands
  float zoomSpeed = 8;            // how fast the field of view follows the zoom, per second
  // Grenades.
  Asset<Prefab> grenadePrefab;
  float throwSpeed = 14;          // metres a second along the view
  float throwLift = 3;            // and this much upwards, for the arc
  float throwInterval = 0.8f;     // seconds between two throws

  // ---- state ----
  bool zoomed = false;
  double lastHitMarkerAt = -1;    // game time a shot last landed on a receiver (the hit marker)
  double lastThrowAt = -1;

  // One shot of the weapon in hand now, if it may fire; what the (first) bullet did.
  std::optional<ShotResult> fire();
  void startReload();
  bool throwGrenade();
  // The spread of the weapon in hand now, in degrees (the reticle widens with it).
  float spreadNow() const;
  bool scopeShown() const;
  float baseFieldOfView() const { return baseFov_; }

  void onStart() override;
  void onUpdate() override;
  void onDisable() override;

  static void reflect(TypeBuilder<FpsFirearms>& t);

 private:
  WeaponInventory* inventory() const;
  FpsPlayer* player() const;
  FpsInput* input() const;
  ShotResult castBullet(const FpsWeapon& w, Vec3 origin, Vec3 direction);
  void alertAround(Vec3 point);
  void finishReload(FpsWeapon& w);
  void updateZoom(FpsWeapon* w, float dt);
  void play(const Asset<AudioClip>& clip, Vec3 where, float volume = 1);

  bool fireWasHeld_ = false, reloadWasPressed_ = false, grenadeWasHeld_ = false;
  bool zoomWasHeld_ = false;
  int weaponInHand_ = -1;
  float baseFov_ = 60;
  bool haveBaseFov_ = false;
  std::vector<DamageReceiver*> told_;
  mutable Ref<WeaponInventory> inventory_;  // beside us on the rig; looked up once
  mutable PhysicsWorld* world_ = nullptr;   // the engine's, which outlives every component
  PhysicsWorld* world() const;
};

}  // namespace cd
