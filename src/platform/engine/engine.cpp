#include "platform/engine/engine.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/engine/random.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_info.h"
#include "platform/services/log.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"

namespace cd {

namespace {
Engine* g_current = nullptr;

// Resolves paths against whatever is loaded right now.
class LiveReader : public ValueReader {
 public:
  explicit LiveReader(Engine& e) : engine_(e) {}
  Object* findObject(std::string_view path) override { return engine_.findByPath(path); }
  AssetBase* findAsset(std::string_view kind, std::string_view name, std::string& error) override {
    return engine_.assets().find(kind, name, error);
  }

 private:
  Engine& engine_;
};
}  // namespace

Engine& Engine::current() {
  if (!g_current) throw std::logic_error("no engine is running");
  return *g_current;
}
Engine* Engine::currentOrNull() { return g_current; }

Engine::Engine(EngineOptions options)
    : clock_(options.clock ? options.clock : std::make_shared<SystemClock>()),
      random_(std::make_unique<Random>(options.seed)),
      assets_(options.assetRoot.empty() ? defaultAssetRoot() : options.assetRoot),
      store_(options.store ? std::move(options.store) : SettingsStore::openInMemory()),
      services_(std::make_unique<Services>()),
      liveReader_(std::make_unique<LiveReader>(*this)),
      survivors_(std::make_unique<Scene>("Survivors", -1)),
      active_(std::make_unique<Scene>("Untitled", -1)) {
  if (g_current) throw std::logic_error("only one engine runs at a time");
  g_current = this;
  TypeRegistry::resetClassState();
  survivors_->live = true;
  active_->live = true;
  lastClock_ = clock_->now();
  scenes_ = std::make_unique<SceneManager>(*this);
  for (const auto& f : engineSystemFactories()) {
    auto s = f.create(*this);
    if (!s) continue;
    // Named first: a call inside typeid would be evaluated there, which is easy to misread.
    const auto& system = *s;
    systemsByType_[std::type_index(typeid(system))] = s.get();
    systems_.push_back(std::move(s));
  }
}

Engine::~Engine() {
  // Tear down as a scene change would, so components see their on-disable and on-destroy.
  for (Scene* s : {active_.get(), survivors_.get()}) {
    while (!s->roots().empty()) destroyNow(*s->roots().front());
  }
  active_.reset();
  survivors_.reset();
  scheduler_.clear();
  systems_.clear();
  TypeRegistry::resetClassState();
  g_current = nullptr;
}

// ---- the frame ---------------------------------------------------------------------------

void Engine::frame() {
  inFrame_ = true;

  // 1. Clocks. Real time follows the clock; scaled time is real time times the time scale.
  double now = clock_->now();
  double realDt = std::max(0.0, now - lastClock_);
  lastClock_ = now;
  if (!clock_->manual()) realDt = std::min(realDt, time_.maximumDeltaTime);
  ++time_.frameCount;
  time_.realtimeSinceStartup = now;
  time_.unscaledDeltaTime = realDt;
  time_.unscaledTime += realDt;
  time_.deltaTime = realDt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.smoothDeltaTime = time_.frameCount <= 1 ? realDt : time_.smoothDeltaTime * 0.8 + realDt * 0.2;

  // 2. Input: touches and pointer events reach the widgets before anyone reads them.
  for (auto& s : systems_) s->onInput(*this);

  // 3. First activation of everything that became live since the last frame.
  runPendingStarts();

  // 4. Physics at a fixed step of scaled time; contacts are dispatched by the physics system
  //    after each step, from buffered pairs.
  runFixedSteps();

  // 5. Per-frame handlers.
  runUpdates();
  for (auto& s : systems_) s->onAfterUpdate(*this);

  // 6. Timed sequences whose wait is over, then due delayed calls.
  scheduler_.resumeDue(time_);
  scheduler_.runDueCalls(time_);

  // 7. Immediate-mode GUI.
  for (auto& s : systems_) s->onGui(*this);
  visit<&Component::onGui>(guis_);

  // 8. End of frame: the destroy queue, then a pending scene change.
  processDestroyQueue();
  for (auto& s : systems_) s->onEndFrame(*this);
  scenes_->endOfFrame();
  scheduler_.sweep();
  updates_.compact();
  lateUpdates_.compact();
  fixedUpdates_.compact();
  guis_.compact();
  inFrame_ = false;
}

void Engine::step(double dt) {
  if (auto* manual = dynamic_cast<ManualClock*>(clock_.get())) manual->advance(dt);
  frame();
}

void Engine::runFrames(int n, double dt) {
  for (int i = 0; i < n; ++i) step(dt);
}

size_t Engine::newSystemSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

EngineSystem* Engine::rememberSystem(size_t slot, const std::type_info& type) const {
  auto it = systemsByType_.find(std::type_index(type));
  if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1);
  systemSlots_[slot] = {it == systemsByType_.end() ? nullptr : it->second, true};
  return systemSlots_[slot].system;
}

