// Physics against bare Bullet doing the same work, so that the cost of our layer shows up as the
// difference between neighbouring lines.
// Budget: ray casts against 300 static boxes at 200,000 a second or more, within 1.2x of bare
// Bullet; a step with 20 moving triggers under 0.1 ms.
#include <benchmark/benchmark.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"

namespace {

using namespace cd;

// Draws one field of boxes and one set of rays from fixed seeds and times them in the engine's
// PhysicsWorld and in a Bullet world assembled by hand. The engine side goes through scene JSON:
// boxObjects describes the boxes, and EngineScene builds them into a live scene whose world the
// timed loop queries. The trigger benchmark extends the same JSON with zones and movers and times
// fixed steps instead of rays. Both ray benchmarks report hit%, and a gap between the two figures
// would mean that they are not doing the same work.
constexpr int kBoxes = 300;
constexpr int kRays = 4096;
constexpr float kArena = 100.0f;

struct Box {
  Vec3 position, size;
};

// The generator is seeded afresh on each call, so both worlds receive identical boxes in the same
// order.
std::vector<Box> boxes() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> at(-kArena / 2, kArena / 2), size(0.5f, 4.0f);
  std::vector<Box> out;
  for (int i = 0; i < kBoxes; ++i) out.push_back({{at(rng), size(rng) / 2, at(rng)}, {size(rng), size(rng), size(rng)}});
  return out;
}

struct Ray {
  Vec3 origin, direction;
};

// Shots across the arena at head height, some of them downwards.
std::vector<Ray> rays() {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> at(-kArena / 2, kArena / 2), dir(-1, 1), down(-0.3f, 0.05f);
  std::vector<Ray> out;
  // With unit directions, the length of 100 used by both ray benchmarks is a true distance.
  for (int i = 0; i < kRays; ++i) out.push_back({{at(rng), 1.6f, at(rng)}, Vec3{dir(rng), down(rng), dir(rng)}.normalized()});
  return out;
}

struct EngineScene {
  std::unique_ptr<Engine> engine;
  explicit EngineScene(const Json& scene) {
    Log::setEcho(false);
    EngineOptions o;
    o.clock = std::make_shared<ManualClock>();
    engine = std::make_unique<Engine>(std::move(o));
    SceneBuilder b(engine->assets(), "bench.json", scene, "Bench", -1);
    b.finish();
    engine->replaceActiveScene(b.takeScene());
  }
  // Dereferences the lookup unchecked, so the engine must have a PhysicsWorld.
  PhysicsWorld& world() { return *engine->system<PhysicsWorld>(); }
};

Json boxObjects() {
  Json objects = Json::array();
  int i = 0;
  // A collider without a Rigidbody makes a static box. The extra braces around the component
  // matter: nlohmann reads a list of string-led pairs as an object, and the outer pair turns it
  // into an array of one.
  for (const Box& b : boxes())
    objects.push_back({{"name", "Box" + std::to_string(i++)},
                       {"position", {b.position.x, b.position.y, b.position.z}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {b.size.x, b.size.y, b.size.z}}}}}});
  return objects;
}

void BM_RaycastEngine(benchmark::State& state) {
  EngineScene s(Json{{"objects", boxObjects()}});
  auto shots = rays();
  s.world().sync();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    // Wraps round after the last ray: iteration 4096 fires ray 0 again.
    const Ray& r = shots[i++ % shots.size()];
    auto hit = s.world().raycast(r.origin, r.direction, 100.0f);
    hits += hit ? 1 : 0;
    benchmark::DoNotOptimize(hit);
  }
  // One ray is one item, so the rate reads as rays a second; the budget of 200,000 allows 5
  // microseconds each.
  state.SetItemsProcessed(state.iterations());
  state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastEngine);

// The same boxes and rays in a bare Bullet world, built the way ours is.
void BM_RaycastBareBullet(benchmark::State& state) {
  // The world keeps plain pointers to these four, so they are declared before it and outlive it.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  for (const Box& b : boxes()) {
    // Bullet takes half extents: a size of 4, 2, 1 becomes 2, 1, 0.5.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x / 2, b.size.y / 2, b.size.z / 2)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.position.x, b.position.y, b.position.z)));
    world.addCollisionObject(o.get(), 1, -1);
    objects.push_back(std::move(o));
  }
  world.updateAabbs();
  auto shots = rays();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    const Ray& r = shots[i++ % shots.size()];
    btVector3 from(r.origin.x, r.origin.y, r.origin.z);
    // Bullet wants an end point rather than a direction and a length.
    btVector3 to = from + btVector3(r.direction.x, r.direction.y, r.direction.z) * 100;
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // as ours does
    world.rayTest(from, to, cb);
    hits += cb.hasHit() ? 1 : 0;
    benchmark::DoNotOptimize(cb.m_hitPointWorld);
  }
  // The objects are declared after the world and so destroyed before it; without this the world's
  // destructor would follow dangling pointers.
  for (auto& o : objects) world.removeCollisionObject(o.get());
  state.SetItemsProcessed(state.iterations());
  state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations());
}
BENCHMARK(BM_RaycastBareBullet);

// Twenty trigger spheres on kinematic bodies circling through the box field and through a few
// trigger zones; one physics step, contacts and their delivery included.
void BM_MovingTriggersStep(benchmark::State& state) {
  Json objects = boxObjects();
  // Centres run from x = -40 to 32 in steps of 8, and each zone is 4 wide, so movers keep entering
  // and leaving.
  for (int z = 0; z < 10; ++z)
    objects.push_back({{"name", "Zone" + std::to_string(z)},
                       {"position", {-40 + 8 * z, 1, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {4, 2, 4}}, {"isTrigger", true}}}}});
  for (int t = 0; t < 20; ++t)
    objects.push_back({{"name", "Mover" + std::to_string(t)},
                       {"components",
                        {{{"type", "SphereCollider"}, {"radius", 0.6}, {"isTrigger", true}},
                         {{"type", "Rigidbody"}, {"isKinematic", true}}}}});
  EngineScene s(Json{{"objects", objects}});
  std::vector<Object*> movers;
  // Looked up once, before timing, so that the searches by name are not measured.
  for (int t = 0; t < 20; ++t) movers.push_back(s.engine->findByName("Mover" + std::to_string(t)));
  double time = 0;
  for (auto _ : state) {
    time += 0.02;
    for (size_t t = 0; t < movers.size(); ++t) {
      // Steps of 0.314 spread twenty movers over a full turn (20 x 0.314 = 6.28). Radii grow from
      // 10 to 38.5, inside the arena's half width of 50.
      float a = float(time * 0.3 + double(t) * 0.314), r = 10.0f + 1.5f * float(t);
      movers[t]->transform.setPosition({r * std::cos(a), 1, r * std::sin(a)});
    }
    // Stepping the world directly leaves the rest of the engine's frame out of the figure, though
    // the position updates above are in it.
    s.world().onFixedStep(*s.engine, 0.02);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MovingTriggersStep)->Unit(benchmark::kMicrosecond);

}  // namespace
