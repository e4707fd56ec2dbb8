#pragma once
// Scene objects and the components attached to them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace cd {

class Engine;
class Scene;
class TypeInfo;
class Sequence;
class TransformFollower;
struct Collision;

class Transform {
 public:
  explicit Transform(Object& owner) : owner_(owner) {}

  // Every write goes through a setter, which counts the change: physics and navigation follow a
  // moved object (and everything under it) in their next step without being told.
  const Vec3& localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 local) {
    localPosition_ = local;
    changed();
  }
  const Quat& localRotation() const { return localRotation_; }
  void setLocalRotation(Quat local) {
    localRotation_ = local;
    changed();
  }
  const Vec3& localScale() const { return localScale_; }
  void setLocalScale(Vec3 local) {
    localScale_ = local;
    changed();
  }

  Vec3 position() const;
  void setPosition(Vec3 world);
  Quat rotation() const;
  void setRotation(Quat world);
  Vec3 lossyScale() const;
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

  Vec3 forward() const { return rotation() * Vec3::forward(); }
  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;
  void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
  void rotate(Vec3 eulerDeg) { setLocalRotation((localRotation_ * Quat::euler(eulerDeg)).normalized()); }
  void lookAt(Vec3 worldTarget);

  // Counts every change, so that physics and navigation can tell a moved object from a still one.
  uint64_t version() const { return version_; }

  // The one subsystem told when this object moves in the world (null: nobody), with a tag of its
  // own choosing. Setting it starts a new move period, so that the follower hears of the very
  // next move.
  void setFollower(TransformFollower* follower, uint32_t tag = 0);
  TransformFollower* follower() const { return follower_; }
  // A follower starts a new period when it has taken in the moves it was told of; from then on
  // the first write to a transform tells the followers of it and of everything under it again.
  static void startMovePeriod() { ++movePeriod_; }

 private:
  friend class Object;
  void changed() {
    ++version_;
    moved();
  }
  void moved() {
    if (movedIn_ != movePeriod_ && followedBelow_ != 0) markMoved();
  }
  // Marks this transform and its descendants as moved in this period and tells their followers.
  // A descendant marked already is skipped with everything under it: whatever marked it marked
  // them too, so an animated figure costs one walk of its tree per period, not one per joint.
  // Limbs with nobody following anything in them are not entered at all.
  void markMoved();
  // Adds to the count of followed transforms of this one and of every parent's.
  void countFollowed(int32_t delta);

  Object& owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_ = Vec3::one();
  uint64_t version_ = 0;
  TransformFollower* follower_ = nullptr;
  uint32_t followerTag_ = 0;
  uint64_t movedIn_ = 0;
  // Followed transforms in this one's subtree, itself included. Kept by setFollower and by the
  // object tree as subtrees come and go.
  uint32_t followedBelow_ = 0;
  // One clock for every engine in the process: a period started by anyone only makes the next
  // write walk its subtree again, it never keeps a follower from hearing of a move.
  static inline uint64_t movePeriod_ = 1;
};

// A component: a piece of behaviour or data on a scene object. Game components override the
// lifecycle hooks they need; the type registry notices which ones, so that the frame only
// visits components that have something to do.
class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Lifecycle hooks, in the order the engine calls them.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  // The per-frame hooks' empty defaults live in object.cpp on purpose. With an empty body in
  // sight, the compiler bets that each call in the frame's hook loops lands on it and guards every
  // call with a test; only components that override a hook are in its list, so the bet always
  // loses, and it made a frame of 10,000 components 2.5 times slower than a bare virtual loop.
  virtual void onFixedUpdate();
  virtual void onUpdate();
  virtual void onLateUpdate();
  virtual void onGui();
  virtual void onDisable() {}
  virtual void onDestroy() {}
  // Contacts, delivered after the physics step; the other side is given by its object.
  virtual void onTriggerEnter(Object& other) {}
  virtual void onTriggerExit(Object& other) {}
  virtual void onCollisionEnter(const Collision& collision) {}

  Object& object() const { return *object_; }
  Transform& transform() const;
  Handle handle() const { return handle_; }
  const TypeInfo& type() const { return *type_; }
  std::string_view typeName() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool created() const { return created_; }

  // Shortcuts into the running engine.
  Engine& engine() const;

  // Delayed calls by registered method name, on scaled time.
  void invoke(std::string_view method, double seconds);
  void invokeRepeating(std::string_view method, double seconds, double interval);
  void cancelInvoke(std::string_view method);
  void cancelInvoke();
  bool isInvoking(std::string_view method) const;

  // Timed sequences: run at once up to their first wait.
  void startSequence(Sequence sequence);
  bool startSequence(std::string_view method);  // a registered sequence operation by name
  void stopAllSequences();

  // Component lookup on this object and around it.
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* getComponentInParent() const;

 protected:
  Component() = default;

 private:
  friend class Object;
  friend class Engine;
  friend class World;
  friend class ComponentLists;
  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  Handle handle_;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // onEnable has run and onDisable has not
  bool destroyed_ = false;
  // Slots in the engine's per-hook lists, so that leaving them is O(1).
  int32_t updateSlot_ = -1, lateUpdateSlot_ = -1, fixedSlot_ = -1, guiSlot_ = -1, startSlot_ = -1;
};

class Object {
 public:
  explicit Object(std::string name = "Object");
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  std::string tag = "Untagged";
  Transform transform{*this};

  Handle handle() const { return handle_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeSelf_ && activeAbove_; }
  void setActive(bool on);

  Object* parent() const { return parent_; }
  // Moves this object under another parent (null: a root of its scene), keeping its world pose.
  void setParent(Object* parent, bool keepWorldPose = true);
  size_t childCount() const { return children_.size(); }
  Object* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  Object* findChild(std::string_view name) const;  // direct child by name
  Object* find(std::string_view relativePath) const;  // "A/B" below this object
  Object* root();
  std::string path() const;  // "/Root/Child"
  Scene* scene() const { return scene_; }
  size_t siblingIndex() const;

  template <class T, class... Args>
  T& addComponent(Args&&... args);
  Component& addComponent(const TypeInfo& type);
  template <class T>
  T* getComponent() const;
  Component* getComponent(const TypeInfo& type) const;
  template <class T>
  std::vector<T*> getComponents() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  Component* getComponentInChildren(const TypeInfo& type, bool includeInactive) const;
  template <class T>
  T* getComponentInParent() const;

  bool pendingDestroy() const { return pendingDestroy_; }

  // Adds a child at the end of the children (used by loaders; the child's lifecycle follows).
  Object& adoptChild(std::unique_ptr<Object> child);

 private:
  friend class Engine;
  friend class World;
  friend class Scene;
  friend class Component;
  Handle handle_;
  bool activeSelf_ = true;
  // Whether every parent is active: kept as objects are switched on and off and moved, so that
  // asking whether one is active in its hierarchy (every widget, part and handler, many times a
  // frame) does not walk up to its root.
  bool activeAbove_ = true;
  bool pendingDestroy_ = false;
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  void setSceneRecursive(Scene* scene);
  // Tells this object whether its parents are all active, and its children in turn.
  void setActiveAbove(bool above);
  void settleChildrenActiveAbove();
  // Takes a child out of the children (null if it is not one of them).
  std::unique_ptr<Object> takeChild(Object& child);
  Component& attach(std::unique_ptr<Component> c, const TypeInfo& type);
};

template <class T>
Ref<T>::Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}

}  // namespace cd

#include "platform/engine/object_inl.h"
