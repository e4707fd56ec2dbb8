/*
 * Enters the player-side components into the type registry, each under a string equal to its class
 * name.
 */
#include "game/register_types.h"

#include "platform/engine/type_builder.h"
#include "player/gun_data_manager.h"
#include "player/horse_controller.h"
#include "player/horse_ride.h"
#include "player/input_control.h"
#include "player/player_triggers.h"
#include "player/touch_look.h"
#include "player/weapon_pickup.h"
#include "player/zoom_button_look.h"

void registerPlayerTypes() {
  cd::registerComponent<GunDataManager>("GunDataManager");
  cd::registerComponent<InputControl>("InputControl");
  // The odd spelling is the class's own. Code that looks a type up by name, as findComponentNamed
  // does, has to use exactly the string given here, and the compiler does not check that the two
  // agree.
  cd::registerComponent<DragHandeler>("DragHandeler");
  cd::registerComponent<RotateCameraOnTouch>("RotateCameraOnTouch");
  cd::registerComponent<PlayerCollisionDetection>("PlayerCollisionDetection");
  cd::registerComponent<EdgeClimbTriggerActivate>("EdgeClimbTriggerActivate");
  cd::registerComponent<HorseController>("HorseController");
  cd::registerComponent<HorseRide>("HorseRide");
  cd::registerComponent<HorseSteering>("HorseSteering");
  cd::registerComponent<AnimatedHint>("AnimatedHint");
  cd::registerComponent<WeaponPickup>("WeaponPickup");
  cd::registerComponent<ZoomButtonLook>("ZoomButtonLook");
}