void Engine::setTimeScale(float scale) { time_.timeScale = std::max(0.0f, scale); }

void Engine::runPendingStarts() {
  // Starts may make more objects live; they start in this same pass.
  while (!starts_.items.empty()) {
    std::vector<Component*> batch;
    batch.swap(starts_.items);
    for (Component* c : batch)
      if (c) c->startSlot_ = -1;
    starts_.holes = 0;
    for (Component* c : batch) {
      if (!c || c->started_ || !c->live_) continue;
      c->started_ = true;
      c->onStart();
    }
  }
}

void Engine::runFixedSteps() {
  fixedAccumulator_ += time_.deltaTime;
  // A long hitch does not make physics run away; it catches up at most a few steps.
  int steps = 0;
  while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && steps < 8) {
    fixedAccumulator_ -= time_.fixedDeltaTime;
    time_.fixedTime += time_.fixedDeltaTime;
    ++steps;
    visit<&Component::onFixedUpdate>(fixedUpdates_);
    for (auto& s : systems_) s->onFixedStep(*this, time_.fixedDeltaTime);
  }
  if (steps == 8) fixedAccumulator_ = 0;
}

void Engine::runUpdates() {
  visit<&Component::onUpdate>(updates_);
  visit<&Component::onLateUpdate>(lateUpdates_);
}

template <void (Component::*Hook)()>
void Engine::visit(const HookList& list) {
  // Only what was on the list when the pass began: a component made live or switched back on
  // during the pass joins at the end of the list and waits for the next pass, so that none is
  // called twice in one pass. One switched off or destroyed leaves a hole that is skipped.
  const size_t n = list.items.size();
  for (size_t i = 0; i < n; ++i)
    if (Component* c = list.items[i]; c && c->started_) (c->*Hook)();
}

// ---- hook lists --------------------------------------------------------------------------

void Engine::HookList::add(Component* c) {
  if (c->*slot >= 0) return;
  c->*slot = static_cast<int32_t>(items.size());
  items.push_back(c);
}
void Engine::HookList::remove(Component* c) {
  int32_t i = c->*slot;
  if (i < 0) return;
  items[static_cast<size_t>(i)] = nullptr;
  c->*slot = -1;
  ++holes;
}
void Engine::HookList::compact() {
  if (holes == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < items.size(); ++r) {
    if (!items[r]) continue;
    items[w] = items[r];
    items[w]->*slot = static_cast<int32_t>(w);
    ++w;
  }
  items.resize(w);
  holes = 0;
}

// ---- lifecycle ---------------------------------------------------------------------------

void Engine::createComponent(Component& c) {
  if (c.created_) return;
  c.created_ = true;
  c.onCreate();
}

void Engine::enableComponent(Component& c) {
  if (c.live_ || c.destroyed_) return;
  c.live_ = true;
  uint32_t hooks = c.type_->hooks;
  if (hooks & kHookUpdate) updates_.add(&c);
  if (hooks & kHookLateUpdate) lateUpdates_.add(&c);
  if (hooks & kHookFixedUpdate) fixedUpdates_.add(&c);
  if (hooks & kHookGui) guis_.add(&c);
  if (!c.started_) starts_.add(&c);
  liveComponents_.enabled(c);
  c.onEnable();
}

void Engine::disableComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  updates_.remove(&c);
  lateUpdates_.remove(&c);
  fixedUpdates_.remove(&c);
  guis_.remove(&c);
  starts_.remove(&c);
  liveComponents_.disabled(c);
  c.onDisable();
}

void Engine::onComponentEnabledChanged(Component& c) {
  if (!c.object_->activeInHierarchy()) return;
  createComponent(c);
  if (c.enabled_ && c.object_->activeInHierarchy()) {
    enableComponent(c);
  } else {
    disableComponent(c);
  }
}

void Engine::onActivationChanged(Object& root, bool nowActive) {
  if (nowActive) {
    awaken(root);
    return;
  }
  // Deactivation: on-disable for what was live, and the object's sequences stop.
  visitTree(root, [&](Object& o) {
    if (&o != &root && !o.activeSelf_) return false;
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.live_) disableComponent(c);
      scheduler_.stopAll(c);
    }
    return true;
  });
}

