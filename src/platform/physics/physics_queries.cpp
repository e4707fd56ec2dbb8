// Ray casts and overlap tests. They see colliders as of the last physics step (plus any added or
// removed since); call PhysicsWorld::sync() first to see transforms moved since then.
#include <algorithm>
#include <cmath>
#include <tuple>

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "platform/engine/object.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/ray_shapes.h"
#include "platform/physics/swept_capsule.h"

namespace cd {

namespace {

// The longest ray we cast; "no limit" means this.
constexpr float kFarthest = 100000.0f;

bool ignored(const Part& part, const QueryFilter& f) {
  if (f.ignore && part.entry && part.entry->object == f.ignore->handle()) return true;
  if (f.accept && part.entry) {
    auto* o = static_cast<const Object*>(HandleTable::resolve(part.entry->object));
    return !o || !f.accept(*o);
  }
  return false;
}

// What the filter turns away by the collider alone: a trigger, or a layer outside its mask.
bool refusedByKind(const Part& part, int childIndex, const QueryFilter& f) {
  if (part.trigger && !f.hitTriggers) return true;
  int layer = part.layerAt(childIndex);
  return !(layer >= 0 && layer < 32 && (f.layerMask >> layer) & 1u);
}

// The collider's own kind is looked at before its object is: a filter's callback (the use ray's
// "is this something to pick up", which walks the object's parents) costs far more.
bool passes(const Part& part, int childIndex, const QueryFilter& f) {
  return !refusedByKind(part, childIndex, f) && !ignored(part, f);
}

// Whether a query looks closer at what a broadphase proxy holds. A body of several colliders is
// sorted out per child when it is hit.
bool mayHit(const btBroadphaseProxy* proxy, const QueryFilter& f) {
  auto* part = static_cast<const Part*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
  if (!part) return false;
  return part->colliders.size() > 1 ? !ignored(*part, f) : passes(*part, 0, f);
}

// The child collider a ray or sweep struck (-1 on a body of one collider); false when the filter
// refuses that child.
bool acceptChild(const Part& part, const btCollisionWorld::LocalShapeInfo* info, const QueryFilter& f, int& child) {
  child = part.colliders.size() > 1 && info ? info->m_triangleIndex : -1;
  return part.colliders.size() <= 1 || passes(part, child, f);
}

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
      : ClosestRayResultCallback(from, to), filter(f) {
    m_collisionFilterGroup = kGroupQuery;
    m_collisionFilterMask = -1;
    // Bullet's default convex ray test can miss a box a ray crosses well inside (rarely, but a
    // shot through cover is noticed); this one only lets through rays that graze an edge.
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  const QueryFilter& filter;
  int childIndex = -1;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    return mayHit(proxy, filter);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child;
    if (!acceptChild(*static_cast<const Part*>(r.m_collisionObject->getUserPointer()), r.m_localShapeInfo, filter, child))
      return m_closestHitFraction;
    childIndex = child;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  explicit OverlapCallback(const QueryFilter& f) : filter(f) {
    m_collisionFilterGroup = kGroupQuery;
    m_collisionFilterMask = -1;
  }
  const QueryFilter& filter;
  struct Found {
    uint64_t order;
    int child;
    Handle collider;
  };
  std::vector<Found> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ContactResultCallback::needsCollision(proxy)) return false;
    return mayHit(proxy, filter);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    if (cp.getDistance() > 0) return 0;
    // Our probe is one side; the collider it touched is the other.
    bool probeIsA = a->getCollisionObject()->getUserPointer() == nullptr;
    const btCollisionObject* hit = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
    int child = probeIsA ? indexB : indexA;
    auto* part = static_cast<const Part*>(hit->getUserPointer());
    if (!part || !passes(*part, child, filter)) return 0;
    Handle c = part->colliderAt(child);
    if (c && std::none_of(found.begin(), found.end(), [&](const Found& f) { return f.collider == c; }))
      found.push_back({part->order, child, c});
    return 0;
  }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
      : ClosestConvexResultCallback(from, to), filter(f) {
    m_collisionFilterGroup = kGroupQuery;
    m_collisionFilterMask = -1;
  }
  const QueryFilter& filter;
  int childIndex = -1;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
    return mayHit(proxy, filter);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child;
    if (!acceptChild(*static_cast<const Part*>(r.m_hitCollisionObject->getUserPointer()), r.m_localShapeInfo, filter, child))
      return m_closestHitFraction;
    childIndex = child;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// Collects, per collider touched, the deepest contact of a probe that sits still.
struct SeparationCallback : btCollisionWorld::ContactResultCallback {
  explicit SeparationCallback(const QueryFilter& f) : filter(f) {
    m_collisionFilterGroup = kGroupQuery;
    m_collisionFilterMask = -1;
  }
  const QueryFilter& filter;
  struct Deepest {
    const btCollisionObject* object;
    btVector3 push;  // moves the probe clear of that object
    btScalar depth;
    uint64_t order;
  };
  std::vector<Deepest> deepest;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ContactResultCallback::needsCollision(proxy)) return false;
    return mayHit(proxy, filter);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int indexA,
                           const btCollisionObjectWrapper* b, int, int indexB) override {
    btScalar depth = -cp.getDistance();
    if (depth <= 0) return 0;
    bool probeIsA = a->getCollisionObject()->getUserPointer() == nullptr;
    const btCollisionObject* hit = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
    auto* part = static_cast<const Part*>(hit->getUserPointer());
    if (!part || !passes(*part, probeIsA ? indexB : indexA, filter)) return 0;
    // The normal points from B towards A.
    btVector3 push = cp.m_normalWorldOnB * depth * (probeIsA ? 1 : -1);
    for (Deepest& d : deepest)
      if (d.object == hit) {
        if (depth > d.depth) d = {hit, push, depth, part->order};
        return 0;
      }
    deepest.push_back({hit, push, depth, part->order});
    return 0;
  }
};

