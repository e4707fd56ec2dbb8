// Navigation against bare Recast/DetourCrowd doing the same work.
// Budget: a crowd of 32 agents updates in 0.25 ms or less, within 1.2x of a bare dtCrowd with the
// same agents; an 80 x 80 m level with 40 boxes bakes in 60 ms or less.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/nav/nav_bake.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/services/log.h"

namespace {

using namespace cd;

constexpr int kAgents = 32;
// The side of the square yard in metres. The crates and the destinations draw their ranges from it
// too, while the agents' starting grid has fixed coordinates that assume a yard of about this
// size.
constexpr float kLevel = 80.0f;

// An 80 x 80 m yard with 40 crates and walls standing about.
Json level(bool withAgents) {
  Json objects = Json::array();
  // The box is 1 m thick and centred at -0.5, so its top lies at height 0, where the agents start
  // and the destinations are looked up.
  objects.push_back({{"name", "Ground"},
                     {"components",
                      {{{"type", "BoxCollider"}, {"size", {kLevel, 1, kLevel}}, {"center", {0, -0.5, 0}},
                        {"navigationStatic", true}}}}});
  // The fixed seed gives the same crates on each call, so every benchmark here works on the same
  // layout. Crate centres stay within 36 m of the middle (80 / 2 - 4).
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> at(-kLevel / 2 + 4, kLevel / 2 - 4), size(1.0f, 6.0f), turn(0, 90);
  for (int i = 0; i < 40; ++i)
    objects.push_back({{"name", "Crate" + std::to_string(i)},
                       {"position", {at(rng), 1, at(rng)}},
                       {"rotation", {0, turn(rng), 0}},
                       {"components",
                        {{{"type", "BoxCollider"}, {"size", {size(rng), 2, size(rng)}}, {"navigationStatic", true}}}}});
  // The agents come after the crates and draw no random numbers, so the crates are the same with
  // or without them. They stand in rows of eight, 2 m apart: agent 31 is at x = -30 + 2 * 7 = -16,
  // z = -30 + 2 * 3 = -24.
  if (withAgents)
    for (int i = 0; i < kAgents; ++i)
      objects.push_back({{"name", "Agent" + std::to_string(i)},
                         {"position", {-30 + 2 * (i % 8), 0, -30 + 2 * (i / 8)}},
                         {"components", {{{"type", "NavMeshAgent"}}}}});
  return Json{{"objects", objects}};
}

struct EngineScene {
  std::unique_ptr<Engine> engine;
  explicit EngineScene(const Json& scene) {
    Log::setEcho(false);
    // The cache is emptied first so that a navmesh kept by an earlier benchmark in this process is
    // not picked up again.
    NavMeshCache::clearMemory();
    EngineOptions o;
    o.clock = std::make_shared<ManualClock>();
    engine = std::make_unique<Engine>(std::move(o));
    engine->system<NavMesh>()->cache().setDirectory({});
    SceneBuilder b(engine->assets(), "bench.json", scene, "Bench", -1);
    b.finish();
    engine->replaceActiveScene(b.takeScene());
  }
  NavMesh& nav() { return *engine->system<NavMesh>(); }
};

// Places on the navmesh to walk to, the same for both crowds.
std::vector<Vec3> destinations(NavMesh& nav) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> at(-kLevel / 2 + 2, kLevel / 2 - 2);
  std::vector<Vec3> out;
  // A point with no navmesh within 1 m is thrown away and drawn again, so the loop ends only if
  // the scene's navmesh is already there. The seed and the mesh decide the list, which is why both
  // crowds get the same one.
  while (out.size() < 256)
    if (auto hit = nav.samplePosition({at(rng), 0, at(rng)}, 1.0f)) out.push_back(hit->position);
  return out;
}

