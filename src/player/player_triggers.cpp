/*
 * Answers trigger zones by switching something else on or off. PlayerCollisionDetection finds the
 * riding controller by its registered type name and reaches the button through reflection, so it
 * needs no knowledge of the controller's class. EdgeClimbTriggerActivate enables its collider when
 * anything enters, and does not disable it again.
 */
#include "player/player_triggers.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"

void PlayerCollisionDetection::onStart() { findRider(); }

void PlayerCollisionDetection::findRider() {
  if (horseController) return;
  const cd::TypeInfo* type = cd::TypeRegistry::find(riderType);
  // While nothing is found the reference stays empty, so the next call from showRideButton
  // searches again.
  if (type) horseController = engine().findObjectOfType(*type);
}

void PlayerCollisionDetection::showRideButton(bool on) {
  // The level with the horse may have been switched on after the player started.
  findRider();
  cd::Component* rider = horseController.get();
  if (!rider) return;
  const cd::FieldInfo* field = rider->type().field("rideButton");
  // The type must match before the cast below, because the compiler cannot check what access
  // returns.
  if (!field || field->type() != cd::valueTypeOf<cd::Ref<cd::Object>>()) {
    cd::Log::warning("PlayerCollisionDetection: " + std::string(rider->typeName()) + " has no ride button");
    return;
  }
  auto* button = static_cast<cd::Ref<cd::Object>*>(field->access(rider));
  if (cd::Object* b = button->get()) b->setActive(on);
}

void PlayerCollisionDetection::onTriggerEnter(cd::Object& other) {
  if (other.tag == "Ride") showRideButton(true);
}

void PlayerCollisionDetection::onTriggerExit(cd::Object& other) {
  if (other.tag == "Ride") showRideButton(false);
}

void PlayerCollisionDetection::reflect(cd::TypeBuilder<PlayerCollisionDetection>& t) {
  t.field("riderType", &PlayerCollisionDetection::riderType);
}

void EdgeClimbTriggerActivate::onTriggerEnter(cd::Object&) {
  if (cd::BoxCollider* trigger = triggerToActivate.get()) trigger->setEnabled(true);
}

void EdgeClimbTriggerActivate::reflect(cd::TypeBuilder<EdgeClimbTriggerActivate>& t) {
  t.field("triggerToActivate", &EdgeClimbTriggerActivate::triggerToActivate);
}