// Collects what a query could hit along a ray, with where the ray enters each one's box.
struct GatherAlongRay : btBroadphaseRayCallback {
  GatherAlongRay(const btVector3& from, const btVector3& to, const QueryFilter& f, std::vector<RayCandidate>& out)
      : from(from), along(to - from), filter(f), found(out) {
    // What the broadphase's own box test expects: the inverse of the unit direction, its signs,
    // and the ray's length.
    btVector3 unit = along.normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = unit[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / unit[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
    }
    m_lambda_max = unit.dot(along);
  }
  btVector3 from, along;
  const QueryFilter& filter;
  std::vector<RayCandidate>& found;

  bool process(const btBroadphaseProxy* proxy) override {
    if (proxy->m_collisionFilterGroup == 0 || !(kGroupQuery & proxy->m_collisionFilterMask)) return false;
    if (!mayHit(proxy, filter)) return false;
    btScalar enter = 0;
    if (!rayEntersBox(from, along, proxy->m_aabbMin, proxy->m_aabbMax, enter)) return false;
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    found.push_back({object, enter, partOrder(object)});
    return true;
  }
};

// A capsule swept over a height field. Bullet hands the sweep every triangle of the grid cells
// round its box, a cell more on each side, and runs a convex cast against each; most of those
// lie wholly outside the box the capsule moves through and cannot be touched, so they are
// passed over before the cast. Of the rest, more than half lie beside the capsule's round body
// in the corners of its box, or below the feet of a capsule walking along the ground: a cast
// only reports a touch where the shapes come within a millimetre, so a triangle that the
// capsule's core never comes within its radius, the ground's margin and that millimetre of
// (with room for rounding) is passed over too.
struct TerrainSweep : btTriangleConvexcastCallback {
  TerrainSweep(const btCapsuleShape* shape, const btTransform& from, const btTransform& to, const btCollisionObject* terrain,
               btCollisionWorld::ConvexResultCallback& result)
      : btTriangleConvexcastCallback(shape, from, to, terrain->getWorldTransform(), terrain->getCollisionShape()->getMargin()),
        terrain(terrain),
        result(result),
        core(coreOf(*shape, from, to, terrain->getWorldTransform().inverse())),
        reach(double(shape->getRadius()) + double(m_triangleCollisionMargin) + kCastTouch + kCoreRoom) {
    m_hitFraction = result.m_closestHitFraction;
    m_allowedPenetration = 0;
    // The box the capsule moves through, in the height field's own space.
    btTransform toLocal = terrain->getWorldTransform().inverse();
    btVector3 a = toLocal * from.getOrigin(), b = toLocal * to.getOrigin();
    btVector3 shapeMin, shapeMax;
    shape->getAabb(btTransform(toLocal.getBasis() * to.getBasis()), shapeMin, shapeMax);
    boxMin = a;
    boxMin.setMin(b);
    boxMax = a;
    boxMax.setMax(b);
    boxMin += shapeMin;
    boxMax += shapeMax;
  }
  const btCollisionObject* terrain;
  btCollisionWorld::ConvexResultCallback& result;
  btVector3 boxMin, boxMax;
  SweptCore core;  // in the height field's own space, as its triangles come
  double reach;    // how near the core must come to a triangle for the cast to touch it

