/*
 * Turns Bullet's contact manifolds into enter and exit events and hands them to the components on
 * both objects. collect must run after a physics step: it sorts the touching pairs into triggers
 * and solid contacts, compares them with the pairs of the step before and buffers the differences.
 * deliver then empties that buffer, looking up every handle afresh because a handler may destroy
 * or disable anything. Pairs keep the order of their manifolds, so events come out in a repeatable
 * order.
 */
#include "platform/physics/contacts.h"

#include <tuple>

#include "platform/engine/collision.h"
#include "platform/engine/object.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigidbody.h"

namespace cd {

namespace {

bool before(Handle x, Handle y) { return std::tie(x.index, x.generation) < std::tie(y.index, y.generation); }

// Bodies resting on each other hover around zero distance; a pair counts as touching once it
// comes this close and stays touching while Bullet keeps its contact points.
constexpr float kTouchDistance = 0.01f;

Object* liveObject(Handle h) {
  auto* o = static_cast<Object*>(HandleTable::resolve(h));
  if (!o || o->pendingDestroy() || !o->activeInHierarchy()) return nullptr;
  return o;
}

bool liveCollider(Handle h) {
  auto* c = static_cast<Component*>(HandleTable::resolve(h));
  return c && c->isActiveAndEnabled();
}

// Calls f on every enabled component of the object, as it is when each one's turn comes.
template <class F>
void forEachReceiver(Object& o, F&& f) {
  // Handles are gathered first because a handler may add or remove components while the loop runs.
  // One removed meanwhile no longer resolves and is skipped; one added meanwhile is not called for
  // this event.
  std::vector<Handle> receivers;
  receivers.reserve(o.components().size());
  for (const auto& c : o.components()) receivers.push_back(c->handle());
  for (Handle h : receivers) {
    auto* c = static_cast<Component*>(HandleTable::resolve(h));
    if (c && c->isActiveAndEnabled()) f(*c);
  }
}

}  // namespace

// Handles with index 7 and 3 give a = 3 and b = 7 whichever way round they are passed.
PairKey::PairKey(Handle x, Handle y) : a(before(x, y) ? x : y), b(before(x, y) ? y : x) {}

size_t PairKeyHash::operator()(const PairKey& k) const {
  // A handle's index sits in the upper 32 bits of its key, which the multiplication leaves out of
  // the low half; the shift below folds it down to where it can affect the bucket.
  uint64_t h = handleKey(k.a) * 0x9E3779B97F4A7C15ull ^ handleKey(k.b);
  return static_cast<size_t>(h ^ (h >> 29));
}

void ContactTracker::collect(btDispatcher& dispatcher) {
  triggersNow_.clear();
  touchingNow_.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    auto* pa = static_cast<Part*>(m->getBody0()->getUserPointer());
    auto* pb = static_cast<Part*>(m->getBody1()->getUserPointer());
    if (!pa || !pb) continue;
    bool trigger = pa->trigger || pb->trigger;
    // Two solids that nothing pushes, such as a kinematic body against a wall, report no
    // collision.
    if (!trigger && !pa->dynamic && !pb->dynamic) continue;

    // The deepest point stands for the contact.
    int deepest = 0;
    for (int p = 1; p < points; ++p)
      if (m->getContactPoint(p).getDistance() < m->getContactPoint(deepest).getDistance()) deepest = p;
    const btManifoldPoint& cp = m->getContactPoint(deepest);
    Pair pair;
    // The contact's index names a child of a compound shape, and colliderAt turns it into the
    // collider, so two colliders on one body make separate pairs.
    pair.a = {pa->colliderAt(cp.m_index0), pa->entry->object};
    pair.b = {pb->colliderAt(cp.m_index1), pb->entry->object};
    PairKey key(pair.a.collider, pair.b.collider);

    PairList& now = trigger ? triggersNow_ : touchingNow_;
    const PairList& was = trigger ? triggersBefore_ : touchingBefore_;
    // A new pair must really overlap (or touch); one already known lasts while Bullet keeps it.
    float entryDistance = trigger ? 0.0f : kTouchDistance;
    // A new solid pair at distance 0.02 is passed over, while a known one at 0.02 stays. Without
    // that slack a resting body would report a fresh collision whenever it jittered.
    if (!was.contains(key) && cp.getDistance() > entryDistance) continue;
    if (!trigger) {
      pair.point = fromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * 0.5);
      pair.normalOnA = fromBt(cp.m_normalWorldOnB);
      pair.velocityA = pa->velocityBeforeStep;
      pair.velocityB = pb->velocityBeforeStep;
    }
    now.add(key, pair);
  }

  // An enter is a pair found now but not before, an exit the reverse. Solid pairs that part are
  // dropped without an event.
  for (auto& [key, pair] : triggersNow_.items())
    if (!triggersBefore_.contains(key)) events_.push_back({Kind::TriggerEnter, pair});
  for (auto& [key, pair] : triggersBefore_.items())
    if (!triggersNow_.contains(key)) events_.push_back({Kind::TriggerExit, pair});
  for (auto& [key, pair] : touchingNow_.items())
    if (!touchingBefore_.contains(key)) events_.push_back({Kind::CollisionEnter, pair});
  // The lists just filled become the ones to compare with next time; the old ones are cleared when
  // collect starts again.
  std::swap(triggersBefore_, triggersNow_);
  std::swap(touchingBefore_, touchingNow_);
}

