/*
 * Swaps the scene between walking and riding by switching scene objects. HorseControlsEnable moves
 * the walker's camera, body and weapons under their holders and hides each holder's first child.
 * HorseControlsDisable shows those first children again, places the player at the landing object,
 * clears the horse's movement flags and starts imageFade. Nothing here takes the walker's objects
 * back out of their holders after a ride.
 */
#include "player/horse_controller.h"

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/store/settings_store.h"
#include "progress/settings_keys.h"

namespace {
void setActive(const cd::Ref<cd::Object>& o, bool on) {
  if (cd::Object* object = o.get()) object->setActive(on);
}
// Only child 0 is switched, so a walker object has to be its holder's first child. The holder
// keeps its own active state.
void setFirstChildActive(const cd::Ref<cd::Object>& holder, bool on) {
  if (cd::Object* h = holder.get())
    if (cd::Object* first = h->child(0)) first->setActive(on);
}
void park(cd::Engine& engine, const char* name, const cd::Ref<cd::Object>& holder) {
  cd::Object* object = engine.findByName(name);
  if (object && holder) object->setParent(holder.get());
}
}  // namespace

void HorseController::HorseControlsEnable() {
  // Parking comes before hiding, because the hiding reaches the walker's objects only through
  // their holders.
  park(engine(), "FPS Camera", fpsMainCam);
  park(engine(), "FPS Player", fpsPlayer);
  park(engine(), "FPS Weapons", fpsWeapons);
  setFirstChildActive(fpsMainCam, false);
  setFirstChildActive(fpsPlayer, false);
  setFirstChildActive(fpsWeapons, false);
  setActive(fpsCanvas, false);
  setActive(horseRider, true);
  setActive(HorseCamera, true);
  setActive(HorseControlls, true);
  setActive(jumpButton, true);
  setActive(rideButton, false);
}

void HorseController::HorseControlsDisable() {
  engine().store().setInt(setting::kStopRide, 1);
  setActive(horseRider, false);
  setFirstChildActive(fpsMainCam, true);
  setFirstChildActive(fpsPlayer, true);
  setFirstChildActive(fpsWeapons, true);
  cd::Object* player = engine().findByName("FPS Player");
  // If either object is not found, the player is not moved or turned, but the rest of the dismount
  // still runs.
  if (cd::Object* landing = engine().findByName("PlayerPosition"); player && landing) {
    player->transform.setPosition(landing->transform.position());
    // The rider gets off looking the way the horse went, not the way he faced when he got on
    // (most often at the horse's flank, which would fill the view as he lands beside it).
    player->transform.setRotation(cd::Quat::euler(0, transform().eulerAngles().y, 0));
  }
  // rideButton stays off here; PlayerCollisionDetection shows it when the player enters a zone
  // tagged "Ride".
  setActive(fpsCanvas, true);
  setActive(HorseCamera, false);
  setActive(HorseControlls, false);
  setActive(jumpButton, false);
  // HorseRide goes on reading these flags every frame, and HorseSteering stops writing them once
  // HorseControlls is hidden, so a flag left true would keep the horse moving without a rider.
  if (cd::Animator* gait = HorseModel ? HorseModel->getComponent<cd::Animator>() : nullptr)
    for (const char* flag : {"Run", "Back", "TurnRight", "TurnLeft"}) gait->setBool(flag, false);
  startSequence(imageFade());
}

cd::Sequence HorseController::imageFade() {
  // An AnimatedHint on the same object is visible only while this animator is enabled. The
  // reference is tested again after the wait, since three seconds have passed.
  cd::Ref<cd::Animator> hint = mouseLookImg ? mouseLookImg->getComponent<cd::Animator>() : nullptr;
  if (hint) hint->setEnabled(true);
  co_await cd::waitSeconds(3);
  if (hint) hint->setEnabled(false);
}

// PlayerCollisionDetection looks up "rideButton" by this string, so the two must stay the same.
void HorseController::reflect(cd::TypeBuilder<HorseController>& t) {
  t.field("fpsCanvas", &HorseController::fpsCanvas)
      .field("HorseCamera", &HorseController::HorseCamera)
      .field("HorseControlls", &HorseController::HorseControlls)
      .field("rideButton", &HorseController::rideButton)
      .field("jumpButton", &HorseController::jumpButton)
      .field("fpsMainCam", &HorseController::fpsMainCam)
      .field("fpsPlayer", &HorseController::fpsPlayer)
      .field("fpsWeapons", &HorseController::fpsWeapons)
      .field("horseRider", &HorseController::horseRider)
      .field("HorseModel", &HorseController::HorseModel)
      .field("mouseLookImg", &HorseController::mouseLookImg)
      .op("HorseControlsEnable", &HorseController::HorseControlsEnable)
      .op("HorseControlsDisable", &HorseController::HorseControlsDisable)
      .op("imageFade", &HorseController::imageFade);
}
