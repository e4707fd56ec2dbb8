#pragma once
// The weapon as the player sees it in hand: a model of simple shapes under the camera that sways
// a little, bobs while walking, kicks back with each shot, dips out of sight through a reload and
// shows its muzzle flash for a moment after a shot. Sits on the weapon's own object beside its
// FpsWeapon; `model` is the object moved about, `muzzleFlash` the flash switched on and off.
#include "platform/engine/object.h"

namespace cd {

class FpsWeapon;
class FpsWalker;

class FpsWeaponView : public Component {
 public:
  Ref<Object> model;
  Ref<Object> muzzleFlash;
  float swayAmount = 0.006f;   // metres of idle drift
  float bobAmount = 0.018f;    // metres of walking bob at full speed
  float kickBack = 0.06f;      // metres a shot pushes the weapon back
  float kickUp = 7;            // degrees a shot tips the muzzle up
  float kickTime = 0.12f;      // seconds the kick takes to settle
  float flashTime = 0.05f;     // seconds the muzzle flash shows
  float reloadDip = 0.22f;     // metres the weapon drops through a reload
  bool hideWhenScoped = true;  // looking through a scope the weapon is out of the way

  void onStart() override;
  void onLateUpdate() override;
  static void reflect(TypeBuilder<FpsWeaponView>& t);

 private:
  Vec3 restPosition_{};
  Quat restRotation_{};
  bool haveRest_ = false;
  double walkPhase_ = 0;
};

}  // namespace cd
