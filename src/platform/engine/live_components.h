#pragma once
// The live components of the few types that are looked for many times a frame (the camera on
// screen, the canvases to draw and to hit): the engine keeps a list of them as it enables and
// disables components, so that finding them does not walk every object of the scenes.
#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/engine/object.h"

namespace cd {

class Engine;
class Scene;

class LiveComponents {
 public:
  // Called by the engine before a component's on-enable and before its on-disable.
  void enabled(Component& c);
  void disabled(Component& c);
  // The live components of a type that keeps a list of them (and of its subtypes), in no set
  // order; empty for a type that keeps none.
  const std::vector<Component*>& of(const TypeInfo& type) const;

 private:
  std::unordered_map<const TypeInfo*, std::vector<Component*>> lists_;
};

// Whether the engine's walk for active objects (findObjectsOfType and the like) reaches the
// object: it and every parent active and pending no destruction, in the loaded scene or the
// survivors.
bool reachedByFind(Engine& engine, const Object& object);

// Where an object stands in a walk of two scenes, every object of `first` before any of
// `second`, parents before children, siblings in order: compared as lists, a smaller place comes
// first in the walk.
std::vector<size_t> scenePlace(const Object& object, const Scene& first, const Scene& second);

// Puts components into the order in which a walk of the two scenes meets them: by their
// objects' places, then in the order of each object's components.
template <class C>
void sortInSceneOrder(std::vector<C*>& components, const Scene& first, const Scene& second) {
  if (components.size() < 2) return;
  struct Placed {
    std::vector<size_t> place;
    size_t index;  // among its object's components
    C* component;
  };
  std::vector<Placed> placed;
  placed.reserve(components.size());
  for (C* c : components) {
    const auto& onObject = c->object().components();
    auto at = std::find_if(onObject.begin(), onObject.end(), [c](const auto& p) { return p.get() == c; });
    placed.push_back({scenePlace(c->object(), first, second), size_t(at - onObject.begin()), c});
  }
  std::sort(placed.begin(), placed.end(),
            [](const Placed& a, const Placed& b) { return a.place != b.place ? a.place < b.place : a.index < b.index; });
  for (size_t i = 0; i < placed.size(); ++i) components[i] = placed[i].component;
}

}  // namespace cd
