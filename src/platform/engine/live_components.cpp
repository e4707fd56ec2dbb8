/*
 * Lists enabled components under every type in their base chain that keeps a live list, and tells
 * whether a find reaches an object and where it stands in the tree.
 */
#include "platform/engine/live_components.h"

#include "platform/engine/engine.h"

namespace cd {

void LiveComponents::enabled(Component& c) {
  for (const TypeInfo* t = &c.type(); t; t = t->base())
    if (t->keepsLiveList) lists_[t].push_back(&c);
}

void LiveComponents::disabled(Component& c) {
  for (const TypeInfo* t = &c.type(); t; t = t->base()) {
    if (!t->keepsLiveList) continue;
    auto& list = lists_[t];
    // The last entry fills the gap, so order is not kept: removing A from A, B, C leaves C, B. An
    // unlisted component changes nothing.
    if (auto it = std::find(list.begin(), list.end(), &c); it != list.end()) {
      *it = list.back();
      list.pop_back();
    }
  }
}

const std::vector<Component*>& LiveComponents::of(const TypeInfo& type) const {
  static const std::vector<Component*> none;
  auto it = lists_.find(&type);
  return it == lists_.end() ? none : it->second;
}

bool reachedByFind(Engine& engine, const Object& object) {
  const Object* o = &object;
  for (; o->parent(); o = o->parent())
    if (!o->activeSelf() || o->pendingDestroy()) return false;
  if (!o->activeSelf() || o->pendingDestroy()) return false;
  return o->scene() == &engine.activeScene() || o->scene() == &engine.survivors();
}

// Root first after the reversal, so comparing places puts parents before children: sibling index 1
// under a root at 3 in first gives {0, 3, 1}.
std::vector<size_t> scenePlace(const Object& object, const Scene& first, const Scene& second) {
  std::vector<size_t> place;
  for (const Object* o = &object; o; o = o->parent()) place.push_back(o->siblingIndex());
  place.push_back(object.scene() == &first ? 0 : object.scene() == &second ? 1 : 2);
  std::reverse(place.begin(), place.end());
  return place;
}

}  // namespace cd
