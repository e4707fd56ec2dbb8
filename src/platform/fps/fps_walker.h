#pragma once
// The player's body: an upright capsule that walks, sprints, crouches and jumps from the
// player's input, falls under the world's gravity, climbs slopes up to a limit and steps up to a
// height, and slides along whatever it meets. It moves by sweeping its capsule through the world,
// so no frame time, however long, carries it through a wall or the ground.
//
// The object's origin is the centre of the standing capsule. The object also carries the
// capsule collider (on a kinematic body) that enemy rays and trigger zones see; the walker keeps
// it the size of the capsule it sweeps, crouched or standing.
#include "platform/engine/object.h"
#include "platform/physics/physics_world.h"

namespace cd {

class FpsPlayer;
class CapsuleCollider;

class FpsWalker : public Component {
 public:
  // ---- set by the scene author ----
  float walkSpeed = 4.0f;     // metres a second
  float sprintSpeed = 7.0f;
  float crouchSpeed = 2.0f;
  float jumpSpeed = 5.0f;     // upward speed at take-off
  float radius = 0.4f;
  float height = 1.8f;        // standing, end to end
  float crouchHeight = 1.1f;
  float slopeLimit = 45.0f;   // degrees: steeper ground is a wall
  float stepHeight = 0.4f;    // kerbs and stairs up to this are climbed without a jump
  float airControl = 0.6f;    // share of the walking control left in the air
  float crouchViewDrop = 0.6f;  // how far the view sinks when crouched
  Ref<Object> view;           // the camera rig, lowered when crouching

  // ---- state ----
  Vec3 velocity{};            // the last frame's movement, metres a second
  bool grounded = false;
  bool crouching = false;

  // Moves the body by `delta` (metres) as a walk would: sliding along walls, up steps and
  // slopes within the limits. Used by the walker itself and by anything that pushes the player.
  void move(Vec3 delta);
  // Puts the body at `position` at rest, as a spawn or teleport does.
  void teleport(Vec3 position);

  CapsuleShape capsule() const;
  Vec3 capsuleCentre() const;  // where the current (possibly crouched) capsule sits

  void onStart() override;
  void onUpdate() override;
  void onDisable() override;

  static void reflect(TypeBuilder<FpsWalker>& t);

 private:
  void stepOnce(float dt);
  void updateCrouch(bool wanted, float dt);
  void applyCapsuleSize();
  // One sliding pass: moves the capsule centre by `delta`; true when something too steep to walk
  // (a wall, a kerb's face) stood in the way.
  bool slide(Vec3& centre, Vec3 delta, bool flattenWalls);
  bool walkable(Vec3 normal) const;
  // Whether what the capsule came down on, at `centreAtHit`, holds it up; an edge counts only up
  // to the height `highestEdge`.
  bool supports(const SweepHit& hit, Vec3 centreAtHit, float highestEdge) const;
  QueryFilter filter() const;
  PhysicsWorld* world() const;

  Ref<FpsPlayer> player_;
  Ref<CapsuleCollider> collider_;
  bool jumpWasPressed_ = false;
  float viewBaseY_ = 0;
  float viewDrop_ = 0;
  bool hasViewBase_ = false;
  Vec3 lastPlaced_{};
  bool placed_ = false;
  bool startedInside_ = false;
  Vec3 groundNormal_ = Vec3::up();  // of what the body last stood on
};

}  // namespace cd