  // Bullet's convex cast counts shapes within this of each other as touching.
  static constexpr double kCastTouch = 1e-3;
  // Room for the float rounding of the cast's own distances and of the move into the height
  // field's space.
  static constexpr double kCoreRoom = 5e-3;

  static SweptCore coreOf(const btCapsuleShape& shape, const btTransform& from, const btTransform& to,
                          const btTransform& toLocal) {
    btVector3 up = toLocal.getBasis() * (from.getBasis() * btVector3(0, shape.getHalfHeight(), 0));
    btVector3 a = toLocal * from.getOrigin(), b = toLocal * to.getOrigin();
    return SweptCore(a - up, up * 2, b - a);
  }

  void run() {
    static_cast<const btConcaveShape*>(terrain->getCollisionShape())->processAllTriangles(this, boxMin, boxMax);
  }
  void processTriangle(btVector3* triangle, int partId, int triangleIndex) override {
    btScalar slack = m_triangleCollisionMargin + btScalar(1e-3);
    for (int axis = 0; axis < 3; ++axis) {
      btScalar lo = std::min({triangle[0][axis], triangle[1][axis], triangle[2][axis]});
      btScalar hi = std::max({triangle[0][axis], triangle[1][axis], triangle[2][axis]});
      if (lo > boxMax[axis] + slack || hi < boxMin[axis] - slack) return;
    }
    if (core.distanceBound(triangle) > reach) return;
    castAgainst(triangle, partId, triangleIndex);
  }
  // The convex cast Bullet's own callback runs on each triangle, step for step, with a triangle
  // that tells its box in closed form. The cast asks both shapes how far they reach from their
  // centres, only to scale how fast they turn (never, here); a triangle answered that from six
  // support points, a tenth of the cast's cost.
  struct BoxedTriangle : btTriangleShape {
    using btTriangleShape::btTriangleShape;
    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override {
      btVector3 a = t * m_vertices1[0], b = t * m_vertices1[1], c = t * m_vertices1[2];
      btVector3 margin(getMargin(), getMargin(), getMargin());
      aabbMin = a;
      aabbMin.setMin(b);
      aabbMin.setMin(c);
      aabbMax = a;
      aabbMax.setMax(b);
      aabbMax.setMax(c);
      aabbMin -= margin;
      aabbMax += margin;
    }
  };
  void castAgainst(btVector3* triangle, int partId, int triangleIndex) {
    BoxedTriangle shape(triangle[0], triangle[1], triangle[2]);
    shape.setMargin(m_triangleCollisionMargin);
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btContinuousConvexCollision cast(m_convexShape, &shape, &simplex, &penetration);
    btConvexCast::CastResult touch;
    touch.m_fraction = 1;
    touch.m_allowedPenetration = m_allowedPenetration;
    if (!cast.calcTimeOfImpact(m_convexShapeFrom, m_convexShapeTo, m_triangleToWorld, m_triangleToWorld, touch)) return;
    // As Bullet's callback: a touch without a usable normal is dropped, and each is weighed
    // against the nearest known when the sweep began (reportHit keeps the nearest since).
    if (!(touch.m_normal.length2() > btScalar(0.0001)) || !(touch.m_fraction < m_hitFraction)) return;
    touch.m_normal.normalize();
    reportHit(touch.m_normal, touch.m_hitPoint, touch.m_fraction, partId, triangleIndex);
  }
  btScalar reportHit(const btVector3& normal, const btVector3& point, btScalar fraction, int partId,
                     int triangleIndex) override {
    if (fraction > result.m_closestHitFraction) return fraction;
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = partId;
    info.m_triangleIndex = triangleIndex;
    btCollisionWorld::LocalConvexResult r(terrain, &info, normal, point, fraction);
    return result.addSingleResult(r, true);
  }
};

// What a swept capsule may meet, found as Bullet's own sweep finds it (the capsule's box carried
// along the line between the two centres).
struct SweepAlong : btBroadphaseRayCallback {
  SweepAlong(const btTransform& from, const btTransform& to, const SweepCallback& result,
             std::vector<btCollisionObject*>& out)
      : result(result), found(out) {
    btVector3 unit = (to.getOrigin() - from.getOrigin()).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = unit[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / unit[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
    }
    m_lambda_max = unit.dot(to.getOrigin() - from.getOrigin());
  }
  const SweepCallback& result;
  std::vector<btCollisionObject*>& found;

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (result.needsCollision(object->getBroadphaseHandle())) found.push_back(object);
    return true;
  }
};

// The capsule swept against one thing; the result keeps the nearest touch so far.
void sweepAgainst(const btCapsuleShape& shape, const btTransform& from, const btTransform& to, btCollisionObject* object,
                  SweepCallback& result) {
  if (object->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE) {
    TerrainSweep(&shape, from, to, object, result).run();
  } else {
    btCollisionWorld::objectQuerySingle(&shape, from, to, object, object->getCollisionShape(), object->getWorldTransform(),
                                        result, 0);
  }
}

std::optional<SweepHit> sweepAfresh(PhysicsWorld::Impl& impl, CapsuleShape capsule, Vec3 from, Vec3 to,
                                    const QueryFilter& filter) {
  float cylinder = std::max(0.0f, capsule.height - 2 * capsule.radius);
  btCapsuleShape shape(capsule.radius, cylinder);
  btTransform a(btQuaternion::getIdentity(), toBt(from)), b(btQuaternion::getIdentity(), toBt(to));
  SweepCallback cb(a.getOrigin(), b.getOrigin(), filter);
  // The capsule is upright and does not turn, so its own box is all the sweep's box needs.
  btVector3 boxMin, boxMax;
  shape.getAabb(btTransform::getIdentity(), boxMin, boxMax);
  // Tested in the order they joined the world, not as the box tree hands them out: of two
  // touched at the same fraction (two floor tiles under a foot), the same one wins every time.
  std::vector<btCollisionObject*> candidates;
  candidates.swap(impl.sweepCandidates);
  candidates.clear();
  SweepAlong along(a, b, cb, candidates);
  impl.broadphase.rayTest(a.getOrigin(), b.getOrigin(), along, boxMin, boxMax);
  std::sort(candidates.begin(), candidates.end(),
            [](const btCollisionObject* x, const btCollisionObject* y) { return partOrder(x) < partOrder(y); });
  for (btCollisionObject* object : candidates) {
    if (cb.m_closestHitFraction == btScalar(0)) break;
    sweepAgainst(shape, a, b, object, cb);
  }
  impl.sweepCandidates.swap(candidates);
  if (!cb.hasHit()) return std::nullopt;
  auto* part = static_cast<const Part*>(cb.m_hitCollisionObject->getUserPointer());
  SweepHit hit;
  hit.fraction = float(cb.m_closestHitFraction);
  hit.point = fromBt(cb.m_hitPointWorld);
  hit.normal = fromBt(cb.m_hitNormalWorld).normalized();
  hit.collider = static_cast<Collider*>(static_cast<Component*>(HandleTable::resolve(part->colliderAt(cb.childIndex))));
  hit.object = static_cast<Object*>(HandleTable::resolve(part->entry->object));
  return hit;
}

}  // namespace

