#include "platform/physics/physics_world.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <tuple>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "platform/engine/engine.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"

namespace cd {

namespace {

bool isIdentity(Quat q) { return q.x == 0 && q.y == 0 && q.z == 0; }

// The room a moved static collider's broadphase box is given round its shape: a hit zone on a
// walking figure leaves it after some steps instead of every step, a guard's 24 m detector ring
// after some tens.
constexpr btScalar kMovedBoxRoom = 0.25f;
constexpr btScalar kMovedBoxRoomPerSize = 0.05f;

// How many changes a remembered sweep may fall behind before it is let go: a sweep asked again
// is brought up to date each time, so only one that nobody asks lags this far.
constexpr uint64_t kChangesKept = 4096;

WorldBox shapeBoxOf(const btCollisionObject& object) {
  WorldBox box;
  object.getCollisionShape()->getAabb(object.getWorldTransform(), box.lo, box.hi);
  return box;
}

template <class T>
T* resolveAs(Handle h) {
  if constexpr (std::is_same_v<T, Object>) return static_cast<Object*>(HandleTable::resolve(h));
  else return static_cast<T*>(static_cast<Component*>(HandleTable::resolve(h)));
}

}  // namespace

btTransform objectPose(const Object& object) {
  return toBt(object.transform.position(), object.transform.rotation());
}

uint64_t poseStamp(const Object& object) {
  uint64_t stamp = 0;
  for (const Object* o = &object; o; o = o->parent()) stamp += o->transform.version();
  return stamp;
}

WorldPose worldPose(const Object& object) {
  const Transform& own = object.transform;
  WorldPose w{own.localPosition(), own.localRotation(), own.localScale(), own.version()};
  for (const Object* o = object.parent(); o; o = o->parent()) {
    const Transform& t = o->transform;
    w.position = t.localRotation() * Vec3::scale(w.position, t.localScale()) + t.localPosition();
    w.rotation = t.localRotation() * w.rotation;
    w.scale = Vec3::scale(w.scale, t.localScale());
    w.stamp += t.version();
  }
  return w;
}

void OrderedDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                                  btDispatcher* dispatcher) {
  btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
  // A body of several colliders keeps a manifold for each of its pieces that meets the same
  // thing; the piece a manifold's points belong to tells those apart, and one without points
  // plays no part anywhere. The order of the step before mostly holds, which an insertion sort
  // passes through with one look at each.
  auto key = [](const btPersistentManifold* m) {
    bool points = m->getNumContacts() > 0;
    return std::tuple(partOrder(m->getBody0()), partOrder(m->getBody1()), points ? m->getContactPoint(0).m_index0 : -1,
                      points ? m->getContactPoint(0).m_index1 : -1);
  };
  btPersistentManifold** manifolds = getInternalManifoldPointer();
  int n = getNumManifolds();
  for (int i = 1; i < n; ++i) {
    btPersistentManifold* m = manifolds[i];
    auto k = key(m);
    int j = i;
    for (; j > 0 && k < key(manifolds[j - 1]); --j) manifolds[j] = manifolds[j - 1];
    manifolds[j] = m;
  }
  // Bullet finds a manifold's place by this when it lets it go.
  for (int i = 0; i < n; ++i) manifolds[i]->m_index1a = i;
}

bool OrderedDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (!btCollisionDispatcher::needsCollision(a, b)) return false;
  auto* pa = static_cast<const Part*>(a->getUserPointer());
  auto* pb = static_cast<const Part*>(b->getUserPointer());
  if (!pa || !pb) return true;  // a query's probe
  return pa->trigger || pb->trigger || pa->dynamic || pb->dynamic;
}

