#pragma once
// The physics world: one Bullet world per engine, stepped at the engine's fixed step.
//
// Each step: pending collider and body changes are built, bodies pick up moves of their
// transforms (static and kinematic ones follow them; a dynamic body that game code moved is
// teleported), velocities written by game code are pushed, Bullet steps, dynamic bodies write
// their pose and velocity back, and then trigger and collision contacts found in that step are
// delivered to the components of both objects.
//
// Contacts: onTriggerEnter / onTriggerExit when a trigger starts and stops overlapping another
// collider, onCollisionEnter when two solid colliders start touching and at least one of them
// is on a dynamic body. Pairs are buffered during the step and delivered after it; before each
// side hears about a contact, its object and collider are checked again (still there, still
// active), since an earlier handler may have switched them off. Collision::normal points from
// the other collider towards the one being told; relativeVelocity is the other body's velocity
// minus this one's, just before the step.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/math.h"

class btDiscreteDynamicsWorld;

namespace cd {

class Collider;
class Object;

constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

struct RaycastHit {
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
  Collider* collider = nullptr;
  Object* object = nullptr;
  std::string tag;
};

struct QueryFilter {
  uint32_t layerMask = kAllLayers;  // bit n lets colliders on layer n through
  bool hitTriggers = false;
  const Object* ignore = nullptr;   // the colliders and body of this object are not seen
  // When set, only colliders whose object it accepts are seen; the others are passed over before
  // any shape is tested, which spares a large query most of its work.
  bool (*accept)(const Object&) = nullptr;
};

// The first thing a moving capsule touches.
struct SweepHit {
  float fraction = 0;  // of the way from start to end, 0..1
  Vec3 point{};
  Vec3 normal{};       // of the surface touched, pointing back at the capsule
  Collider* collider = nullptr;
  Object* object = nullptr;
};

// An upright capsule: `height` end to end, caps included, centred on the point it is placed at.
struct CapsuleShape {
  float radius = 0.4f;
  float height = 1.8f;
};

class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  static constexpr float kDefaultGravity = -9.81f;
  Vec3 gravity() const;
  void setGravity(Vec3 g);

  // The nearest collider along a ray within maxDistance (direction need not be unit length).
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    QueryFilter filter = {});
  // The first collider an upright capsule meets moving from `from` to `to` (centres). A sweep
  // asked again exactly as before is answered from memory while no collider it could see has
  // come, gone or moved inside the box it sweeps through (see SweepMemory); off, every sweep is
  // worked out afresh, to the same answer.
  std::optional<SweepHit> sweepCapsule(CapsuleShape capsule, Vec3 from, Vec3 to, QueryFilter filter = {});
  bool rememberSweeps = true;
  uint64_t sweepsRecalled() const;
  // How far a capsule placed at `centre` must move to stand clear of every collider it overlaps
  // (zero when it touches nothing): one push-out per overlapping collider, summed.
  Vec3 capsuleSeparation(CapsuleShape capsule, Vec3 centre, QueryFilter filter = {});
  // Every collider that overlaps a sphere, each once, in the order they joined the world.
  std::vector<Collider*> overlapSphere(Vec3 center, float radius, QueryFilter filter = {});

  // Two colliders pass through each other and report no contacts. On a body made of several
  // colliders, this applies to the whole body.
  void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
  bool isIgnoringCollision(const Collider& a, const Collider& b) const;

  // Colliders and bodies call this when they appear, vanish or change; the world rebuilds the
  // object's bodies before the next step or query.
  void markDirty(Object& object);
  // Brings the Bullet world up to date with the scene now (queries do this themselves).
  void sync();

  void onFixedStep(Engine& engine, double dt) override;
  void onSceneUnloaded(Engine& engine, Scene& scene) override;

  btDiscreteDynamicsWorld& bulletWorld();
  size_t collisionObjectCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace cd