void Engine::awaken(Object& root) {
  if (!root.activeInHierarchy()) return;
  visitTree(root, [&](Object& o) {
    if (!o.activeInHierarchy()) return false;  // an inactive child, or one turned off meanwhile
    // Index loop: a component's on-create may add components to its own object.
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      if (c.destroyed_) continue;
      createComponent(c);
      if (c.enabled_ && o.activeInHierarchy()) enableComponent(c);
    }
    return true;
  });
}

Object& Engine::createObject(std::string name, Object* parent) {
  auto obj = std::make_unique<Object>(std::move(name));
  Object& o = parent ? parent->adoptChild(std::move(obj)) : active_->addRoot(std::move(obj));
  awaken(o);
  return o;
}

Component& Engine::addComponent(Object& object, const TypeInfo& type) { return object.addComponent(type); }

// ---- destruction -------------------------------------------------------------------------

void Engine::destroy(Object& object, double delaySeconds) {
  if (object.pendingDestroy_) return;
  if (delaySeconds <= 0) object.pendingDestroy_ = true;
  destroyQueue_.push_back({object.handle(), false, time_.time + std::max(0.0, delaySeconds)});
}

void Engine::destroy(Component& component) {
  if (component.destroyed_) return;
  destroyQueue_.push_back({component.handle(), true, time_.time});
}

void Engine::destroyImmediate(Object& object) { destroyNow(object); }

void Engine::processDestroyQueue() {
  if (destroyQueue_.empty()) return;
  // on-destroy handlers may destroy more; those wait for their own turn in this same pass.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    PendingDestroy d = destroyQueue_[i];
    if (time_.time + 1e-7 < d.due) continue;
    destroyQueue_[i].target = {};
    void* target = HandleTable::resolve(d.target);
    if (!target) continue;
    if (d.isComponent) {
      destroyComponentNow(*static_cast<Component*>(target));
    } else {
      destroyNow(*static_cast<Object*>(target));
    }
  }
  std::erase_if(destroyQueue_, [](const PendingDestroy& d) { return !d.target; });
}

void Engine::releaseTree(Object& o) {
  for (auto& c : o.components_) {
    if (c->live_) disableComponent(*c);
  }
  for (auto& ch : o.children_) releaseTree(*ch);
}

void Engine::destroyNow(Object& object) {
  object.pendingDestroy_ = true;
  // Everything below goes quiet first, then hears its on-destroy.
  releaseTree(object);
  visitTree(object, [&](Object& o) {
    o.pendingDestroy_ = true;
    for (auto& c : o.components_) {
      scheduler_.stopAll(*c);
      scheduler_.cancelInvoke(*c, "");
      if (c->created_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->onDestroy();
      }
      c->destroyed_ = true;
    }
    return true;
  });
  if (Object* p = object.parent_) {
    auto keep = p->takeChild(object);
  } else if (object.scene_) {
    auto keep = object.scene_->detachRoot(object);
  }
}

void Engine::destroyComponentNow(Component& c) {
  if (c.live_) disableComponent(c);
  scheduler_.stopAll(c);
  scheduler_.cancelInvoke(c, "");
  if (c.created_ && !c.destroyed_) {
    c.destroyed_ = true;
    c.onDestroy();
  }
  c.destroyed_ = true;
  auto& list = c.object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    auto keep = std::move(*it);
    list.erase(it);
  }
}

void Engine::makeSurvivor(Object& object) {
  Object& root = *object.root();
  if (root.scene_ == survivors_.get()) return;
  auto self = root.scene_ ? root.scene_->detachRoot(root) : nullptr;
  if (self) survivors_->addRoot(std::move(self));
}

void Engine::replaceActiveScene(std::unique_ptr<Scene> scene) {
  // The old scene goes as a whole: on-disable for everything, then on-destroy.
  std::unique_ptr<Scene> old = std::move(active_);
  for (auto& s : systems_) s->onSceneUnloaded(*this, *old);
  while (!old->roots().empty()) destroyNow(*old->roots().front());
  old.reset();
  scheduler_.sweep();
  active_ = std::move(scene);
  active_->live = true;
  // File order: every root in turn, parents before children. A root that moves to the survivors
  // in its own on-create (a single instance kept for the run) must not make us skip the next one.
  std::vector<Handle> roots;
  for (const auto& r : active_->roots()) roots.push_back(r->handle());
  for (Handle h : roots)
    if (auto* o = static_cast<Object*>(HandleTable::resolve(h))) awaken(*o);
}

