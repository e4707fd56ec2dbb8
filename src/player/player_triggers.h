#pragma once
// Small trigger zones around the player: the ride button shown near anything that can be ridden,
// and the climbing trigger that an edge arms.
#include <string>

#include "platform/engine/object.h"
#include "platform/physics/colliders.h"

// On the player: shows the riding controller's ride button while the player stands in a zone
// tagged "Ride", and hides it on leaving one.
class PlayerCollisionDetection : public cd::Component {
 public:
  // The riding controller, found by its type name on first activation; only its "rideButton"
  // (a scene object) is used.
  std::string riderType = "HorseController";
  cd::Ref<cd::Component> horseController;

  void onStart() override;
  void onTriggerEnter(cd::Object& other) override;
  void onTriggerExit(cd::Object& other) override;
  static void reflect(cd::TypeBuilder<PlayerCollisionDetection>& t);

 private:
  void findRider();
  void showRideButton(bool on);
};

// On an edge zone: the first thing to walk in switches on the climbing trigger.
class EdgeClimbTriggerActivate : public cd::Component {
 public:
  cd::Ref<cd::BoxCollider> triggerToActivate;

  void onTriggerEnter(cd::Object& other) override;
  static void reflect(cd::TypeBuilder<EdgeClimbTriggerActivate>& t);
};
