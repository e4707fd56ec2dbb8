/*
 * Registers the first-person component classes, each under a string spelt like its class name. A
 * new component here needs its header included above and a call of its own.
 */
#include "platform/register_types.h"

#include "platform/engine/type_builder.h"
#include "platform/fps/camera_look.h"
#include "platform/fps/fps_firearms.h"
#include "platform/fps/fps_grenade.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/fps_walker.h"
#include "platform/fps/fps_weapon.h"
#include "platform/fps/fps_weapon_view.h"
#include "platform/fps/impact_marks.h"
#include "platform/fps/smoke_trail.h"
#include "platform/fps/weapon_drop.h"
#include "platform/fps/weapon_inventory.h"

namespace cd {

void registerFpsTypes() {
  registerComponent<CameraLook>("CameraLook");
  registerComponent<FpsPlayer>("FpsPlayer");
  registerComponent<FpsWalker>("FpsWalker");
  registerComponent<FpsWeapon>("FpsWeapon");
  registerComponent<FpsFirearms>("FpsFirearms");
  registerComponent<FpsGrenade>("FpsGrenade");
  registerComponent<BlastFlash>("BlastFlash");
  registerComponent<SmokeTrail>("SmokeTrail");
  // Declared in smoke_trail.h beside SmokeTrail, which adds this component itself to the puffs it
  // makes while running.
  registerComponent<SmokePuff>("SmokePuff");
  registerComponent<ImpactMarks>("ImpactMarks");
  registerComponent<FpsWeaponView>("FpsWeaponView");
  registerComponent<WeaponInventory>("WeaponInventory");
  registerComponent<WeaponDrop>("WeaponDrop");
}

}  // namespace cd