// Bullet's islands number the bodies that are neither static nor kinematic in the order of its
// array, join those that touch, and then tell each body its island; static and kinematic
// things are told they are in none. Static colliders are told so once, when they join: nothing
// else ever changes it.
class BodiesIslands : public btSimulationIslandManager {
 public:
  explicit BodiesIslands(BodiesWorld& world) : world_(world) {}
  void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
    world_.sortMayMove();
    int index = 0;
    for (btCollisionObject* object : world_.mayMove_) {
      if (!object->isStaticOrKinematicObject()) object->setIslandTag(index++);
      object->setCompanionId(-1);
      object->setHitFraction(1);
    }
    initUnionFind(index);
    findUnions(dispatcher, colWorld);
  }
  void storeIslandActivationState(btCollisionWorld*) override {
    int index = 0;
    for (btCollisionObject* object : world_.mayMove_) {
      if (!object->isStaticOrKinematicObject()) {
        object->setIslandTag(getUnionFind().find(index));
        getUnionFind().getElement(index).m_sz = object->getWorldArrayIndex();
        object->setCompanionId(-1);
        ++index;
      } else {
        object->setIslandTag(-1);
        object->setCompanionId(-2);
      }
    }
  }

 private:
  BodiesWorld& world_;
};

BodiesWorld::BodiesWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
  // Bullet's world made its own, and lets go of whichever it holds as it made that one.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  m_islandManager = new (btAlignedAlloc(sizeof(BodiesIslands), 16)) BodiesIslands(*this);
}

void BodiesWorld::sortMayMove() {
  std::sort(mayMove_.begin(), mayMove_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
    return a->getWorldArrayIndex() < b->getWorldArrayIndex();
  });
}

void BodiesWorld::updateAabbs() {
  if (getForceUpdateAllAabbs()) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  sortMayMove();
  for (btCollisionObject* object : mayMove_)
    if (object->isActive()) updateSingleAabb(object);
}

