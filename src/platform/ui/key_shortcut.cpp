#include "platform/ui/key_shortcut.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/ui_system.h"

namespace cd {

namespace {

bool sameKey(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

template <class F>
void eachHandler(Object& o, F f) {
  for (Component* c : o.getComponents<Component>())
    if (auto* h = componentAs<PointerHandler>(c); h && c->isActiveAndEnabled()) f(*h);
}

PointerEvent eventAt(const UiSystem& ui, const Object& o) {
  UiRect r = ui.screenRect(o);
  Vec2 middle{r.x + r.width / 2, r.y + r.height / 2};
  return {KeyShortcuts::kPointerId, middle, {}, middle};
}

}  // namespace

void KeyShortcut::reflect(TypeBuilder<KeyShortcut>& t) { t.field("key", &KeyShortcut::key); }

Object* KeyShortcuts::targetOf(const std::string& key) const {
  UiSystem* ui = engine_.system<UiSystem>();
  if (!ui || key.empty()) return nullptr;
  std::vector<Object*> reachable;
  for (KeyShortcut* s : engine_.findObjectsOfType<KeyShortcut>()) {
    if (!s->isActiveAndEnabled() || !sameKey(s->key, key)) continue;
    Object& o = s->object();
    PointerEvent e = eventAt(*ui, o);
    if (ui->handlerAt(e.position.x, e.position.y) == &o) reachable.push_back(&o);
  }
  if (reachable.size() <= 1) return reachable.empty() ? nullptr : reachable.front();
  // Later in the draw list is higher on the screen.
  Object* top = reachable.front();
  for (const UiDrawItem& item : ui->drawList())
    for (Object* o = item.object; o; o = o->parent())
      if (std::find(reachable.begin(), reachable.end(), o) != reachable.end()) {
        top = o;
        break;
      }
  return top;
}

bool KeyShortcuts::held(const std::string& key) const {
  return std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return sameKey(h.key, key); });
}

void KeyShortcuts::onInput(Engine&) {
  std::vector<Queued> queue;
  queue.swap(queue_);
  // A key tapped between two frames came down and up in one go: the press shows for this frame
  // and the release waits for the next, so that a quick tap on a slow frame still fires, throws
  // or jumps (hold controls only look at the frame's state), as a finger's tap of a frame would.
  std::vector<std::string> pressedNow;
  std::vector<Queued> later;
  auto pressedThisFrame = [&](const std::string& key) {
    return std::any_of(pressedNow.begin(), pressedNow.end(), [&](const std::string& k) { return sameKey(k, key); });
  };
  for (const Queued& q : queue) {
    bool waits = std::any_of(later.begin(), later.end(), [&](const Queued& l) { return sameKey(l.key, q.key); });
    if (waits || (!q.down && pressedThisFrame(q.key))) {
      later.push_back(q);
    } else if (q.down) {
      if (!held(q.key)) pressedNow.push_back(q.key);
      down(q.key);
    } else {
      up(q.key);
    }
  }
  queue_.insert(queue_.begin(), later.begin(), later.end());
}

void KeyShortcuts::down(const std::string& key) {
  // A key that is still down (auto-repeat, or a press we never saw lifted) presses nothing new.
  if (held(key)) return;
  if (auto* ui = engine_.system<UiSystem>()) ui->setInputInUse(InputKind::MouseAndKeyboard);
  Object* target = targetOf(key);
  held_.push_back({key, Ref<Object>(target)});
  if (!target) return;
  PointerEvent e = eventAt(*engine_.system<UiSystem>(), *target);
  eachHandler(*target, [&](PointerHandler& h) { h.onPointerDown(e); });
}

void KeyShortcuts::up(const std::string& key) {
  auto it = std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return sameKey(h.key, key); });
  if (it == held_.end()) return;
  Ref<Object> target = it->target;
  held_.erase(it);
  // The control may have gone (a pause press that changed the menu) or been switched off.
  Object* o = target.get();
  UiSystem* ui = engine_.system<UiSystem>();
  if (!o || !ui || !o->activeInHierarchy()) return;
  PointerEvent e = eventAt(*ui, *o);
  eachHandler(*o, [&](PointerHandler& h) { h.onPointerUp(e); });
  eachHandler(*o, [&](PointerHandler& h) { h.onPointerClick(e); });
}

}  // namespace cd
