// A level: how long the gameplay scene takes to load after its loading screen, and what a frame
// costs with the referee, the controller, the panels, the control bridge and the weapon display
// all live. Budgets: the load under 30 ms, a frame under 20 µs.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "platform/engine/scene_manager.h"
#include "platform/store/settings_store.h"
#include "progress/settings_keys.h"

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

}  // namespace
