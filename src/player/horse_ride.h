#pragma once
// The horse under way. The riding controls set its animator's booleans ("Run", "Back",
// "TurnLeft", "TurnRight"); this reads them every frame and carries the horse over the ground:
// galloping ahead, stepping back, turning on the spot, jumping. It keeps to the ground below it
// and will not gallop into a wall.
#include "platform/anim/animator.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/touch/touch_joystick.h"

class HorseRide : public cd::Component {
 public:
  cd::Ref<cd::Animator> gait;  // the horse model's animator
  float runSpeed = 9;          // metres per second at the gallop
  float backSpeed = 2.5f;
  float turnSpeed = 90;        // degrees per second
  float jumpSpeed = 5.5f;      // upward speed at take-off, metres per second
  float gravity = 18;
  float wallDistance = 1.6f;   // stops this far from a wall ahead of its chest

  void onUpdate() override;
  void Jump();
  bool grounded() const { return grounded_; }

  static void reflect(cd::TypeBuilder<HorseRide>& t);

 private:
  float rise_ = 0;  // vertical speed while in the air
  bool grounded_ = true;
};

// The riding controls on screen: four direction buttons, jump and dismount, and the movement
// keys through a stick of their own. They steer whichever horse the level has.
class HorseSteering : public cd::Component {
 public:
  cd::Ref<cd::TouchJoystick> stick;  // a stick among the riding controls (the window's keys drive it)

  void onUpdate() override;
  void Run(bool on) { run_ = on; }
  void Back(bool on) { back_ = on; }
  void TurnLeft(bool on) { left_ = on; }
  void TurnRight(bool on) { right_ = on; }
  void Jump();
  void Mount();
  void Dismount();

  static void reflect(cd::TypeBuilder<HorseSteering>& t);

 private:
  // The horse being ridden, found when the rider gets on: nothing is looked up while on foot.
  class HorseController* horse();
  cd::Ref<class HorseController> riding_;
  bool run_ = false, back_ = false, left_ = false, right_ = false;
};

// A hint on screen that shows, pulsing, while the animator on its object is enabled.
class AnimatedHint : public cd::Component {
 public:
  void onLateUpdate() override;
  static void reflect(cd::TypeBuilder<AnimatedHint>&) {}
};
