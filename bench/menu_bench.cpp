// The main menu: how long it takes to load (the step the player feels between the start-up
// loading screen and the first menu) and what a frame of it costs with every menu component live.
// Budget: the load under 20 ms.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "menus/ui_manager.h"
#include "platform/engine/scene_manager.h"

namespace {

std::unique_ptr<cd::Engine> menuEngine() { return benchGame(); }

void BM_MainMenuLoad(benchmark::State& state) {
  auto engine = menuEngine();
  if (!engine) return state.SkipWithError("no engine");
  std::string error;
  for (auto _ : state) {
    if (!engine->scenes().loadNow(1, error)) return state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_MainMenuLoad)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
  auto engine = menuEngine();
  if (!engine) return state.SkipWithError("no engine");
  std::string error;
  if (!engine->scenes().loadNow(1, error)) return state.SkipWithError(error.c_str());
  engine->runFrames(120, 1.0 / 60);  // past the fade-in: the menu as a player sees it
  for (auto _ : state) engine->step(1.0 / 60);
  state.counters["live_components"] = static_cast<double>(engine->liveComponentCount());
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

// The same with the weapon store open: its rows, tabs and balance are on screen and kept right
// every frame.
void BM_StoreFrame(benchmark::State& state) {
  auto engine = menuEngine();
  if (!engine) return state.SkipWithError("no engine");
  std::string error;
  if (!engine->scenes().loadNow(1, error)) return state.SkipWithError(error.c_str());
  engine->runFrames(120, 1.0 / 60);
  auto* menus = engine->findObjectOfType<UIManager>();
  if (!menus) return state.SkipWithError("no menus");
  menus->OpenMenu("Store");
  engine->runFrames(120, 1.0 / 60);  // the store fades in
  for (auto _ : state) engine->step(1.0 / 60);
  state.counters["live_components"] = static_cast<double>(engine->liveComponentCount());
}
BENCHMARK(BM_StoreFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