// ---- copies ------------------------------------------------------------------------------

Object* Engine::instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Object* parent) {
  std::vector<std::string> errors;
  auto tree = buildObjectTree(assets_, prefab.file.string(), prefab.doc.root(), errors);
  if (!tree) {
    for (auto& e : errors) Log::error(e);
    return nullptr;
  }
  Object& o = parent ? parent->adoptChild(std::move(tree)) : active_->addRoot(std::move(tree));
  o.transform.setPosition(position);
  o.transform.setRotation(rotation);
  awaken(o);
  return &o;
}

Object* Engine::instantiate(const Object& templ, Vec3 position, Quat rotation, Object* parent) {
  JsonDoc doc = JsonDoc::fromJson(serializeTree(templ));
  std::vector<std::string> errors;
  auto tree = buildObjectTree(assets_, "copy of " + templ.path(), doc.root(), errors, true);
  if (!tree) {
    for (auto& e : errors) Log::error(e);
    return nullptr;
  }
  tree->name = templ.name + "(Clone)";
  Object& o = parent ? parent->adoptChild(std::move(tree)) : active_->addRoot(std::move(tree));
  o.transform.setPosition(position);
  o.transform.setRotation(rotation);
  awaken(o);
  return &o;
}

// ---- finding and messages ----------------------------------------------------------------

namespace {
template <class F>
Object* firstActive(Scene& a, Scene& b, F&& pred) {
  Object* found = nullptr;
  for (Scene* s : {&a, &b}) {
    for (const auto& r : s->roots()) {
      visitTree(*r, [&](Object& o) {
        if (found || !o.activeSelf() || o.pendingDestroy()) return false;
        if (pred(o)) found = &o;
        return !found;
      });
      if (found) return found;
    }
  }
  return nullptr;
}
}  // namespace

Object* Engine::findByName(std::string_view name) {
  return firstActive(*active_, *survivors_, [&](Object& o) { return o.name == name; });
}

Object* Engine::findWithTag(std::string_view tag) {
  return firstActive(*active_, *survivors_, [&](Object& o) { return o.tag == tag; });
}

std::vector<Object*> Engine::findAllWithTag(std::string_view tag) {
  std::vector<Object*> out;
  firstActive(*active_, *survivors_, [&](Object& o) {
    if (o.tag == tag) out.push_back(&o);
    return false;
  });
  return out;
}

Component* Engine::findObjectOfType(const TypeInfo& type) {
  Component* found = nullptr;
  firstActive(*active_, *survivors_, [&](Object& o) {
    for (auto& c : o.components())
      if (c->enabled() && !c->destroyed_ && c->type().isA(type)) {
        found = c.get();
        return true;
      }
    return false;
  });
  return found;
}

std::vector<Component*> Engine::findObjectsOfType(const TypeInfo& type) {
  std::vector<Component*> out;
  firstActive(*active_, *survivors_, [&](Object& o) {
    for (auto& c : o.components())
      if (c->enabled() && !c->destroyed_ && c->type().isA(type)) out.push_back(c.get());
    return false;
  });
  return out;
}

Object* Engine::findByPath(std::string_view path) {
  if (Object* o = active_->findByPath(path)) return o;
  return survivors_->findByPath(path);
}

int Engine::sendMessage(std::string_view objectName, std::string_view method) {
  Object* target = findByName(objectName);
  int receivers = 0;
  if (target) {
    // Handlers may add components; visit the ones present now.
    std::vector<Handle> comps;
    for (auto& c : target->components()) comps.push_back(c->handle());
    for (Handle h : comps) {
      auto* c = static_cast<Component*>(HandleTable::resolve(h));
      if (!c) continue;
      const OpInfo* op = c->type().op(method);
      if (!op || !op->call0) continue;
      ++receivers;
      op->call0(*c);
    }
  }
  if (receivers == 0)
    Log::error("message " + std::string(method) + " to \"" + std::string(objectName) + "\" has no receiver");
  return receivers;
}

ValueReader& Engine::liveReader() {
  liveReader_->errors.clear();
  liveReader_->context.clear();
  return *liveReader_;
}

size_t Engine::liveComponentCount() const {
  size_t n = 0;
  for (Scene* s : {survivors_.get(), active_.get()})
    for (const auto& r : s->roots())
      visitTree(*r, [&](Object& o) {
        for (auto& c : o.components()) n += c->live_ ? 1 : 0;
        return true;
      });
  return n;
}

}  // namespace cd
