// A level: how long the gameplay scene takes to load after its loading screen, and what a frame
// costs with the referee, the controller, the panels, the control bridge and the weapon display
// all live. Budgets: the load under 30 ms, a frame under 20 µs.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "enemies/terrorist_ai.h"
#include "platform/engine/scene_manager.h"
#include "platform/store/settings_store.h"
#include "progress/settings_keys.h"

uint64_t benchAllocationCount();  // engine_bench.cpp

namespace {

std::unique_ptr<cd::Engine> levelEngine() {
  auto engine = benchGame();
  if (engine) engine->store().setInt(setting::kSelectedLevel, 2);
  return engine;
}

void BM_GameplayLoad(benchmark::State& state) {
  auto engine = levelEngine();
  if (!engine) return state.SkipWithError("no engine");
  std::string error;
  for (auto _ : state)
    if (!engine->scenes().loadNow(3, error)) return state.SkipWithError(error.c_str());
}
BENCHMARK(BM_GameplayLoad)->Unit(benchmark::kMillisecond);

void BM_GameplayFrame(benchmark::State& state) {
  auto engine = levelEngine();
  if (!engine) return state.SkipWithError("no engine");
  std::string error;
  if (!engine->scenes().loadNow(3, error)) return state.SkipWithError(error.c_str());
  engine->runFrames(240, 1.0 / 60);  // past the weapon grants and the objective panel's opening
  for (auto _ : state) engine->step(1.0 / 60);
  state.counters["live_components"] = static_cast<double>(engine->liveComponentCount());
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

// The frame itself: the shipped first level with its terrorists taken out, the player standing at
// the start. What is left is the engine, the player's kit, the controllers, the HUD and the
// level's scenery; it is the floor under every level's frame, so it must stay a small part of the
// 16.7 us a frame that headless play at 1000 times real time allows. `allocations` counts the
// heap allocations of a frame, which should be none.
void BM_EmptyLevelFrame(benchmark::State& state) {
  auto engine = benchGame();
  if (!engine) return state.SkipWithError("no engine");
  engine->store().setInt(setting::kSelectedLevel, 0);
  std::string error;
  if (!engine->scenes().loadNow(3, error)) return state.SkipWithError(error.c_str());
  for (TerroristAI* t : engine->findObjectsOfType<TerroristAI>()) engine->destroy(t->object());
  engine->runFrames(240, 1.0 / 60);  // past the drop, the weapon grants and the objective panel
  uint64_t before = benchAllocationCount();
  for (auto _ : state) engine->step(1.0 / 60);
  state.counters["allocations"] = benchmark::Counter(double(benchAllocationCount() - before), benchmark::Counter::kAvgIterations);
  state.counters["live_components"] = static_cast<double>(engine->liveComponentCount());
}
BENCHMARK(BM_EmptyLevelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
