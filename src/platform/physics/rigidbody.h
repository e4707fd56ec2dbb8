#pragma once
// A body that physics moves (or, kinematic, that follows its transform and pushes others).
//
// drag is linear drag as game engines usually mean it: each physics step the velocity is
// multiplied by 1 / (1 + drag * dt), so drag 0 keeps the speed and a body falling under gravity
// settles at about g / drag. angularDrag does the same to the spin.
//
// velocity can be read and written at any time: physics writes the body's velocity back after
// every step, and a value written by game code or a scene file reaches the body before the next.
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

class btRigidBody;

namespace cd {

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;
  Vec3 velocity{};
  Vec3 angularVelocity{};  // radians per second

  void onEnable() override;
  void onDisable() override;

  // Pushes, applied at the next step. An impulse changes velocity at once by impulse / mass.
  void addForce(Vec3 force);
  void addImpulse(Vec3 impulse);
  // Rebuilds the body now rather than at the next step (mass, isKinematic, useGravity and
  // freezeRotation are noticed by themselves).
  void refresh();

  static void reflect(TypeBuilder<Rigidbody>& t);

 private:
  friend class PhysicsWorld;
  Vec3 pendingForce_{};
  Vec3 writtenVelocity_{};
  Vec3 writtenAngularVelocity_{};
};

}  // namespace cd
