#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace cd {

namespace {

struct Moved {
  Vec2 offset{};
  float angle = 0;
};

void collect(Object& o, const UiRect& parent, GroupState state, bool canvasRoot, Vec2 screen, Moved moved, bool overGui,
             std::vector<UiDrawItem>& out) {
  if (!o.activeSelf() || o.pendingDestroy()) return;
  UiRect rect = parent;
  if (!canvasRoot) {
    if (auto* rt = o.getComponent<RectTransform>()) rect = rt->rectIn(parent);
    // The joystick's knob moves by its local position, a spinner turns about z (counter-clockwise
    // positive, as everywhere in the engine).
    moved.offset = moved.offset + Vec2{o.transform.localPosition().x, -o.transform.localPosition().y};
    moved.angle -= o.transform.localEulerAngles().z;
  }
  // A group applies to its own object as well as to everything below.
  for (CanvasGroup* g : o.getComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    state.alpha *= clamp01(g->alpha);
    state.interactable = state.interactable && g->interactable;
    state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
  }
  UiRect pixels = toScreenPixels(rect, screen);
  for (Graphic* g : o.getComponents<Graphic>())
    if (g->enabled())
      out.push_back({&o, g, pixels, state.alpha, state.interactable, state.blocksRaycasts, moved.offset, moved.angle, overGui});
  for (size_t i = 0; i < o.childCount(); ++i) collect(*o.child(i), rect, state, false, screen, moved, overGui, out);
}

// The topmost raycast target at a point in one canvas's tree, in the reverse of the draw order:
// later siblings before earlier ones, children before their parent, the last picture of an
// object first. Nothing under a group that stops blocking raycasts can be hit, so such a subtree
// is not entered.
Object* hitIn(Object& o, const UiRect& parent, bool canvasRoot, Vec2 screen, Vec2 point) {
  if (!o.activeSelf() || o.pendingDestroy()) return nullptr;
  for (CanvasGroup* g : o.getComponents<CanvasGroup>())
    if (g->enabled() && !g->blocksRaycasts) return nullptr;
  UiRect rect = parent;
  if (!canvasRoot)
    if (auto* rt = o.getComponent<RectTransform>()) rect = rt->rectIn(parent);
  for (size_t i = o.childCount(); i-- > 0;)
    if (Object* hit = hitIn(*o.child(i), rect, false, screen, point)) return hit;
  if (!toScreenPixels(rect, screen).contains(point)) return nullptr;
  for (Graphic* g : o.getComponents<Graphic>())
    if (g->enabled() && g->raycastTarget) return &o;
  return nullptr;
}

// The nearest object, from the hit widget upwards, with an enabled pointer handler.
Object* handlerOf(Object* hit) {
  for (Object* o = hit; o; o = o->parent())
    for (Component* c : o->getComponents<Component>())
      if (componentAs<PointerHandler>(c) && c->isActiveAndEnabled()) return o;
  return nullptr;
}

// Calls every handler of the object. Handlers may destroy or switch off each other, so each one
// is looked up again before its turn.
template <class F>
void dispatch(Object& target, F&& call) {
  std::vector<Ref<Component>> handlers;
  for (Component* c : target.getComponents<Component>())
    if (componentAs<PointerHandler>(c)) handlers.emplace_back(c);
  for (const auto& h : handlers) {
    Component* c = h.get();
    if (c && c->isActiveAndEnabled()) call(*componentAs<PointerHandler>(c));
  }
}

}  // namespace

UiSystem* UiSystem::current() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<UiSystem>() : nullptr;
}

void UiSystem::setScreenSize(int width, int height) {
  screen_ = {float(std::max(1, width)), float(std::max(1, height))};
}

// ---- draw order and hit tests --------------------------------------------------------------

namespace {
bool belowACanvas(const Object& o) {
  for (const Object* p = o.parent(); p; p = p->parent())
    if (p->getComponent<Canvas>()) return true;
  return false;
}
}  // namespace

std::vector<Canvas*> UiSystem::canvases() const {
  // From the engine's list of live canvases rather than a walk of every object: a press asks
  // for them twice, the bot's glances and the drawn frame once more.
  std::vector<Canvas*> canvases;
  for (Component* c : engine_.liveComponents(typeOf<Canvas>())) {
    const Object& o = c->object();
    if (o.getComponent<Canvas>() == c && reachedByFind(engine_, o) && !belowACanvas(o))
      canvases.push_back(static_cast<Canvas*>(c));
  }
  sortInSceneOrder(canvases, engine_.survivors(), engine_.activeScene());
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return canvases;
}

std::vector<UiDrawItem> UiSystem::drawList() const {
  std::vector<UiDrawItem> out;
  for (Canvas* c : canvases())
    collect(c->object(), canvasRect(screen_), GroupState{}, true, screen_, Moved{}, c->sortOrder >= Canvas::kOverGuiOrder,
            out);
  return out;
}

Object* UiSystem::widgetAt(float x, float y) const {
  bool overGui = false;
  return targetAt(x, y, overGui);
}