void BM_CrowdEngine(benchmark::State& state) {
  EngineScene s(level(true));
  NavMesh& nav = s.nav();
  auto targets = destinations(nav);
  auto agents = s.engine->findObjectsOfType<NavMeshAgent>();
  // Runs on through the targets and wraps after 256: the first round takes 0 to 31, the first
  // agent to arrive gets 32.
  size_t next = 0;
  for (auto* a : agents) a->setDestination(targets[next++ % targets.size()]);
  nav.onFixedStep(*s.engine, 0.02);  // everyone joins the crowd
  int step = 0;
  for (auto _ : state) {
    nav.onFixedStep(*s.engine, 0.02);
    // Those that got there set off again, checked every half second as game code would.
    if (++step % 25 == 0) {
      // Choosing new targets is bookkeeping of the benchmark, so it is kept off the clock.
      state.PauseTiming();
      for (auto* a : agents)
        if (!a->pathPending() && a->remainingDistance() < 1.0f) a->setDestination(targets[next++ % targets.size()]);
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrowdEngine)->Unit(benchmark::kMicrosecond);

// The same navmesh, agents and destinations on a bare dtCrowd.
void BM_CrowdBareDetour(benchmark::State& state) {
  // No agents in the scene: only its navmesh and query are wanted here.
  EngineScene s(level(false));
  NavMesh& nav = s.nav();
  auto targets = destinations(nav);
  // Declared after the scene, so it is freed before the engine whose navmesh it points to.
  std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd(dtAllocCrowd(), dtFreeCrowd);
  crowd->init(128, 2.0f, nav.mesh());
  dtNavMeshQuery* query = nav.query();
  const float extents[3] = {2, 4, 2};
  dtQueryFilter filter;
  std::vector<int> ids;
  size_t next = 0;
  // Detour wants a polygon along with the point, so the target is first snapped to the nearest
  // one. The targets already come from the navmesh, so one is close by.
  auto moveTo = [&](int id, Vec3 target) {
    dtPolyRef ref;
    float p[3];
    query->findNearestPoly(&target.x, extents, &filter, &ref, p);
    crowd->requestMoveTarget(id, ref, p);
  };
  for (int i = 0; i < kAgents; ++i) {
    dtCrowdAgentParams p{};
    p.radius = 0.4f;
    p.height = 1.8f;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    // With a radius of 0.4 this looks 4.8 m around for neighbours, and the next line gives 12 m
    // for path shortcuts.
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Takes effect only with the separation flag above.
    p.separationWeight = 2;
    // The same grid as the agents in level(), so both crowds start alike.
    Vec3 at{-30.0f + 2 * float(i % 8), 0, -30.0f + 2 * float(i / 8)};
    dtPolyRef ref;
    float snapped[3];
    query->findNearestPoly(&at.x, extents, &filter, &ref, snapped);
    ids.push_back(crowd->addAgent(snapped, &p));
    moveTo(ids.back(), targets[next++ % targets.size()]);
  }
  // The first update stays outside the timing, as in the engine's benchmark.
  crowd->update(0.02f, nullptr);
  int step = 0;
  for (auto _ : state) {
    crowd->update(0.02f, nullptr);
    if (++step % 25 == 0) {
      state.PauseTiming();
      for (int id : ids) {
        const dtCrowdAgent* a = crowd->getAgent(id);
        // Flat distance, squared to spare the root: 0.6 and 0.7 m off give 0.85, which counts as
        // arrived.
        float dx = a->npos[0] - a->targetPos[0], dz = a->npos[2] - a->targetPos[2];
        if (dx * dx + dz * dz < 1.0f) moveTo(id, targets[next++ % targets.size()]);
      }
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrowdBareDetour)->Unit(benchmark::kMicrosecond);

// Collecting the level's triangles and baking them, with no cache to help.
void BM_BakeLevel(benchmark::State& state) {
  EngineScene s(level(false));
  NavBakeSettings settings;
  size_t bytes = 0;
  for (auto _ : state) {
    TriangleSoup soup = collectNavGeometry(*s.engine);
    NavMeshData data = bakeNavMesh(soup, settings);
    bytes = data.size();
    benchmark::DoNotOptimize(data.data());
  }
  state.counters["navmesh KiB"] = double(bytes) / 1024.0;
}
BENCHMARK(BM_BakeLevel)->Unit(benchmark::kMillisecond);

// The same bake as the bare Recast pipeline sees it: triangles already collected.
void BM_BakeLevelTrianglesOnly(benchmark::State& state) {
  EngineScene s(level(false));
  // Collected once before the loop, so the gap to the benchmark above is the cost of collecting
  // the triangles.
  TriangleSoup soup = collectNavGeometry(*s.engine);
  NavBakeSettings settings;
  for (auto _ : state) benchmark::DoNotOptimize(bakeNavMesh(soup, settings));
}
BENCHMARK(BM_BakeLevelTrianglesOnly)->Unit(benchmark::kMillisecond);

}  // namespace
