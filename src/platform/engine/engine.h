#pragma once
// The engine: the loaded scene and the survivors, time, the frame, scheduling, finding and
// messages. One engine runs at a time; game code reaches it through Engine::current().
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/assets.h"
#include "platform/engine/engine_system.h"
#include "platform/engine/live_components.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/time.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"

namespace cd {

class Random;
class SettingsStore;
class Services;
class SceneManager;
class ValueReader;

struct EngineOptions {
  std::shared_ptr<Clock> clock;           // default: the system clock
  uint64_t seed = 1;
  std::filesystem::path assetRoot;        // default: defaultAssetRoot()
  std::unique_ptr<SettingsStore> store;   // default: an in-memory store
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& current();
  static Engine* currentOrNull();

  // ---- the frame ----
  void frame();
  // For the manual clock: advance it by dt of real time, then run one frame.
  void step(double dt);
  void runFrames(int n, double dt);

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void setTimeScale(float scale);
  Clock& clock() { return *clock_; }
  Random& random() { return *random_; }
  Scheduler& scheduler() { return scheduler_; }
  AssetDB& assets() { return assets_; }
  SettingsStore& store() { return *store_; }
  Services& services() { return *services_; }
  SceneManager& scenes() { return *scenes_; }

  // The engine's system of type T, or null when this build has none. Asked many times a frame
  // (the physics for every ray, the pointer routing for every prompt that follows the input in
  // use), so the answer is kept by a small number each system type draws on first use: an index
  // in place of hashing the type's name on every call.
  template <class T>
  T* system() const {
    const size_t slot = systemSlot<T>();
    if (slot < systemSlots_.size() && systemSlots_[slot].known) return static_cast<T*>(systemSlots_[slot].system);
    return static_cast<T*>(rememberSystem(slot, typeid(T)));
  }

  // ---- objects ----
  Scene& activeScene() { return *active_; }
  Scene& survivors() { return *survivors_; }
  // A new object, live at once, as a root of the active scene or under parent.
  Object& createObject(std::string name, Object* parent = nullptr);
  // Adds a component to a live object: on-create and on-enable run at once.
  Component& addComponent(Object& object, const TypeInfo& type);
  template <class T>
  T& addComponent(Object& object) {
    return static_cast<T&>(addComponent(object, typeOf<T>()));
  }
  void destroy(Object& object, double delaySeconds = 0);
  void destroy(Component& component);
  void destroyImmediate(Object& object);
  // Moves the object's root, and everything under it, to the survivors: the objects that survive
  // scene changes. Calling it again changes nothing.
  void makeSurvivor(Object& object);
  // Copies a prefab or a live template; references inside the copy point into the copy.
  Object* instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Object* parent = nullptr);
  Object* instantiate(const Object& templ, Vec3 position, Quat rotation, Object* parent = nullptr);

  // ---- finding (active objects of the loaded scene and the survivors) ----
  Object* findByName(std::string_view name);
  Object* findWithTag(std::string_view tag);
  std::vector<Object*> findAllWithTag(std::string_view tag);
  Component* findObjectOfType(const TypeInfo& type);
  std::vector<Component*> findObjectsOfType(const TypeInfo& type);
  template <class T>
  T* findObjectOfType() {
    return static_cast<T*>(findObjectOfType(typeOf<T>()));
  }
  template <class T>
  std::vector<T*> findObjectsOfType() {
    std::vector<T*> out;
    for (Component* c : findObjectsOfType(typeOf<T>())) out.push_back(static_cast<T*>(c));
    return out;
  }
  // The live components of a type that keeps a list of them (TypeBuilder::keepLiveList), in no
  // set order; reachedByFind and sortInSceneOrder give what a walk of the scenes would find.
  const std::vector<Component*>& liveComponents(const TypeInfo& type) const { return liveComponents_.of(type); }
  // "/A/B" in the loaded scene, then in the survivors; inactive objects too.
  Object* findByPath(std::string_view path);
  // Every object, active or not, parents first.
  template <class F>
  void forEachObject(F&& f) {
    for (Scene* s : {survivors_.get(), active_.get()})
      for (const auto& r : s->roots()) visitTree(*r, [&](Object& o) { f(o); return true; });
  }

  // ---- named messages ----
  // Calls the named zero-argument method on every component of the first active object with that
  // exact name. Returns the number of receivers; none is logged as an error.
  int sendMessage(std::string_view objectName, std::string_view method);

  // Resolves paths and assets against the live scenes (driver, widget bindings).
  ValueReader& liveReader();

  // ---- lifecycle plumbing used by objects, loaders and the scene manager ----
  void onActivationChanged(Object& object, bool nowActive);
  void onComponentEnabledChanged(Component& component);
  // Makes a built subtree live: on-create and on-enable, in file order, for its active objects.
  void awaken(Object& root);
  // Replaces the loaded scene with a built one (end of frame, by the scene manager).
  void replaceActiveScene(std::unique_ptr<Scene> scene);
  size_t liveComponentCount() const;

 private:
  struct HookList {
    std::vector<Component*> items;
    int32_t Component::*slot;
    size_t holes = 0;
    void add(Component* c);
    void remove(Component* c);
    void compact();
  };
  // Systems are all made in the constructor and live as long as the engine, so a remembered
  // answer never goes stale.
  struct SystemSlot {
    EngineSystem* system = nullptr;
    bool known = false;
  };
  static size_t newSystemSlot();
  template <class T>
  static size_t systemSlot() {
    static const size_t slot = newSystemSlot();
    return slot;
  }
  EngineSystem* rememberSystem(size_t slot, const std::type_info& type) const;

  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void createComponent(Component& c);
  void runPendingStarts();
  void runFixedSteps();
  void runUpdates();
  template <void (Component::*Hook)()>
  void visit(const HookList& list);
  void processDestroyQueue();
  void destroyNow(Object& object);
  void destroyComponentNow(Component& c);
  void releaseTree(Object& object);

  std::shared_ptr<Clock> clock_;
  Time time_;
  double lastClock_ = 0;
  double fixedAccumulator_ = 0;
  std::unique_ptr<Random> random_;  // behind a pointer: few sources need <random>
  AssetDB assets_;
  Scheduler scheduler_;
  std::unique_ptr<SettingsStore> store_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<ValueReader> liveReader_;
  std::unique_ptr<Scene> survivors_;
  std::unique_ptr<Scene> active_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
  mutable std::vector<SystemSlot> systemSlots_;  // by slot number; filled as systems are asked for

  HookList updates_{{}, &Component::updateSlot_};
  HookList lateUpdates_{{}, &Component::lateUpdateSlot_};
  HookList fixedUpdates_{{}, &Component::fixedSlot_};
  HookList guis_{{}, &Component::guiSlot_};
  HookList starts_{{}, &Component::startSlot_};
  LiveComponents liveComponents_;

  struct PendingDestroy {
    Handle target;
    bool isComponent;
    double due;
  };
  std::vector<PendingDestroy> destroyQueue_;
  bool inFrame_ = false;
};

}  // namespace cd
