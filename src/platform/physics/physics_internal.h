#pragma once
// What the physics world keeps per object, shared by the world, its queries and its contacts.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/transform_follower.h"
#include "platform/physics/bullet_convert.h"
#include "platform/physics/colliders.h"
#include "platform/physics/contacts.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/query_memory.h"

namespace cd {

class Rigidbody;

inline uint64_t handleKey(Handle h) { return (uint64_t(h.index) << 32) | h.generation; }

// Broad-phase groups: static things only ever meet bodies, so that a level full of static boxes
// and trigger zones costs nothing until something moves through it.
enum PhysicsGroup : int {
  kGroupStatic = 1,
  kGroupStaticTrigger = 2,
  kGroupBody = 4,  // anything on an object with a Rigidbody, triggers included
  kGroupQuery = 8,
};

struct ObjectEntry;

// Where an object is in the world, worked out in one walk up its parents (the transform's own
// position(), rotation() and lossyScale() each walk them again), to the same bits.
struct WorldPose {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
  uint64_t stamp = 0;  // as poseStamp()
  btTransform bullet() const { return toBt(position, rotation); }
};

// One Bullet collision object: a body, or a static or trigger collider on its own.
struct Part {
  ObjectEntry* entry = nullptr;
  // When it joined the world: whatever must come in a fixed order (contacts, ties between query
  // hits) is ordered by this, never by handles or addresses, which hang on what else the process
  // has done before.
  uint64_t order = 0;
  std::unique_ptr<btCollisionObject> object;
  std::vector<BuiltShape> shapes;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<Handle> colliders;  // compound child index -> collider; one for a single shape
  std::vector<int> layers;
  Vec3 offset{};  // from the object's origin, for a single shape off-centre
  Quat offsetRotation{};
  bool trigger = false;
  bool onBody = false;
  bool dynamic = false;  // a non-kinematic rigid body
  Vec3 velocityBeforeStep{};
  // A static part that has moved keeps a broadphase box with room round its shape (see
  // reboxMoved); it is only given a new one when the shape leaves it.
  bool roomyBox = false;
  btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
  // The box its shape filled when it was last placed, and its layers as bits, for the changes
  // remembered sweeps look at.
  WorldBox shapeBox;
  uint32_t layerBits = 0;

  Handle colliderAt(int childIndex) const {
    if (colliders.empty()) return {};
    if (colliders.size() == 1 || childIndex < 0 || size_t(childIndex) >= colliders.size()) return colliders.front();
    return colliders[size_t(childIndex)];
  }
  int layerAt(int childIndex) const {
    if (layers.empty()) return 0;
    if (layers.size() == 1 || childIndex < 0 || size_t(childIndex) >= layers.size()) return layers.front();
    return layers[size_t(childIndex)];
  }
};

struct ObjectEntry {
  Handle object;
  Handle rigidbody;
  std::vector<std::unique_ptr<Part>> parts;
  Part* body = nullptr;
  // What the transform looked like when the bodies last matched it.
  uint64_t stamp = 0;
  Vec3 localPosition{};
  Quat localRotation{};
  Vec3 scale = Vec3::one();
  // The body settings it was built with; changing any of them rebuilds the body.
  float mass = 0;
  bool kinematic = false, gravity = true, frozen = false;
  // When it was made (which fixes its place in the pull order), that place, and its slot in the
  // world's table (the tag its transform reports moves with).
  uint64_t order = 0;
  size_t rank = 0;
  uint32_t slot = 0;
  // Where the pull last placed its parts (an entry without a body), to the bit.
  bool placed = false;
  Vec3 placedPosition{};
  Quat placedRotation{};
};

// Something a ray may hit, and how far along the ray its bounding box begins (0..1).
struct RayCandidate {
  const btCollisionObject* object = nullptr;
  btScalar enter = 0;
  uint64_t order = 0;  // the part's, to settle ties
  bool ask = false;  // left to Bullet's own test
};

inline uint64_t partOrder(const btCollisionObject* object) {
  auto* part = static_cast<const Part*>(object->getUserPointer());
  return part ? part->order : 0;
}

// Bullet files a contact manifold when a pair is first looked at closer, and it looks at the
// pairs in the order its box tree hands them out, which hangs on where in memory the tree's
// nodes lie: the same game would see its contacts (and solve its bodies' touches) in another
// order after other games had run in the process. After each pass this dispatcher puts the
// manifolds in the order their colliders joined the world.
class OrderedDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                 btDispatcher* dispatcher) override;
  // Two solid colliders of which neither is on a dynamic body (the player's kinematic capsule
  // against the ground and the walls round him) are never heard of: no contact is reported
  // between them and Bullet's solver has nothing to push. Their contact points are left
  // unworked; triggers and anything touching a dynamic body are worked out as ever.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
};

