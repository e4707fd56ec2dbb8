#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"
#include "support/scene_shaker.h"

using namespace cd;

namespace {

// The canvases as a walk of every object finds them: the first canvas met on the way down from
// each root, the survivors' roots first, then by sort order.
std::vector<Canvas*> walkedCanvases(Engine& engine) {
  std::vector<Canvas*> canvases;
  for (Scene* s : {&engine.survivors(), &engine.activeScene()})
    for (const auto& root : s->roots())
      visitTree(*root, [&](Object& o) {
        if (!o.activeSelf() || o.pendingDestroy()) return false;
        Canvas* c = o.getComponent<Canvas>();
        if (!c) return true;
        if (c->enabled()) canvases.push_back(c);
        return false;
      });
  std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
  return canvases;
}

}  // namespace

// Canvases inside canvases, switched off, moved, destroyed, several on one object and on ties
// of sort order: the engine's list of live canvases must give the draw order the walk gives.
TEST(CanvasList, TheListOfLiveCanvasesGivesTheDrawOrderOfAWalkThroughEveryChange) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    EngineOptions o;
    o.clock = std::make_shared<ManualClock>();
    Engine engine(std::move(o));
    UiSystem& ui = *engine.system<UiSystem>();
    std::mt19937 rng(seed);
    cdtest::SceneShaker shaker(engine, seed, [&](Object& obj) {
      // Not every object is a canvas: plain objects between them matter as much.
      if (rng() % 2) engine.addComponent<Canvas>(obj).sortOrder = int(rng() % 2);
    });
    shaker.grow(14);
    for (int step = 0; step < 300; ++step) {
      std::string did = shaker.shake();
      ASSERT_EQ(ui.canvases(), walkedCanvases(engine)) << "seed " << seed << " step " << step << ": " << did;
    }
  }
}
