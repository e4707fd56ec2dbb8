#pragma once
// Shakes a live scene at random the ways a game does: switches components and objects on and
// off, moves objects under other parents, makes them survivors, destroys them at once or at the
// end of the frame, adds components and loads a new scene. A test that keeps a list or a cache of scene objects
// checks after every shake that it answers as a walk of the scenes would.
#include <functional>
#include <random>
#include <vector>

#include "platform/engine/engine.h"

namespace cdtest {

class SceneShaker {
 public:
  // `addComponent` puts one more component of the kind under test on an object.
  SceneShaker(cd::Engine& engine, uint32_t seed, std::function<void(cd::Object&)> addComponent)
      : engine_(engine), rng_(seed), add_(std::move(addComponent)) {}

  // Every object of both scenes, parents first (inactive ones too).
  std::vector<cd::Object*> objects() {
    std::vector<cd::Object*> all;
    engine_.forEachObject([&](cd::Object& o) { all.push_back(&o); });
    return all;
  }

  // A tree of `count` objects, each under a random earlier one or a root, each with a component.
  void grow(int count) {
    for (int i = 0; i < count; ++i) {
      auto all = objects();
      cd::Object* parent = all.empty() || pick(3) == 0 ? nullptr : all[pick(all.size())];
      cd::Object& o = engine_.createObject("O" + std::to_string(next_++), parent);
      add_(o);
    }
  }

  // One random change. Returns what it did, for the test's message.
  std::string shake() {
    auto all = objects();
    if (all.empty()) {
      grow(1);
      return "grow";
    }
    cd::Object& o = *all[pick(all.size())];
    switch (pick(11)) {
      case 0: {
        const auto& comps = o.components();
        if (comps.empty()) return "none";
        cd::Component& c = *comps[pick(comps.size())];
        c.setEnabled(!c.enabled());
        return "toggle component of " + o.name;
      }
      case 1:
        o.setActive(!o.activeSelf());
        return "toggle " + o.name;
      case 2: {
        cd::Object* p = all[pick(all.size())];
        o.setParent(p == &o ? nullptr : p);
        return "move " + o.name;
      }
      case 3:
        o.setParent(nullptr);
        return "root " + o.name;
      case 4:
        engine_.makeSurvivor(o);
        return "survivor " + o.name;
      case 5:
        engine_.destroy(o);  // pending until the end of the frame
        return "destroy " + o.name;
      case 6:
        engine_.frame();
        return "frame";
      case 7:
        add_(o);
        return "add to " + o.name;
      case 8:
        engine_.destroyImmediate(o);
        return "destroy now";
      case 9:
        if (pick(4) == 0) {
          engine_.replaceActiveScene(std::make_unique<cd::Scene>("Next", -1));
          return "new scene";
        }
        [[fallthrough]];
      default:
        grow(1);
        return "grow";
    }
  }

  size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

 private:
  cd::Engine& engine_;
  std::mt19937 rng_;
  std::function<void(cd::Object&)> add_;
  int next_ = 0;
};

}  // namespace cdtest