void ContactTracker::deliver() {
  // Handlers may move things about and even step nothing else; take the buffer first.
  std::vector<Event> events;
  events.swap(events_);
  for (const Event& e : events) {
    // Each side is checked when its turn comes, since the first side's handlers may have destroyed
    // or disabled the second.
    for (int side = 0; side < 2; ++side) {
      const ContactSide& self = side == 0 ? e.pair.a : e.pair.b;
      const ContactSide& other = side == 0 ? e.pair.b : e.pair.a;
      Object* me = liveObject(self.object);
      if (!me || !liveCollider(self.collider)) continue;
      // The other side may have just gone away; an exit is still news, an entry is not.
      auto* them = static_cast<Object*>(HandleTable::resolve(other.object));
      if (!them || them->pendingDestroy()) continue;
      switch (e.kind) {
        case Kind::TriggerEnter:
          if (!liveObject(other.object) || !liveCollider(other.collider)) break;
          forEachReceiver(*me, [&](Component& c) { c.onTriggerEnter(*them); });
          break;
        case Kind::TriggerExit:
          forEachReceiver(*me, [&](Component& c) { c.onTriggerExit(*them); });
          break;
        case Kind::CollisionEnter: {
          if (!liveObject(other.object) || !liveCollider(other.collider)) break;
          Collision info;
          info.other = them;
          info.otherCollider = static_cast<Component*>(HandleTable::resolve(other.collider));
          info.point = e.pair.point;
          // Bullet's normal points from B towards A, so it is turned round for B; each side sees a
          // normal pointing towards itself.
          info.normal = side == 0 ? e.pair.normalOnA : -e.pair.normalOnA;
          // The other's velocity as seen from this side: if a falls at -5 on y onto a still b, a
          // is told +5 and b is told -5.
          info.relativeVelocity = side == 0 ? e.pair.velocityB - e.pair.velocityA : e.pair.velocityA - e.pair.velocityB;
          forEachReceiver(*me, [&](Component& c) { c.onCollisionEnter(info); });
          break;
        }
      }
    }
  }
}

void ContactTracker::PairList::add(const PairKey& key, const Pair& pair) {
  // The index records where the pair is about to go, so emplace must come before the append. A
  // second manifold for the same pair is ignored, and the first one's contact data stands.
  if (index_.emplace(key, items_.size()).second) items_.emplace_back(key, pair);
}

void ContactTracker::PairList::clear() {
  items_.clear();
  index_.clear();
}

// Forgetting the earlier pairs too means no exits are sent for them, and pairs still touching at
// the next collect count as new.
void ContactTracker::clear() {
  triggersBefore_.clear();
  triggersNow_.clear();
  touchingBefore_.clear();
  touchingNow_.clear();
  events_.clear();
}

}  // namespace cd