Object* UiSystem::targetAt(float x, float y, bool& overGui) const {
  // The draw list read from the top, without making it: presses and the bot's glances ask this
  // many times a frame, and the topmost canvases answer most of them.
  const std::vector<Canvas*> drawn = canvases();
  for (auto it = drawn.rbegin(); it != drawn.rend(); ++it)
    if (Object* hit = hitIn((*it)->object(), canvasRect(screen_), true, screen_, {x, y})) {
      overGui = (*it)->sortOrder >= Canvas::kOverGuiOrder;
      return hit;
    }
  return nullptr;
}

Object* UiSystem::handlerAt(float x, float y) const { return handlerOf(widgetAt(x, y)); }

// ---- pointer input -------------------------------------------------------------------------

Touch* UiSystem::touch(int id) {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
  return it == touches_.end() ? nullptr : &*it;
}

UiSystem::Press* UiSystem::press(int id) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == id; });
  return it == presses_.end() ? nullptr : &*it;
}

void UiSystem::onInput(Engine&) {
  // Lifted touches are seen for one frame; the others start the frame still.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // Handlers may queue more input (the driver's scripted taps); that waits for the next frame.
  std::vector<Queued> queue;
  queue.swap(queue_);
  // A pointer that came down and went up between two frames (a quick click, a light tap) is held
  // for this frame and let go on the next: hold controls such as FIRE only look at the frame's
  // state, and would never see a press that began and ended before it. What that pointer does
  // after its release waits with it, so its events keep their order.
  std::vector<int> downThisFrame;
  std::vector<Queued> later;
  auto listed = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  for (const Queued& q : queue) {
    bool waits = std::any_of(later.begin(), later.end(), [&](const Queued& l) { return l.id == q.id; });
    if (waits || (q.op == Op::Up && listed(downThisFrame, q.id))) {
      later.push_back(q);
      continue;
    }
    switch (q.op) {
      case Op::Down:
        downThisFrame.push_back(q.id);
        down(q.id, q.position);
        break;
      case Op::Move: move(q.id, q.position); break;
      case Op::Up: up(q.id, q.position); break;
    }
  }
  queue_.insert(queue_.begin(), later.begin(), later.end());
}

void UiSystem::down(int id, Vec2 p) {
  inputInUse_ = id == kMousePointer ? InputKind::MouseAndKeyboard : InputKind::Touch;
  // A pointer that goes down again without having been lifted (a lost event) lets go first.
  if (Press* old = press(id)) up(id, old->position);
  if (Touch* t = touch(id)) *t = Touch{id, p, {}, TouchPhase::Began};
  else touches_.push_back(Touch{id, p, {}, TouchPhase::Began});

  // An overlay over the spot (a full-screen advertisement) covers the immediate-mode buttons too.
  bool overGui = false;
  Object* hit = targetAt(p.x, p.y, overGui);
  if (int g = gui_.buttonAt(p); g >= 0 && !overGui) {
    presses_.push_back(Press{id, {}, g, gui_.items()[size_t(g)].text, p, p});
    return;
  }
  Object* target = handlerOf(hit);
  presses_.push_back(Press{id, target, -1, {}, p, p});
  if (target) dispatch(*target, [&](PointerHandler& h) { h.onPointerDown({id, p, {}, p}); });
}

void UiSystem::move(int id, Vec2 p) {
  if (Touch* t = touch(id); t && t->phase != TouchPhase::Ended) {
    t->deltaPosition = t->deltaPosition + (p - t->position);
    t->position = p;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  }
  Press* pr = press(id);
  if (!pr || pr->position == p) return;
  PointerEvent e{id, p, p - pr->position, pr->pressPosition};
  pr->position = p;
  if (Object* target = pr->target.get()) dispatch(*target, [&](PointerHandler& h) { h.onDrag(e); });
}

void UiSystem::up(int id, Vec2 p) {
  if (Touch* t = touch(id); t && t->phase != TouchPhase::Ended) {
    t->deltaPosition = t->deltaPosition + (p - t->position);
    t->position = p;
    t->phase = TouchPhase::Ended;
  }
  Press* found = press(id);
  if (!found) return;
  Press pr = *found;
  std::erase_if(presses_, [&](const Press& x) { return x.id == id; });

  if (pr.guiIndex >= 0) {
    int g = gui_.buttonAt(p);
    if (g == pr.guiIndex && gui_.items()[size_t(g)].text == pr.guiLabel) gui_.click(g);
    return;
  }
  Object* target = pr.target.get();
  if (!target) return;
  PointerEvent e{id, p, p - pr.position, pr.pressPosition};
  dispatch(*target, [&](PointerHandler& h) { h.onPointerUp(e); });
  // The release handlers may have moved things; the click asks again what is under the pointer.
  if (Object* still = pr.target.get(); still && handlerAt(p.x, p.y) == still)
    dispatch(*still, [&](PointerHandler& h) { h.onPointerClick(e); });
}

}  // namespace cd