// Bullet renews, each step, the boxes of the active collision objects, notes where each
// kinematic body stood and numbers the moving bodies for its islands of touching bodies, and
// finds them by looking at every object in the world; a level holds thousands of static
// colliders, which never move and never join an island. This world looks only at the objects
// that can: the parts of bodies, in the order of Bullet's own array, as before.
class BodiesWorld : public btDiscreteDynamicsWorld {
 public:
  BodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
              btCollisionConfiguration* config);
  void updateAabbs() override;
  void saveKinematicState(btScalar timeStep) override;
  // Whatever Bullet may wake: kept by the world as parts on bodies come and go.
  void addMayMove(btCollisionObject* object) { mayMove_.push_back(object); }
  void dropMayMove(btCollisionObject* object) { std::erase(mayMove_, object); }

 private:
  friend class BodiesIslands;
  void sortMayMove();
  std::vector<btCollisionObject*> mayMove_;
};

struct PhysicsWorld::Impl : TransformFollower {
  explicit Impl(Engine& e);
  ~Impl();

  Engine& engine;
  btDefaultCollisionConfiguration config;
  OrderedDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  BodiesWorld world{&dispatcher, &broadphase, &solver, &config};

  std::unordered_map<uint64_t, std::unique_ptr<ObjectEntry>> entries;
  std::vector<Handle> dirty;
  std::unordered_set<uint64_t> dirtySet;
  std::unordered_map<uint64_t, Part*> colliderParts;  // collider handle -> its part
  std::unordered_set<PairKey, PairKeyHash> ignored;
  ContactTracker contacts;
  std::vector<RayCandidate> rayCandidates;  // kept between casts, to spare an allocation each
  std::vector<btCollisionObject*> sweepCandidates;  // likewise for sweeps
  uint64_t partsAdded = 0, entriesMade = 0;
  ColliderChanges changes;  // noted only while a sweep is remembered
  SweepMemory sweeps;
  uint64_t sweepsRecalled = 0;

  // The pull visits the entries that moved, and every body, in the order the entries were made:
  // Bullet finds new pairs in the order things are re-boxed. Rebuilt whenever an entry comes or
  // goes.
  std::vector<ObjectEntry*> pullOrder;
  std::vector<ObjectEntry*> bodies;  // the entries with a body, in pull order
  std::vector<uint64_t> movedBits;   // by rank: due in this pull
  std::vector<uint64_t> bodyBits;    // by rank: has a body
  bool pullOrderStale = true;
  std::vector<ObjectEntry*> slots;  // by slot; null when free
  std::vector<uint32_t> freeSlots;
  // A move is noted by slot, so that hearing of one touches no entry (a figure's zones are told
  // of every joint the animator writes, and their entries lie all over the heap); the pull turns
  // the slots into ranks.
  std::vector<uint64_t> movedSlots;  // by slot: written since the last pull
  std::vector<uint32_t> slotRanks;   // by slot: its entry's rank in the pull order
  // The pull's own lists, kept to spare allocations: the entries due, in order, and their poses.
  std::vector<ObjectEntry*> due;
  std::vector<WorldPose> duePoses;
  std::vector<const Object*> poseObjects;
  std::vector<size_t> poseSlots;
  std::vector<WorldPose> poses;

  void followedObjectMoved(Object& object, uint32_t slot) override;
  void updatePullOrder();
  void takeMovedSlots();
  void takeSlot(ObjectEntry& entry);
  void releaseSlot(ObjectEntry& entry);

  void flushDirty();
  void rebuild(Handle objectHandle);
  void removeEntry(ObjectEntry& entry);
  void addPart(ObjectEntry& entry, std::unique_ptr<Part> part, int group, int mask);
  void applyIgnores(Part& part);
  // Static and kinematic things follow their transforms; dynamic bodies moved by hand teleport.
  // With dt > 0 this is the start of a step: game code's velocities, forces and drag go in too.
  void pullTransforms(float dt);
  // The moved entries without a body, posed together (see worldPoses) into duePoses.
  void poseMovedColliders();
  // `posed` is the entry's world pose when poseMovedColliders worked it out (null for a body).
  void pullEntry(ObjectEntry* e, const WorldPose* posed, float dt, std::vector<Handle>& rebuilt);
  bool placedThereAlready(const ObjectEntry& e, const WorldPose& now) const;
  void pushPoses();
  void placePart(Part& part, const btTransform& objectPose);
  // Where a part's shape is now, noted as a change (from where it was) for remembered sweeps.
  void noteMoved(Part& part, const WorldBox& now);
  void noteGone(const Part& part);
  // Lets go of sweeps not asked for long and of the changes no remembered sweep needs.
  void trimSweepMemory();
  // Re-boxing a static part costs Bullet a walk of its whole tree for new pairs, and a moving
  // one (a hit zone, a detector ring) moves every step; its box is kept with room round it so
  // that it is re-boxed only when its shape leaves the box. Rays, sweeps and overlaps test the
  // shape itself, so only the pairs Bullet looks at closer come sooner.
  void reboxMoved(Part& part, const WorldBox& shape);
};

// The object's world pose as Bullet sees it (scale is baked into the shapes).
btTransform objectPose(const Object& object);
// Changes whenever the object or one of its parents is moved through its transform.
uint64_t poseStamp(const Object& object);

WorldPose worldPose(const Object& object);
// worldPose of each object, to the same bits, four at a time (world_poses.cpp).
void worldPoses(std::span<const Object* const> objects, std::span<WorldPose> out);

}  // namespace cd