std::optional<SweepHit> PhysicsWorld::sweepCapsule(CapsuleShape capsule, Vec3 from, Vec3 to, QueryFilter filter) {
  impl_->flushDirty();
  if ((to - from).lengthSquared() < 1e-12f || !(capsule.radius > 0)) return std::nullopt;
  const bool remember = rememberSweeps && SweepMemory::rememberable(filter);
  if (remember)
    if (const SweepMemory::Sweep* known = impl_->sweeps.recall(capsule, from, to, filter, impl_->changes)) {
      ++impl_->sweepsRecalled;
      return known->hit;
    }
  std::optional<SweepHit> hit = sweepAfresh(*impl_, capsule, from, to, filter);
  if (remember)
    impl_->sweeps.remember(
        {capsule, from, to, filter, SweepMemory::sweptBox(capsule, from, to), impl_->changes.mark(), hit});
  return hit;
}

Vec3 PhysicsWorld::capsuleSeparation(CapsuleShape capsule, Vec3 centre, QueryFilter filter) {
  impl_->flushDirty();
  if (!(capsule.radius > 0)) return {};
  float cylinder = std::max(0.0f, capsule.height - 2 * capsule.radius);
  btCapsuleShape shape(capsule.radius, cylinder);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
  SeparationCallback cb(filter);
  impl_->world.contactTest(&probe, cb);
  // Summed in a fixed order: float sums come out otherwise in another.
  std::sort(cb.deepest.begin(), cb.deepest.end(),
            [](const SeparationCallback::Deepest& x, const SeparationCallback::Deepest& y) { return x.order < y.order; });
  btVector3 total(0, 0, 0);
  for (const auto& d : cb.deepest) total += d.push;
  return fromBt(total);
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, QueryFilter filter) {
  impl_->flushDirty();
  Vec3 dir = direction.normalized();
  if (dir == Vec3{} || !(maxDistance > 0)) return std::nullopt;
  float reach = std::isfinite(maxDistance) ? std::min(maxDistance, kFarthest) : kFarthest;
  btVector3 from = toBt(origin), to = toBt(origin + dir * reach);

  // What the ray's line passes near, nearest first by where it enters their boxes.
  std::vector<RayCandidate> candidates;
  candidates.swap(impl_->rayCandidates);  // a filter's callback may cast a ray of its own
  candidates.clear();
  GatherAlongRay gather(from, to, filter, candidates);
  impl_->broadphase.rayTest(from, to, gather);
  std::sort(candidates.begin(), candidates.end(), [](const RayCandidate& a, const RayCandidate& b) {
    return a.enter < b.enter || (a.enter == b.enter && a.order < b.order);
  });

  // Boxes, balls and capsules are answered exactly and in order, so that the first hit rules
  // out everything whose box starts beyond it. The rest (the terrain, meshes, bodies of several
  // colliders) are then asked with the ray cut short at that hit: a height field costs per cell
  // it crosses.
  btScalar best = 1;
  const Part* bestPart = nullptr;
  btVector3 bestNormal(0, 0, 0);
  int bestChild = -1;
  bool anyToAsk = false;
  for (RayCandidate& c : candidates) {
    if (c.enter > best) break;
    ShapeRayHit h;
    switch (rayAgainstShape(*c.object->getCollisionShape(), c.object->getWorldTransform(), from, to, h)) {
      case ShapeRay::Miss: break;
      case ShapeRay::Hit:
        if (h.fraction < best) {
          best = h.fraction;
          bestPart = static_cast<const Part*>(c.object->getUserPointer());
          bestNormal = h.normal;
          bestChild = -1;
        }
        break;
      case ShapeRay::Ask: c.ask = anyToAsk = true; break;
    }
  }
  btScalar cut = best;
  btVector3 shortTo = from.lerp(to, cut);
  btVector3 hitPoint = shortTo;
  if (anyToAsk && cut > 0) {
    RayCallback cb(from, shortTo, filter);
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), shortTo);
    for (const RayCandidate& c : candidates) {
      if (c.enter > cut) break;
      if (!c.ask) continue;
      auto* o = const_cast<btCollisionObject*>(c.object);
      btCollisionWorld::rayTestSingle(a, b, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
    if (cb.hasHit()) {
      best = cb.m_closestHitFraction * cut;
      bestPart = static_cast<const Part*>(cb.m_collisionObject->getUserPointer());
      bestNormal = cb.m_hitNormalWorld;
      bestChild = cb.childIndex;
      hitPoint = cb.m_hitPointWorld;
    }
  }
  impl_->rayCandidates.swap(candidates);
  if (!bestPart) return std::nullopt;

  RaycastHit hit;
  hit.point = fromBt(hitPoint);
  hit.normal = fromBt(bestNormal).normalized();
  hit.distance = float(best) * reach;
  hit.collider = static_cast<Collider*>(static_cast<Component*>(HandleTable::resolve(bestPart->colliderAt(bestChild))));
  hit.object = static_cast<Object*>(HandleTable::resolve(bestPart->entry->object));
  if (hit.object) hit.tag = hit.object->tag;
  return hit;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, QueryFilter filter) {
  impl_->flushDirty();
  std::vector<Collider*> out;
  if (!(radius > 0)) return out;
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
  OverlapCallback cb(filter);
  impl_->world.contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(), [](const OverlapCallback::Found& x, const OverlapCallback::Found& y) {
    return std::tie(x.order, x.child) < std::tie(y.order, y.child);
  });
  for (const auto& f : cb.found)
    if (auto* c = static_cast<Component*>(HandleTable::resolve(f.collider))) out.push_back(static_cast<Collider*>(c));
  return out;
}

}  // namespace cd