void BodiesWorld::saveKinematicState(btScalar timeStep) {
  sortMayMove();
  for (btCollisionObject* object : mayMove_) {
    btRigidBody* body = btRigidBody::upcast(object);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

// ---- the world ---------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(Engine& e) : engine(e) {
  world.setGravity(btVector3(0, kDefaultGravity, 0));
  // Static things are re-boxed when they move; only moving ones need it every step.
  world.setForceUpdateAllAabbs(false);
  // Whenever a box comes to rest, Bullet goes on re-inserting 1 % of its resting boxes a step
  // (the level's thousands of static colliders) for a hundred steps, to keep that tree tidy;
  // hit zones and rings come to rest all the time, so it never stopped. One box a step keeps
  // the tree as good for rays and sweeps (they cost the same) at a third of the price.
  broadphase.m_fupdates = 0;
}

PhysicsWorld::Impl::~Impl() {
  for (auto& [key, entry] : entries) removeEntry(*entry);
  entries.clear();
}

void PhysicsWorld::Impl::flushDirty() {
  if (dirty.empty()) return;
  std::vector<Handle> list;
  list.swap(dirty);
  dirtySet.clear();
  for (Handle h : list) rebuild(h);
}

void PhysicsWorld::Impl::removeEntry(ObjectEntry& entry) {
  if (Object* o = resolveAs<Object>(entry.object); o && o->transform.follower() == this)
    o->transform.setFollower(nullptr);
  releaseSlot(entry);
  pullOrderStale = true;
  for (auto& part : entry.parts) {
    noteGone(*part);
    for (Handle c : part->colliders) {
      for (const PairKey& k : ignored) {
        if (k.a != c && k.b != c) continue;
        auto it = colliderParts.find(handleKey(k.a == c ? k.b : k.a));
        if (it != colliderParts.end() && it->second->entry != &entry)
          it->second->object->setIgnoreCollisionCheck(part->object.get(), false);
      }
      colliderParts.erase(handleKey(c));
    }
    if (part->onBody) world.dropMayMove(part->object.get());
    if (auto* body = btRigidBody::upcast(part->object.get())) world.removeRigidBody(body);
    else world.removeCollisionObject(part->object.get());
  }
  entry.parts.clear();
  entry.body = nullptr;
}

void PhysicsWorld::Impl::addPart(ObjectEntry& entry, std::unique_ptr<Part> part, int group, int mask) {
  part->entry = &entry;
  part->order = ++partsAdded;
  for (int layer : part->layers)
    if (layer >= 0 && layer < 32) part->layerBits |= 1u << layer;
  if (part->layers.empty()) part->layerBits = 1;
  part->object->setUserPointer(part.get());
  if (auto* body = btRigidBody::upcast(part->object.get())) world.addRigidBody(body, group, mask);
  else world.addCollisionObject(part->object.get(), group, mask);
  // Only a body's parts can ever be active: Bullet never wakes a static object. A static one is
  // in no island from the start (BodiesIslands).
  if (part->onBody) world.addMayMove(part->object.get());
  else {
    part->object->setIslandTag(-1);
    part->object->setCompanionId(-2);
  }
  for (Handle c : part->colliders) colliderParts[handleKey(c)] = part.get();
  // The pieces of one object never touch each other.
  for (auto& sibling : entry.parts) {
    sibling->object->setIgnoreCollisionCheck(part->object.get(), true);
    part->object->setIgnoreCollisionCheck(sibling->object.get(), true);
  }
  applyIgnores(*part);
  part->shapeBox = shapeBoxOf(*part->object);
  if (!sweeps.empty()) changes.note({part->shapeBox, entry.object, part->layerBits, part->trigger});
  entry.parts.push_back(std::move(part));
}

void PhysicsWorld::Impl::applyIgnores(Part& part) {
  for (Handle c : part.colliders)
    for (const PairKey& k : ignored) {
      if (k.a != c && k.b != c) continue;
      auto it = colliderParts.find(handleKey(k.a == c ? k.b : k.a));
      if (it == colliderParts.end() || it->second == &part) continue;
      btCollisionObject* other = it->second->object.get();
      if (!part.object->checkCollideWith(other)) continue;  // already apart
      part.object->setIgnoreCollisionCheck(other, true);
      other->setIgnoreCollisionCheck(part.object.get(), true);
    }
}

void PhysicsWorld::Impl::rebuild(Handle objectHandle) {
  uint64_t key = handleKey(objectHandle);
  if (auto it = entries.find(key); it != entries.end()) {
    removeEntry(*it->second);
    entries.erase(it);
  }
  Object* o = resolveAs<Object>(objectHandle);
  if (!o || !o->activeInHierarchy()) return;
  std::vector<Collider*> colliders;
  for (Collider* c : o->getComponents<Collider>())
    if (c->isActiveAndEnabled()) colliders.push_back(c);
  Rigidbody* rb = o->getComponent<Rigidbody>();
  if (rb && !rb->isActiveAndEnabled()) rb = nullptr;
  if (colliders.empty() && !rb) return;

  auto entry = std::make_unique<ObjectEntry>();
  entry->object = objectHandle;
  entry->order = ++entriesMade;
  entry->stamp = poseStamp(*o);
  entry->localPosition = o->transform.localPosition();
  entry->localRotation = o->transform.localRotation();
  entry->scale = o->transform.lossyScale();
  btTransform pose = objectPose(*o);

  if (rb) {
    entry->rigidbody = rb->handle();
    entry->mass = rb->mass;
    entry->kinematic = rb->isKinematic;
    entry->gravity = rb->useGravity;
    entry->frozen = rb->freezeRotation;
    auto part = std::make_unique<Part>();
    part->onBody = true;
    part->dynamic = !rb->isKinematic;
    for (Collider* c : colliders) {
      if (c->isTrigger) continue;
      BuiltShape s = c->buildShape(entry->scale);
      if (!s.shape) {
        Log::warning(o->path() + ": " + std::string(c->typeName()) + " has no usable shape");
        continue;
      }
      part->shapes.push_back(std::move(s));
      part->colliders.push_back(c->handle());
      part->layers.push_back(c->layer);
    }
    btCollisionShape* shape = nullptr;
    bool single = part->shapes.size() == 1 && part->shapes[0].offset == Vec3{} && isIdentity(part->shapes[0].rotation);
    if (single) {
      shape = part->shapes[0].shape.get();
    } else {
      part->compound = std::make_unique<btCompoundShape>();
      for (auto& s : part->shapes)
        part->compound->addChildShape(toBt(s.offset, s.rotation), s.shape.get());
      shape = part->compound.get();
    }
    float mass = rb->isKinematic ? 0.0f : std::max(rb->mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0 && !part->shapes.empty()) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    info.m_linearDamping = 0;  // drag is ours, see Rigidbody
    info.m_angularDamping = 0;
    auto body = std::make_unique<btRigidBody>(info);
    if (rb->isKinematic) {
      body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      body->setActivationState(DISABLE_DEACTIVATION);
    } else {
      if (!rb->useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      if (rb->freezeRotation) body->setAngularFactor(0);
      body->setLinearVelocity(toBt(rb->velocity));
      body->setAngularVelocity(toBt(rb->angularVelocity));
      // A small, fast body (a thrown grenade moves several of its own sizes in one step) would
      // pass through thin ground between two steps; one that moves further than its radius in a
      // step is swept instead.
      btVector3 centre;
      btScalar radius = 0;
      shape->getBoundingSphere(centre, radius);
      if (radius > 0) {
        body->setCcdMotionThreshold(radius);
        body->setCcdSweptSphereRadius(radius * 0.8f);
      }
    }
    rb->writtenVelocity_ = rb->velocity;
    rb->writtenAngularVelocity_ = rb->angularVelocity;
    part->object = std::move(body);
    Part* raw = part.get();
    addPart(*entry, std::move(part), kGroupBody, -1);
    entry->body = raw;
  }

  for (Collider* c : colliders) {
    if (rb && !c->isTrigger) continue;
    BuiltShape s = c->buildShape(entry->scale);
    if (!s.shape) {
      Log::warning(o->path() + ": " + std::string(c->typeName()) + " has no usable shape");
      continue;
    }
    auto part = std::make_unique<Part>();
    part->trigger = c->isTrigger;
    part->onBody = rb != nullptr;
    part->offset = s.offset;
    part->offsetRotation = s.rotation;
    part->colliders = {c->handle()};
    part->layers = {c->layer};
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(s.shape.get());
    if (c->isTrigger) obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    part->shapes.push_back(std::move(s));
    part->object = std::move(obj);
    placePart(*part, pose);
    if (rb) {
      part->object->setActivationState(DISABLE_DEACTIVATION);
      addPart(*entry, std::move(part), kGroupBody, -1);
    } else {
      part->object->setActivationState(ISLAND_SLEEPING);
      int group = c->isTrigger ? kGroupStaticTrigger : kGroupStatic;
      addPart(*entry, std::move(part), group, kGroupBody | kGroupQuery);
    }
  }
  takeSlot(*entry);
  o->transform.setFollower(this, entry->slot);
  entries.emplace(key, std::move(entry));
  pullOrderStale = true;
}

void PhysicsWorld::Impl::placePart(Part& part, const btTransform& objectPose) {
  btTransform t = objectPose;
  if (part.offset != Vec3{} || !isIdentity(part.offsetRotation)) t = objectPose * toBt(part.offset, part.offsetRotation);
  part.object->setWorldTransform(t);
  // Placed before it joins the world when it is built; addPart notes it then.
  if (!part.object->getBroadphaseHandle()) return;
  WorldBox shape = shapeBoxOf(*part.object);
  noteMoved(part, shape);
  if (auto* body = btRigidBody::upcast(part.object.get())) {
    if (part.dynamic) {
      body->setInterpolationWorldTransform(t);
      body->activate(true);
    }
    // A kinematic body keeps its previous pose, so Bullet works out how fast it moved.
  } else if (!part.onBody) {
    reboxMoved(part, shape);
  }
}

void PhysicsWorld::Impl::noteMoved(Part& part, const WorldBox& now) {
  if (!sweeps.empty()) {
    WorldBox both = part.shapeBox;
    both.lo.setMin(now.lo);
    both.hi.setMax(now.hi);
    // A sweep remembered later starts past this change, so one that meets no remembered
    // sweep's box is never looked at: most figures move far from the walker's feet.
    if (sweeps.reaches(both)) changes.note({both, part.entry->object, part.layerBits, part.trigger});
  }
  part.shapeBox = now;
}

void PhysicsWorld::Impl::noteGone(const Part& part) {
  if (!sweeps.empty()) changes.note({part.shapeBox, part.entry->object, part.layerBits, part.trigger});
}

void PhysicsWorld::Impl::trimSweepMemory() {
  uint64_t now = changes.mark();
  if (now > kChangesKept) sweeps.forgetOlderThan(now - kChangesKept);
  changes.forgetBefore(sweeps.oldestMark(now));
}

void PhysicsWorld::Impl::reboxMoved(Part& part, const WorldBox& shape) {
  // The box Bullet itself would give it: the shape's, grown by the distance at which contacts
  // are kept.
  btVector3 lo = shape.lo, hi = shape.hi;
  btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  lo -= threshold;
  hi += threshold;
  if (part.roomyBox && lo.x() >= part.boxMin.x() && lo.y() >= part.boxMin.y() && lo.z() >= part.boxMin.z() &&
      hi.x() <= part.boxMax.x() && hi.y() <= part.boxMax.y() && hi.z() <= part.boxMax.z())
    return;
  btScalar room = kMovedBoxRoom + kMovedBoxRoomPerSize * (hi - lo)[(hi - lo).maxAxis()];
  btVector3 spare(room, room, room);
  part.boxMin = lo - spare;
  part.boxMax = hi + spare;
  part.roomyBox = true;
  broadphase.setAabb(part.object->getBroadphaseHandle(), part.boxMin, part.boxMax, &dispatcher);
}

void PhysicsWorld::Impl::takeSlot(ObjectEntry& entry) {
  if (freeSlots.empty()) {
    entry.slot = uint32_t(slots.size());
    slots.push_back(&entry);
    movedSlots.resize((slots.size() + 63) / 64);
  } else {
    entry.slot = freeSlots.back();
    freeSlots.pop_back();
    slots[entry.slot] = &entry;
  }
}

void PhysicsWorld::Impl::releaseSlot(ObjectEntry& entry) {
  slots[entry.slot] = nullptr;
  movedSlots[entry.slot / 64] &= ~(uint64_t(1) << (entry.slot % 64));
  freeSlots.push_back(entry.slot);
}

void PhysicsWorld::Impl::followedObjectMoved(Object&, uint32_t slot) {
  movedSlots[slot / 64] |= uint64_t(1) << (slot % 64);
}

void PhysicsWorld::Impl::takeMovedSlots() {
  for (size_t word = 0; word < movedSlots.size(); ++word) {
    for (uint64_t due = movedSlots[word]; due; due &= due - 1) {
      uint32_t rank = slotRanks[word * 64 + size_t(std::countr_zero(due))];
      movedBits[rank / 64] |= uint64_t(1) << (rank % 64);
    }
    movedSlots[word] = 0;
  }
}

void PhysicsWorld::Impl::updatePullOrder() {
  if (!pullOrderStale) return;
  pullOrderStale = false;
  pullOrder.clear();
  bodies.clear();
  for (auto& [key, e] : entries) pullOrder.push_back(e.get());
  std::sort(pullOrder.begin(), pullOrder.end(), [](const ObjectEntry* a, const ObjectEntry* b) { return a->order < b->order; });
  size_t words = (entries.size() + 63) / 64;
  movedBits.assign(words, 0);
  bodyBits.assign(words, 0);
  slotRanks.resize(slots.size());
  for (size_t rank = 0; rank < pullOrder.size(); ++rank) {
    ObjectEntry* e = pullOrder[rank];
    e->rank = rank;
    slotRanks[e->slot] = uint32_t(rank);
    if (e->body) {
      bodyBits[e->rank / 64] |= uint64_t(1) << (e->rank % 64);
      bodies.push_back(e);
    }
  }
}

void PhysicsWorld::Impl::pullTransforms(float dt) {
  updatePullOrder();
  takeMovedSlots();
  // What is written from here on is news for the next pull.
  Transform::startMovePeriod();
  due.clear();
  for (size_t word = 0; word < movedBits.size(); ++word) {
    uint64_t bits = movedBits[word] | bodyBits[word];
    movedBits[word] = 0;
    for (; bits; bits &= bits - 1) due.push_back(pullOrder[word * 64 + size_t(std::countr_zero(bits))]);
  }
  poseMovedColliders();
  std::vector<Handle> rebuilt;
  for (size_t i = 0; i < due.size(); ++i) pullEntry(due[i], due[i]->body ? nullptr : &duePoses[i], dt, rebuilt);
  for (Handle h : rebuilt) rebuild(h);
}

void PhysicsWorld::Impl::poseMovedColliders() {
  // Nothing the pull does writes a transform, so every pose can be worked out before the first
  // entry is placed; the entries are then placed in their order as ever.
  duePoses.resize(due.size());
  poseObjects.clear();
  poseSlots.clear();
  for (size_t i = 0; i < due.size(); ++i)
    if (!due[i]->body)
      if (const Object* o = resolveAs<Object>(due[i]->object)) {
        poseObjects.push_back(o);
        poseSlots.push_back(i);
      }
  poses.resize(poseObjects.size());
  worldPoses(poseObjects, poses);
  for (size_t k = 0; k < poseSlots.size(); ++k) duePoses[poseSlots[k]] = poses[k];
}

bool PhysicsWorld::Impl::placedThereAlready(const ObjectEntry& e, const WorldPose& now) const {
  // A figure's joints are often written with the values they had (a held pose); its zones are
  // then where they were, and placing them again would hand Bullet the same boxes. Compared to
  // the bit: the least change must reach Bullet. A part not yet given its roomy box gets one
  // when it is first placed, so it is placed whatever its pose.
  if (e.body || !e.placed) return false;
  if (std::memcmp(&now.position, &e.placedPosition, sizeof now.position) != 0 ||
      std::memcmp(&now.rotation, &e.placedRotation, sizeof now.rotation) != 0)
    return false;
  return std::all_of(e.parts.begin(), e.parts.end(), [](const auto& part) { return part->roomyBox; });
}

void PhysicsWorld::Impl::pullEntry(ObjectEntry* e, const WorldPose* posed, float dt, std::vector<Handle>& rebuilt) {
  Object* o = resolveAs<Object>(e->object);
  if (!o) return;  // its on-disable has asked for a rebuild already
  auto* rb = e->body ? resolveAs<Rigidbody>(e->rigidbody) : nullptr;
  if (rb && (rb->mass != e->mass || rb->isKinematic != e->kinematic || rb->useGravity != e->gravity ||
             rb->freezeRotation != e->frozen)) {
    rebuilt.push_back(e->object);
    return;
  }
  // Without a body it is here because its transform or a parent's was written since the last
  // pull. A body comes every step, and may have been written by nobody but pushPoses.
  const Transform& t = o->transform;
  if (!e->body || poseStamp(*o) != e->stamp || t.localPosition() != e->localPosition ||
      t.localRotation() != e->localRotation) {
    WorldPose now = posed ? *posed : worldPose(*o);
    if (now.scale != e->scale) {
      rebuilt.push_back(e->object);
      return;
    }
    if (!placedThereAlready(*e, now)) {
      btTransform pose = now.bullet();
      for (auto& part : e->parts) placePart(*part, pose);
      if (!e->body) {
        e->placed = true;
        e->placedPosition = now.position;
        e->placedRotation = now.rotation;
      }
    }
    e->stamp = now.stamp;
    e->localPosition = t.localPosition();
    e->localRotation = t.localRotation();
  }
  if (dt <= 0 || !rb || !e->body->dynamic) return;
  auto* body = static_cast<btRigidBody*>(e->body->object.get());
  if (rb->velocity != rb->writtenVelocity_) {
    body->setLinearVelocity(toBt(rb->velocity));
    body->activate(true);
  }
  if (rb->angularVelocity != rb->writtenAngularVelocity_) {
    body->setAngularVelocity(toBt(rb->angularVelocity));
    body->activate(true);
  }
  if (rb->pendingForce_ != Vec3{}) {
    body->applyCentralForce(toBt(rb->pendingForce_));
    body->activate(true);
    rb->pendingForce_ = {};
  }
  if (rb->drag > 0) body->setLinearVelocity(body->getLinearVelocity() / btScalar(1 + rb->drag * dt));
  if (rb->angularDrag > 0) body->setAngularVelocity(body->getAngularVelocity() / btScalar(1 + rb->angularDrag * dt));
  e->body->velocityBeforeStep = fromBt(body->getLinearVelocity());
}

void PhysicsWorld::Impl::pushPoses() {
  updatePullOrder();
  for (ObjectEntry* e : bodies) {
    auto* body = static_cast<btRigidBody*>(e->body->object.get());
    auto* rb = resolveAs<Rigidbody>(e->rigidbody);
    Object* o = resolveAs<Object>(e->object);
    if (!rb || !o) continue;
    if (!e->body->dynamic) {
      rb->velocity = rb->writtenVelocity_ = fromBt(body->getLinearVelocity());
      continue;
    }
    if (!body->isActive()) continue;
    const btTransform& pose = body->getWorldTransform();
    o->transform.setPosition(fromBt(pose.getOrigin()));
    o->transform.setRotation(fromBt(pose.getRotation()));
    e->stamp = poseStamp(*o);
    e->localPosition = o->transform.localPosition();
    e->localRotation = o->transform.localRotation();
    rb->velocity = rb->writtenVelocity_ = fromBt(body->getLinearVelocity());
    rb->angularVelocity = rb->writtenAngularVelocity_ = fromBt(body->getAngularVelocity());
    noteMoved(*e->body, shapeBoxOf(*body));
    for (auto& part : e->parts)
      if (part.get() != e->body) placePart(*part, pose);
  }
}

// ---- the system --------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }
void PhysicsWorld::setGravity(Vec3 g) {
  impl_->world.setGravity(toBt(g));
  for (auto& [key, e] : impl_->entries)
    if (e->body && e->body->dynamic) {
      auto* body = static_cast<btRigidBody*>(e->body->object.get());
      if (!(body->getFlags() & BT_DISABLE_WORLD_GRAVITY)) body->setGravity(toBt(g));
      body->activate(true);
    }
}

void PhysicsWorld::markDirty(Object& object) {
  if (impl_->dirtySet.insert(handleKey(object.handle())).second) impl_->dirty.push_back(object.handle());
}

void PhysicsWorld::sync() {
  impl_->flushDirty();
  impl_->pullTransforms(0);
}

void PhysicsWorld::onFixedStep(Engine&, double dt) {
  impl_->trimSweepMemory();
  impl_->flushDirty();
  impl_->pullTransforms(float(dt));
  impl_->world.stepSimulation(btScalar(dt), 0, btScalar(dt));
  impl_->pushPoses();
  impl_->contacts.collect(impl_->dispatcher);
  impl_->contacts.deliver();
}

void PhysicsWorld::onSceneUnloaded(Engine&, Scene&) {
  // The old scene's colliders ask for their own removal as they are disabled; pairs that
  // mention them end quietly since nobody is left to hear.
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  impl_->flushDirty();
  PairKey key(a.handle(), b.handle());
  if (ignore) impl_->ignored.insert(key);
  else impl_->ignored.erase(key);
  auto pa = impl_->colliderParts.find(handleKey(a.handle()));
  auto pb = impl_->colliderParts.find(handleKey(b.handle()));
  if (pa == impl_->colliderParts.end() || pb == impl_->colliderParts.end() || pa->second == pb->second) return;
  btCollisionObject* oa = pa->second->object.get();
  btCollisionObject* ob = pb->second->object.get();
  if (ignore == !oa->checkCollideWith(ob)) return;
  oa->setIgnoreCollisionCheck(ob, ignore);
  ob->setIgnoreCollisionCheck(oa, ignore);
  // Drop what Bullet already knows about the pair; it comes back, or not, on the next step.
  if (oa->getBroadphaseHandle() && ob->getBroadphaseHandle())
    impl_->broadphase.getOverlappingPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(),
                                                                       ob->getBroadphaseHandle(), &impl_->dispatcher);
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
  return impl_->ignored.contains(PairKey(a.handle(), b.handle()));
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() { return impl_->world; }
uint64_t PhysicsWorld::sweepsRecalled() const { return impl_->sweepsRecalled; }
size_t PhysicsWorld::collisionObjectCount() const {
  return size_t(impl_->world.getNumCollisionObjects());
}

}  // namespace cd
