/*
 * Keeps trees of objects that own their children and components, and answers questions about pose,
 * activity and lookup from them. World poses are computed on demand by climbing the parents, while
 * active state and the counts of followed transforms are stored in each object and must be updated
 * whenever a subtree moves. A subtree changes place by leaving one owner and being handed to
 * another, which settles its flags and scene. The engine is told of switches only for objects in a
 * live scene, after the flags are settled.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform_follower.h"
#include "platform/engine/type_info.h"

namespace cd {

// ---- Transform ---------------------------------------------------------------------------

Vec3 Transform::position() const {
  // The point starts in the parent's space, and each step up scales, rotates and then shifts it. A
  // local (1, 0, 0) under an unrotated parent at (5, 0, 0) with scale 2 ends at (7, 0, 0).
  Vec3 p = localPosition_;
  for (const Object* o = owner_.parent(); o; o = o->parent()) {
    const Transform& t = o->transform;
    p = t.localRotation() * Vec3::scale(p, t.localScale()) + t.localPosition();
  }
  return p;
}

Quat Transform::rotation() const {
  Quat q = localRotation_;
  // Each parent goes on the left, because its rotation acts after those below it.
  for (const Object* o = owner_.parent(); o; o = o->parent()) q = o->transform.localRotation() * q;
  return q;
}

// Multiplies the scales axis by axis and ignores the rotations between levels, so it cannot
// express the skew that a rotated child gets under an uneven scale.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Object* o = owner_.parent(); o; o = o->parent()) s = Vec3::scale(s, o->transform.localScale());
  return s;
}

void Transform::setPosition(Vec3 world) {
  if (Object* p = owner_.parent()) {
    // Local values are relative to the parent, so the world point is first taken into the parent's
    // space.
    setLocalPosition(p->transform.inverseTransformPoint(world));
  } else {
    setLocalPosition(world);
  }
}

void Transform::setRotation(Quat world) {
  if (Object* p = owner_.parent()) {
    // Solves parent * local = world for local. Normalizing keeps rounding errors from piling up
    // over repeated writes.
    setLocalRotation((p->transform.rotation().inverse() * world).normalized());
  } else {
    setLocalRotation(world.normalized());
  }
}

Vec3 Transform::transformPoint(Vec3 local) const {
  return rotation() * Vec3::scale(local, lossyScale()) + position();
}

// Undoes the steps of transformPoint() in reverse order: shift, rotation, scale.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
  Vec3 s = lossyScale();
  Vec3 local = rotation().inverse() * (world - position());
  // An axis scaled to nearly zero cannot be undone; dividing by 1 there keeps the result finite.
  auto safe = [](float v) { return std::abs(v) < 1e-9f ? 1.0f : v; };
  return {local.x / safe(s.x), local.y / safe(s.y), local.z / safe(s.z)};
}

// A target at this very position has no direction, and lookRotation() then gives the identity as
// the world rotation.
void Transform::lookAt(Vec3 worldTarget) { setRotation(Quat::lookRotation(worldTarget - position())); }

void Transform::setFollower(TransformFollower* follower, uint32_t tag) {
  // The counts record whether a transform is followed, not by whom, so swapping one follower for
  // another leaves them alone.
  if ((follower_ != nullptr) != (follower != nullptr)) countFollowed(follower ? 1 : -1);
  follower_ = follower;
  followerTag_ = tag;
  // Marks left from earlier in this period would cut short the walk that should reach it.
  startMovePeriod();
}

void Transform::countFollowed(int32_t delta) {
  // A delta of -1 becomes the largest uint32_t, and adding that wraps round to one less.
  for (Object* o = &owner_; o; o = o->parent()) o->transform.followedBelow_ += uint32_t(delta);
}

void Transform::markMoved() {
  // Marked before anyone is told, so a follower that writes to this transform during the call does
  // not start the walk again within the same period.
  movedIn_ = movePeriod_;
  if (follower_) follower_->followedObjectMoved(owner_, followerTag_);
  for (const auto& child : owner_.children()) child->transform.moved();
}

// ---- Object ------------------------------------------------------------------------------

Object::Object(std::string n) : name(std::move(n)) { handle_ = HandleTable::acquire(this); }

// Components go first, while the children still exist, and the handle is released only after both
// are gone.
Object::~Object() {
  components_.clear();
  children_.clear();
  HandleTable::release(handle_);
}

void Object::setActiveAbove(bool above) {
  // An unchanged flag means everything below is settled already, so the walk stops here.
  if (activeAbove_ == above) return;
  activeAbove_ = above;
  // An inactive object's children see it inactive either way.
  if (activeSelf_) settleChildrenActiveAbove();
}

void Object::settleChildrenActiveAbove() {
  const bool active = activeInHierarchy();
  for (auto& c : children_) c->setActiveAbove(active);
}

void Object::setActive(bool on) {
  if (activeSelf_ == on) return;
  // Switching an object under an inactive parent changes its own flag but not its effective state,
  // so the engine is not told. The children are settled before the call, so that it finds the
  // whole subtree up to date.
  bool was = activeInHierarchy();
  activeSelf_ = on;
  settleChildrenActiveAbove();
  bool now = activeInHierarchy();
  if (was != now && scene_ && scene_->live)
    if (Engine* e = Engine::currentOrNull()) e->onActivationChanged(*this, now);
}

void Object::setSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->setSceneRecursive(scene);
}

// The child must not be null and must already be out of its former owner. The engine is not told
// of any change in activity here; setParent() does that for itself.
Object& Object::adoptChild(std::unique_ptr<Object> child) {
  child->parent_ = this;
  child->setActiveAbove(activeInHierarchy());
  // The child's count includes itself and all below it, so one addition from here upwards covers
  // the whole subtree.
  if (uint32_t followed = child->transform.followedBelow_) transform.countFollowed(int32_t(followed));
  child->setSceneRecursive(scene_);
  children_.push_back(std::move(child));
  // Under a new parent it is somewhere else in the world.
  children_.back()->transform.moved();
  return *children_.back();
}

// The child keeps its old parent pointer, scene and active flag; the caller has to set them anew.
// Only the follower counts of the parents left behind are corrected here.
std::unique_ptr<Object> Object::takeChild(Object& child) {
  auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == &child; });
  if (it == children_.end()) return nullptr;
  std::unique_ptr<Object> taken = std::move(*it);
  children_.erase(it);
  if (uint32_t followed = child.transform.followedBelow_) transform.countFollowed(-int32_t(followed));
  return taken;
}

void Object::setParent(Object* newParent, bool keepWorldPose) {
  if (newParent == parent_) return;
  for (Object* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a loop
  // The world pose has to be read while the old parents are still linked.
  Vec3 pos = transform.position();
  Quat rot = transform.rotation();
  bool wasActive = activeInHierarchy();
  std::unique_ptr<Object> self;
  if (parent_) {
    self = parent_->takeChild(*this);
  } else if (scene_) {
    self = scene_->detachRoot(*this);
  }
  // Nothing was detached, for instance because the object has neither parent nor scene, so there
  // is no ownership to hand on.
  if (!self) return;
  parent_ = nullptr;
  Scene* scene = scene_;
  if (newParent) {
    newParent->adoptChild(std::move(self));
  } else if (scene) {
    scene->addRoot(std::move(self));
    // adoptChild() tells followers of the move itself, but addRoot() does not.
    transform.moved();
  }
  // Position and rotation are restored, but the local scale stays as it was, so the size in the
  // world can change with the new parents.
  if (keepWorldPose) {
    transform.setPosition(pos);
    transform.setRotation(rot);
  }
  // Compared across the whole move, so the engine hears at most one change from here, and none if
  // both places are equally active.
  bool nowActive = activeInHierarchy();
  if (wasActive != nowActive && scene_ && scene_->live)
    if (Engine* e = Engine::currentOrNull()) e->onActivationChanged(*this, nowActive);
}

// Returns the first match in sibling order; inactive children count, those awaiting destruction do
// not.
Object* Object::findChild(std::string_view n) const {
  for (const auto& c : children_)
    if (c->name == n && !c->pendingDestroy_) return c.get();
  return nullptr;
}

// Goes down one name at a time: "A/B" looks up A, then B below it. An empty path gives this object
// itself.
Object* Object::find(std::string_view rel) const {
  const Object* o = this;
  while (!rel.empty() && o) {
    size_t slash = rel.find('/');
    o = o->findChild(rel.substr(0, slash));
    // Must stop here: npos + 1 wraps to 0, so nothing would be removed and the same name would be
    // looked up again one level down.
    if (slash == std::string_view::npos) break;
    rel.remove_prefix(slash + 1);
  }
  return const_cast<Object*>(o);
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

std::string Object::path() const {
  std::string p;
  for (const Object* o = this; o; o = o->parent_) p = "/" + o->name + p;
  return p;
}

// Searches the siblings on each call. An object with neither parent nor scene gives 0, the same as
// a first sibling.
size_t Object::siblingIndex() const {
  if (parent_) {
    for (size_t i = 0; i < parent_->children_.size(); ++i)
      if (parent_->children_[i].get() == this) return i;
  } else if (scene_) {
    for (size_t i = 0; i < scene_->roots().size(); ++i)
      if (scene_->roots()[i].get() == this) return i;
  }
  return 0;
}

// Owner, type and handle are set before the engine is told, since its hooks may use them. The
// reference stays good when the list grows, because the list holds pointers.
Component& Object::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
  c->object_ = this;
  c->type_ = &type;
  c->handle_ = HandleTable::acquire(c.get());
  components_.push_back(std::move(c));
  Component& added = *components_.back();
  if (scene_ && scene_->live)
    if (Engine* e = Engine::currentOrNull()) e->onComponentEnabledChanged(added);
  return added;
}

Component& Object::addComponent(const TypeInfo& type) { return attach(type.create(), type); }

// The first match in order of attachment wins, subtypes included; disabled components are found
// too.
Component* Object::getComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && c->type_->isA(type)) return c.get();
  return nullptr;
}

// Searches depth first, this object before its children. Unless inactive ones are included, an
// inactive object hides its whole subtree.
Component* Object::getComponentInChildren(const TypeInfo& type, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (Component* c = getComponent(type)) return c;
  for (const auto& child : children_)
    if (Component* c = child->getComponentInChildren(type, includeInactive)) return c;
  return nullptr;
}

// ---- Component ---------------------------------------------------------------------------

Component::~Component() { HandleTable::release(handle_); }

void Component::onFixedUpdate() {}
void Component::onUpdate() {}
void Component::onLateUpdate() {}
void Component::onGui() {}

Transform& Component::transform() const { return object_->transform; }
// The type is null until attach() sets it.
std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : "Component"; }
Engine& Component::engine() const { return Engine::current(); }

// live_ makes this false until the component's on-enable has run, even if both switches are on.
bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy() && live_; }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Outside a live scene only the flag changes.
  if (object_ && object_->scene_ && object_->scene_->live)
    if (Engine* e = Engine::currentOrNull()) e->onComponentEnabledChanged(*this);
}

void Component::invoke(std::string_view method, double seconds) {
  engine().scheduler().invoke(*this, method, seconds, -1, engine().time());
}
void Component::invokeRepeating(std::string_view method, double seconds, double interval) {
  engine().scheduler().invoke(*this, method, seconds, interval, engine().time());
}
void Component::cancelInvoke(std::string_view method) { engine().scheduler().cancelInvoke(*this, method); }
void Component::cancelInvoke() { engine().scheduler().cancelInvoke(*this, ""); }
bool Component::isInvoking(std::string_view method) const {
  return Engine::current().scheduler().isInvoking(*this, method);
}

void Component::startSequence(Sequence sequence) {
  engine().scheduler().start(*this, std::move(sequence), engine().time());
}

// Returns false if the name is unknown, is not a sequence or has no form without arguments. The
// component must be attached, as the lookup goes through its type.
bool Component::startSequence(std::string_view method) {
  const OpInfo* op = type_->op(method);
  if (!op || !op->isSequence || !op->call0) return false;
  op->call0(*this);
  return true;
}

void Component::stopAllSequences() { engine().scheduler().stopAll(*this); }

namespace detail {
void startSequenceOn(Component& c, Sequence&& s) { c.startSequence(std::move(s)); }
}  // namespace detail

// ---- Scene -------------------------------------------------------------------------------

Scene::~Scene() { roots_.clear(); }

Object& Scene::addRoot(std::unique_ptr<Object> object) {
  object->parent_ = nullptr;
  // A root has nothing above it that could be inactive.
  object->setActiveAbove(true);
  object->setSceneRecursive(this);
  roots_.push_back(std::move(object));
  return *roots_.back();
}

// The object's scene pointer still names this scene afterwards; setParent() reads it to find where
// a new root belongs.
std::unique_ptr<Object> Scene::detachRoot(Object& object) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& r) { return r.get() == &object; });
  if (it == roots_.end()) return nullptr;
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

Object* Scene::findRoot(std::string_view n) const {
  for (const auto& r : roots_)
    if (r->name == n && !r->pendingDestroy()) return r.get();
  return nullptr;
}

// Only absolute paths are taken: "/Root/A/B" finds the root "Root", which then looks up "A/B"
// below itself.
Object* Scene::findByPath(std::string_view path) const {
  if (path.empty() || path[0] != '/') return nullptr;
  path.remove_prefix(1);
  size_t slash = path.find('/');
  Object* root = findRoot(path.substr(0, slash));
  if (!root || slash == std::string_view::npos) return root;
  return root->find(path.substr(slash + 1));
}

// Walks the trees on each call, as no running total is kept.
size_t Scene::objectCount() const {
  size_t n = 0;
  for (const auto& r : roots_) visitTree(*r, [&](Object&) { ++n; return true; });
  return n;
}

}  // namespace cd
