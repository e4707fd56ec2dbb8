/*
 * Carries riding input to the horse through four animator booleans. HorseSteering::onUpdate writes
 * them from the buttons and the stick, and HorseRide::onUpdate reads them to turn, move and ground
 * the horse. Jumping goes round the animator: HorseSteering::Jump calls HorseRide::Jump, which
 * changes only the vertical state for the next update to play out. AnimatedHint stands apart and
 * takes its visibility from its own animator.
 */
#include "player/horse_ride.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/physics/physics_world.h"
#include "platform/touch/touch_joystick.h"
#include "platform/ui/widgets.h"
#include "player/horse_controller.h"

namespace {
constexpr float kChest = 1.1f;       // height of the look ahead for walls
constexpr float kGroundProbe = 3.0f;  // how far above its feet it looks for the ground
}  // namespace

void HorseRide::onUpdate() {
  cd::Animator* legs = gait.get();
  if (!legs) return;
  float dt = float(engine().time().deltaTime);
  if (dt <= 0) return;
  cd::Transform& tr = transform();
  // Right counts +1 and left -1, so both together cancel out. At 90 degrees per second and a frame
  // of 0.02 s, the horse turns 1.8 degrees.
  float turn = float(legs->getBool("TurnRight")) - float(legs->getBool("TurnLeft"));
  if (turn != 0) tr.setRotation(cd::Quat::euler(0, tr.eulerAngles().y + turn * turnSpeed * dt, 0));

  // Run wins when both flags are set.
  float speed = legs->getBool("Run") ? runSpeed : legs->getBool("Back") ? -backSpeed : 0;
  auto* physics = engine().system<cd::PhysicsWorld>();
  cd::Vec3 at = tr.position();
  if (speed != 0) {
    cd::Vec3 ahead = tr.forward() * (speed > 0 ? 1.0f : -1.0f);
    // The ray points the way the horse is moving, so backing is checked too. A hit drops the whole
    // step for this frame, but the turn above stands.
    bool blocked = physics && physics->raycast(at + cd::Vec3{0, kChest, 0}, ahead, wallDistance).has_value();
    if (!blocked) at += tr.forward() * (speed * dt);
  }

  // Feet on the ground below, or in the air after a jump until it comes down on it.
  std::optional<cd::RaycastHit> ground;
  // Cast from the position after the step. Starting 3 above the feet finds ground that rises
  // ahead, and the length of 53 reaches 50 below them.
  if (physics) ground = physics->raycast(at + cd::Vec3{0, kGroundProbe, 0}, {0, -1, 0}, kGroundProbe + 50);
  if (!grounded_) {
    // Speed changes before height: after a take-off at 5.5 with gravity 18, a 0.02 s frame gives
    // 5.14 and a rise of about 0.103.
    rise_ -= gravity * dt;
    at.y += rise_ * dt;
    // Landing needs a downward or zero speed; otherwise rising ground could end a jump on its way
    // up. With no ground found, the fall goes on.
    if (ground && at.y <= ground->point.y && rise_ <= 0) {
      at.y = ground->point.y;
      grounded_ = true;
      rise_ = 0;
    }
  } else if (ground) {
    at.y = ground->point.y;
  }
  tr.setPosition(at);

  if (auto* hooves = getComponent<cd::AudioSource>()) {
    bool galloping = speed > 0 && grounded_;
    if (galloping && !hooves->isPlaying) hooves->Play();
    else if (!galloping && hooves->isPlaying) hooves->Stop();
  }
}

void HorseRide::Jump() {
  if (!grounded_) return;
  grounded_ = false;
  rise_ = jumpSpeed;
}

void HorseRide::reflect(cd::TypeBuilder<HorseRide>& t) {
  t.field("gait", &HorseRide::gait)
      .field("runSpeed", &HorseRide::runSpeed)
      .field("backSpeed", &HorseRide::backSpeed)
      .field("turnSpeed", &HorseRide::turnSpeed)
      .field("jumpSpeed", &HorseRide::jumpSpeed)
      .field("gravity", &HorseRide::gravity)
      .field("wallDistance", &HorseRide::wallDistance)
      .op("Jump", &HorseRide::Jump);
}

HorseController* HorseSteering::horse() {
  if (!riding_) riding_ = engine().findObjectOfType<HorseController>();
  return riding_.get();
}

void HorseSteering::onUpdate() {
  HorseController* controller = riding_.get();
  // Active riding controls are the test for being mounted; without them the flags are left alone.
  if (!controller || !controller->HorseControlls || !controller->HorseControlls->activeInHierarchy()) return;
  cd::Animator* legs = controller->HorseModel ? controller->HorseModel->getComponent<cd::Animator>() : nullptr;
  if (!legs) return;
  float x = 0, y = 0;
  if (cd::TouchJoystick* s = stick.get()) {
    x = s->horizontalValue;
    y = s->verticalValue;
  }
  // A held run button beats a stick pulled back: with y at -0.5, Run is true and Back is false.
  legs->setBool("Run", run_ || y > 0.4f);
  legs->setBool("Back", !run_ && (back_ || y < -0.4f));
  legs->setBool("TurnLeft", left_ || x < -0.4f);
  legs->setBool("TurnRight", right_ || x > 0.4f);
}

void HorseSteering::Jump() {
  if (HorseController* controller = horse(); controller && controller->HorseModel)
    if (auto* ride = controller->HorseModel->getComponentInParent<HorseRide>()) ride->Jump();
}

void HorseSteering::Mount() {
  if (HorseController* controller = horse()) controller->HorseControlsEnable();
}

void HorseSteering::Dismount() {
  // A button still held at dismount would otherwise count as pressed on the next ride.
  run_ = back_ = left_ = right_ = false;
  if (HorseController* controller = horse()) controller->HorseControlsDisable();
}

void HorseSteering::reflect(cd::TypeBuilder<HorseSteering>& t) {
  t.field("stick", &HorseSteering::stick)
      .op("Run", &HorseSteering::Run)
      .op("Back", &HorseSteering::Back)
      .op("TurnLeft", &HorseSteering::TurnLeft)
      .op("TurnRight", &HorseSteering::TurnRight)
      .op("Jump", &HorseSteering::Jump)
      .op("Mount", &HorseSteering::Mount)
      .op("Dismount", &HorseSteering::Dismount);
}

void AnimatedHint::onLateUpdate() {
  auto* image = getComponent<cd::Image>();
  if (!image) return;
  auto* animator = getComponent<cd::Animator>();
  bool on = animator && animator->enabled();
  // The pulse swings between 0.3 and 1.0, about once a second. Child labels do not pulse; they are
  // fully shown or hidden.
  float pulse = 0.65f + 0.35f * std::sin(float(engine().time().time) * 6.0f);
  image->color.a = on ? pulse : 0;
  for (const auto& child : object().children())
    if (auto* label = child->getComponent<cd::Text>()) label->color.a = on ? 1 : 0;
}
