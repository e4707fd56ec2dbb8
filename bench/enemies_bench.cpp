// Terrorists in the gameplay scene. Budgets: a frame with 32 alerted terrorists chasing and
// shooting under 0.5 ms; a level of 8 simulated headless at 1000 times real time or better.
// The crowd and ray benchmarks isolate the navigation and line-of-sight shares of the frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "bench_game.h"
#include "enemies/line_of_sight.h"
#include "enemies/terrorist_ai.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/fps_player.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/store/settings_store.h"
#include "progress/settings_keys.h"

namespace {

// The first level of the gameplay scene on open ground with some cover, the player made
// unkillable so that the fight goes on, and `count` terrorists round the player: every other one
// a follower, the rest running between waypoints round the player.
std::unique_ptr<cd::Engine> battle(int count, bool alerted) {
  auto engine = benchGame();
  if (!engine) return nullptr;
  engine->store().setInt(setting::kSelectedLevel, 0);
  std::string error;
  if (!engine->scenes().loadNow(3, error)) return nullptr;
  engine->system<cd::NavMesh>()->cache().setDirectory({});
  cd::Object* player = engine->findByName("FPS Player");
  if (!player) return nullptr;
  cd::Vec3 centre = player->transform.position();
  centre.y = 0;
  // Open ground as the levels have it: a terrain, gently rolling.
  auto& ground = engine->createObject("BenchGround");
  ground.transform.setPosition(centre + cd::Vec3{-60, 0, -60});
  auto& land = engine->addComponent<cd::TerrainCollider>(ground);
  land.width = land.length = 120;
  land.heights.assign(25, std::vector<float>(25, 0.0f));
  for (int z = 0; z < 25; ++z)
    for (int x = 0; x < 25; ++x) land.heights[size_t(z)][size_t(x)] = 0.3f * std::sin(float(x) * 0.7f) * std::cos(float(z) * 0.5f);
  land.navigationStatic = true;
  land.refresh();
  for (int i = 0; i < 6; ++i) {
    auto& wall = engine->createObject("BenchCover" + std::to_string(i));
    float a = float(i) * 1.05f;
    wall.transform.setPosition(centre + cd::Vec3{12 * std::cos(a), 1, 12 * std::sin(a)});
    auto& c = engine->addComponent<cd::BoxCollider>(wall);
    c.size = {3, 2, 0.6f};
    c.navigationStatic = true;
  }
  auto& route = engine->createObject("BenchRoute");
  for (int i = 0; i < 4; ++i) {
    auto& w = engine->createObject("W" + std::to_string(i), &route);
    w.transform.setPosition(centre + cd::Vec3{i % 2 ? 18.0f : -18.0f, 0, i / 2 ? 18.0f : -18.0f});
  }
  engine->system<cd::NavMesh>()->bake();
  const cd::Prefab* looks[] = {engine->assets().get<cd::Prefab>("Terrorist"), engine->assets().get<cd::Prefab>("TerroristUrban"),
                               engine->assets().get<cd::Prefab>("TerroristDesert"), engine->assets().get<cd::Prefab>("TerroristGuard")};
  for (int i = 0; i < count; ++i) {
    float a = 6.283f * float(i) / float(count);
    float r = 22.0f + float(i % 3) * 4.0f;
    cd::Object* t = engine->instantiate(*looks[i % 4], centre + cd::Vec3{r * std::cos(a), 0, r * std::sin(a)}, cd::Quat{});
    if (!t) return nullptr;
    auto* ai = t->getComponent<TerroristAI>();
    ai->_AlertBehave = i % 2 ? AlertBehave::FOLLOWER : AlertBehave::WAYPOINTS;
    ai->_StartBehave = StartBehave::WALKER;
    ai->wayPoints = &route;
    ai->canAlertOther = alerted;
  }
  auto* body = player->getComponent<cd::FpsPlayer>();
  body->hitPoints = body->maximumHitPoints = 1e12f;
  engine->runFrames(240, 1.0 / 60);  // the fight is under way
  return engine;
}

void BM_AlertedTerroristsFrame(benchmark::State& state) {
  auto engine = battle(int(state.range(0)), true);
  if (!engine) return state.SkipWithError("no battle");
  for (auto _ : state) engine->step(1.0 / 60);
  int shooting = 0, running = 0;
  for (TerroristAI* t : engine->findObjectsOfType<TerroristAI>()) {
    shooting += t->CanFire;
    running += t->StateID > 1.5f && !t->CanFire;
  }
  state.counters["shooting"] = shooting;
  state.counters["running"] = running;
}
BENCHMARK(BM_AlertedTerroristsFrame)->Arg(0)->Arg(32)->Unit(benchmark::kMicrosecond);

// The navigation share: the crowd's step for the same 32 agents, on its own.
void BM_AlertedTerroristsCrowdStep(benchmark::State& state) {
  auto engine = battle(32, true);
  if (!engine) return state.SkipWithError("no battle");
  auto* nav = engine->system<cd::NavMesh>();
  for (auto _ : state) nav->onFixedStep(*engine, 0.02);
}
BENCHMARK(BM_AlertedTerroristsCrowdStep)->Unit(benchmark::kMicrosecond);

// The line-of-sight share: one frame's rays of 32 gunmen, muzzle to player.
void BM_AlertedTerroristsRays(benchmark::State& state) {
  auto engine = battle(32, true);
  if (!engine) return state.SkipWithError("no battle");
  auto* physics = engine->system<cd::PhysicsWorld>();
  std::vector<cd::Vec3> muzzles;
  cd::Vec3 aim = engine->findByName("FPS Player")->transform.position() + cd::Vec3{0, 0.5f, 0};
  for (TerroristAI* t : engine->findObjectsOfType<TerroristAI>()) muzzles.push_back(t->muzzle->transform.position());
  for (auto _ : state)
    for (cd::Vec3 from : muzzles) benchmark::DoNotOptimize(lineOfSight(*physics, from, aim, 100));
}
BENCHMARK(BM_AlertedTerroristsRays)->Unit(benchmark::kMicrosecond);

// Headless play of a level of 8 at the driver's 60 frames a game second and at 10. The counter
// game_s_per_s is the real-time ratio: the game seconds the loop stepped through, divided by the
// CPU seconds it took (Google Benchmark's rate counters divide by CPU time, which is the wall
// time on an idle machine and the fairer figure on a crowded one); 1000 means 1000x real time,
// a frame at 60 frames a second in 16.7 us.
void BM_HeadlessLevelOfEight(benchmark::State& state) {
  auto engine = battle(8, false);
  if (!engine) return state.SkipWithError("no level");
  // Half of them are woken at once; the others patrol until something reaches them.
  int i = 0;
  for (TerroristAI* t : engine->findObjectsOfType<TerroristAI>())
    if (i++ % 2) t->setAlert();
  double dt = 1.0 / double(state.range(0));
  double simulated = 0;
  for (auto _ : state) {
    engine->step(dt);
    simulated += dt;
  }
  state.counters["game_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessLevelOfEight)->Arg(60)->Arg(10)->Unit(benchmark::kMicrosecond);

// The same for the shipped eighth level (its terrorists, counted in `terrorists`, in its own
// buildings and cover), the player standing at the start while the patrols walk and the alerted
// ones hunt him.
void BM_HeadlessShippedLevelEight(benchmark::State& state) {
  auto engine = benchGame();
  if (!engine) return state.SkipWithError("no engine");
  engine->store().setInt(setting::kSelectedLevel, 7);
  engine->store().setInt(setting::kTotalLevels, 10);
  std::string error;
  if (!engine->scenes().loadNow(3, error)) return state.SkipWithError(error.c_str());
  auto* body = engine->findByName("FPS Player")->getComponent<cd::FpsPlayer>();
  body->hitPoints = body->maximumHitPoints = 1e12f;
  int i = 0;
  for (TerroristAI* t : engine->findObjectsOfType<TerroristAI>())
    if (i++ % 2) t->setAlert();
  engine->runFrames(120, 1.0 / 60);
  double dt = 1.0 / double(state.range(0));
  double simulated = 0;
  for (auto _ : state) {
    engine->step(dt);
    simulated += dt;
  }
  state.counters["terrorists"] = i;
  state.counters["game_s_per_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessShippedLevelEight)->Arg(60)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace
