#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/render/render_components.h"
#include "support/scene_shaker.h"

using namespace cd;

namespace {

// The camera on screen as a walk of every object of the scenes finds it.
Camera* walkedActive(Engine& engine) {
  Camera* best = nullptr;
  for (Camera* c : engine.findObjectsOfType<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (!best || c->depth > best->depth) best = c;
  }
  return best;
}

}  // namespace

// The engine's list of live cameras must give the camera the walk gives, the first of equal depth
// in scene order included, however the scene changes around them.
TEST(ActiveCamera, TheListOfLiveCamerasAnswersAsAWalkOfTheScenesThroughEveryChange) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    EngineOptions o;
    o.clock = std::make_shared<ManualClock>();
    Engine engine(std::move(o));
    // Three depths only, so that ties are common.
    std::mt19937 rng(seed);
    cdtest::SceneShaker shaker(engine, seed, [&](Object& obj) { engine.addComponent<Camera>(obj).depth = float(rng() % 3); });
    shaker.grow(12);
    for (int step = 0; step < 300; ++step) {
      std::string did = shaker.shake();
      ASSERT_EQ(Camera::active(engine), walkedActive(engine)) << "seed " << seed << " step " << step << ": " << did;
    }
  }
}
