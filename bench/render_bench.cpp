// Frame times of the window's renderer at 1280 x 720 on Mesa's software OpenGL (llvmpipe), the
// slowest machine the game should still run smoothly on: the main menu as the player sees it,
// and a scene of 2,000 primitives. A frame is the draw, the swap and the wait for the picture to
// be finished. Reports the median frame in milliseconds ("median_ms"); 16.7 keeps 60 frames a
// second. Without a display one is started on Xvfb; without either the benchmarks are skipped.
#ifdef COMMANDO_HAS_FRONTEND
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include "driver/boot.h"
#include "driver/driver.h"
#include "enemies/terrorist_ai.h"
#include "frontend/gl_window.h"
#include "frontend/xvfb.h"
#include "frontend/renderer.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/ui/ui_system.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

// A display to draw on: the one we were given, or an Xvfb of our own for as long as we run.
class Display {
 public:
  static Display& get() {
    static Display d;
    return d;
  }
  bool up() const { return up_; }
  const std::string& why() const { return why_; }

 private:
  Display() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("SDL_VIDEODRIVER", "x11", 0);
    if (std::getenv("DISPLAY")) {
      up_ = true;
      return;
    }
    // The first display number nobody uses.
    for (int n = 90; n < 100; ++n) {
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
      up_ = xvfb_.start(n);
      if (up_) setenv("DISPLAY", (":" + std::to_string(n)).c_str(), 1);
      break;
    }
    why_ = "no display and no Xvfb to start one";
  }
  cd::gfx::Xvfb xvfb_;
  bool up_ = false;
  std::string why_;
};

// A window, a renderer and an engine, for one benchmark.
struct Stage {
  std::unique_ptr<cd::gfx::GlWindow> windowPtr = std::make_unique<cd::gfx::GlWindow>();
  std::unique_ptr<cd::gfx::Renderer> rendererPtr = std::make_unique<cd::gfx::Renderer>();
  cd::gfx::GlWindow& window = *windowPtr;
  cd::gfx::Renderer& renderer = *rendererPtr;
  std::unique_ptr<cd::Engine> engine;
  std::string error;

  bool open() {
    if (!Display::get().up()) {
      error = Display::get().why();
      return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return false;
    }
    TTF_Init();
    cd::gfx::GlWindowOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.vsync = false;
    if (!window.open(o, error) || !renderer.init(error)) return false;
    cd::BootOptions boot;
    boot.memoryStore = true;
    boot.manualClock = true;
    engine = cd::makeEngine(boot, error);
    return engine != nullptr;
  }
  ~Stage() {
    // The renderer's textures and buffers go while their context still exists.
    engine.reset();
    rendererPtr.reset();
    windowPtr.reset();
    TTF_Quit();
    SDL_Quit();
  }

  void run(benchmark::State& state) {
    int w = 0, h = 0;
    window.drawableSize(w, h);
    engine->system<cd::UiSystem>()->setScreenSize(w, h);
    std::vector<double> frames;
    for (auto _ : state) {
      auto start = std::chrono::steady_clock::now();
      renderer.draw(*engine, w, h);
      window.swap();
      glFinish();
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      // The scene moves on as in play, outside the timed part.
      state.PauseTiming();
      engine->step(1.0 / 60);
      state.ResumeTiming();
    }
    if (frames.empty()) return;
    std::nth_element(frames.begin(), frames.begin() + long(frames.size() / 2), frames.end());
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["width"] = w;
    state.counters["height"] = h;
  }
};

void BM_RenderMainMenu(benchmark::State& state) {
  Stage stage;
  if (!stage.open()) return state.SkipWithError(("no window to draw in: " + stage.error).c_str());
  cd::Driver driver(*stage.engine);
  cd::Json reply = driver.execute({{"do", "load"}, {"scene", "MainMenu"}});
  if (!reply.value("ok", false)) return state.SkipWithError(reply.dump().c_str());
  driver.execute({{"do", "wait"}, {"seconds", 3}});  // past the fade-in
  stage.run(state);
}
BENCHMARK(BM_RenderMainMenu)->Unit(benchmark::kMillisecond)->MinTime(3);

// 2,000 lit primitives on a field seen from a player's eyes, as a busy level would have them:
// crates, barrels, rocks and posts of every round and square shape, a quarter of them turning.
void BM_Render2000Primitives(benchmark::State& state) {
  Stage stage;
  if (!stage.open()) return state.SkipWithError(("no window to draw in: " + stage.error).c_str());
  const char* shapes[] = {"Box", "Sphere", "Capsule", "Cylinder"};
  cd::Json objects = cd::Json::array();
  objects.push_back({{"name", "Camera"}, {"position", {0, 1.7, -4}}, {"rotation", {8, 0, 0}},
                     {"components", {{{"type", "Camera"}, {"backgroundColor", {0.45, 0.6, 0.8, 1}}}}}});
  objects.push_back({{"name", "Sun"}, {"rotation", {50, 30, 0}}, {"components", {{{"type", "Light"}}}}});
  objects.push_back({{"name", "Ground"}, {"scale", {20, 1, 20}},
                     {"components", {{{"type", "MeshRenderer"}, {"primitive", "Plane"}, {"color", {0.3, 0.45, 0.25, 1}}}}}});
  uint32_t seed = 12345;
  auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1 << 24);
  };
  for (int i = 0; i < 1999; ++i) {
    float x = (random() - 0.5f) * 120, z = 2 + random() * 90, s = 0.4f + random() * 1.2f;
    cd::Json mesh = {{"type", "MeshRenderer"}, {"primitive", shapes[i % 4]},
                     {"color", {0.3 + 0.6 * random(), 0.3 + 0.5 * random(), 0.2 + 0.4 * random(), 1}}};
    cd::Json o = {{"name", "P" + std::to_string(i)},
                  {"position", {x, s * 0.5, z}},
                  {"rotation", {0, random() * 360, 0}},
                  {"scale", {s, s, s}},
                  {"components", {mesh}}};
    if (i % 4 == 0) o["components"].push_back({{"type", "SimpleRotation"}, {"speed", 90}});
    objects.push_back(o);
  }
  cd::SceneBuilder b(stage.engine->assets(), "bench.json", cd::Json{{"objects", objects}}, "Bench", -1);
  b.finish();
  if (!b.ok()) return state.SkipWithError(b.errors().front().c_str());
  stage.engine->replaceActiveScene(b.takeScene());
  stage.engine->step(1.0 / 60);
  stage.run(state);
}
BENCHMARK(BM_Render2000Primitives)->Unit(benchmark::kMillisecond)->MinTime(3);

// Each level of the mission from where the player lands, looking where the start pose looks,
// with the heads-up display and the controls on top: ground, sky, buildings, cover, trees and the
// terrorists in one frame.
void BM_RenderLevel(benchmark::State& state) {
  Stage stage;
  if (!stage.open()) return state.SkipWithError(("no window to draw in: " + stage.error).c_str());
  cd::Driver driver(*stage.engine);
  driver.execute({{"do", "store"}, {"set", "TotalLevels"}, {"int", 10}});
  driver.execute({{"do", "store"}, {"set", "SelectedLevel"}, {"int", state.range(0)}});
  cd::Json reply = driver.execute({{"do", "load"}, {"scene", "Gameplay"}});
  if (!reply.value("ok", false)) return state.SkipWithError(reply.dump().c_str());
  driver.execute({{"do", "frames"}, {"n", 30}});
  // The briefing read and closed.
  driver.execute({{"do", "set"}, {"path", "/Canvas/LevelObjective.active"}, {"value", false}});
  stage.run(state);
}
BENCHMARK(BM_RenderLevel)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->MinTime(2);

// A level of the gameplay scene from the player's eyes in a fight: the rifle in hand firing (its
// flash, the bullet holes, the reticle) and the heads-up display with every control.
void BM_RenderLevelInCombat(benchmark::State& state) {
  Stage stage;
  if (!stage.open()) return state.SkipWithError(("no window to draw in: " + stage.error).c_str());
  cd::Driver driver(*stage.engine);
  for (const cd::Json& c : {cd::Json{{"do", "store"}, {"set", "SelectedLevel"}, {"int", 2}},
                            cd::Json{{"do", "store"}, {"set", "AK47"}, {"int", 1}}, cd::Json{{"do", "load"}, {"scene", 3}},
                            cd::Json{{"do", "click"}, {"path", "/Canvas/LevelObjective/Start"}},
                            cd::Json{{"do", "wait"}, {"seconds", 3.2}},
                            cd::Json{{"do", "call"}, {"path", "/FPS Player/FPS Camera/FPS Weapons:WeaponInventory.selectWeapon"}, {"args", {5}}},
                            cd::Json{{"do", "wait"}, {"seconds", 3}}}) {
    cd::Json reply = driver.execute(c);
    if (!reply.value("ok", false)) return state.SkipWithError(reply.dump().c_str());
  }
  // The fire button held down for the whole run.
  driver.execute({{"do", "press"}, {"path", "/Canvas/Controls/FireBtn"}});
  stage.run(state);
}
BENCHMARK(BM_RenderLevelInCombat)->Unit(benchmark::kMillisecond)->MinTime(3);

// The first level with 32 terrorists of every look spread out in front of the player, walking
// their patrols: the figures' share of a frame.
void BM_RenderThirtyTwoTerrorists(benchmark::State& state) {
  Stage stage;
  if (!stage.open()) return state.SkipWithError(("no window to draw in: " + stage.error).c_str());
  cd::Driver driver(*stage.engine);
  driver.execute({{"do", "store"}, {"set", "TotalLevels"}, {"int", 10}});
  driver.execute({{"do", "store"}, {"set", "SelectedLevel"}, {"int", 0}});
  cd::Json reply = driver.execute({{"do", "load"}, {"scene", "Gameplay"}});
  if (!reply.value("ok", false)) return state.SkipWithError(reply.dump().c_str());
  driver.execute({{"do", "set"}, {"path", "/Canvas/LevelObjective.active"}, {"value", false}});
  cd::Engine& engine = *stage.engine;
  cd::Object* player = engine.findByName("FPS Player");
  const char* looks[] = {"Terrorist", "TerroristDesert", "TerroristUrban", "TerroristGuard", "TerroristLeader"};
  cd::Vec3 eye = player->transform.position();
  for (int i = 0; i < 32; ++i) {
    float x = float(i % 8 - 4) * 3.5f, z = 12.0f + float(i / 8) * 7.0f;
    const auto* prefab = engine.assets().get<cd::Prefab>(looks[i % 5]);
    if (!prefab) return state.SkipWithError("no terrorist prefab");
    cd::Object* t = engine.instantiate(*prefab, eye + cd::Vec3{x, -1, z}, cd::Quat::euler(0, 180.0f + float(i * 37 % 90) - 45, 0));
    if (!t) return state.SkipWithError("no terrorist");
    // Held where they stand, in the idle, walking and running poses, so that nobody fires.
    t->getComponent<TerroristAI>()->CanFreez = true;
    t->getComponent<cd::Animator>()->setFloat("State_ID", float(i % 3));
  }
  driver.execute({{"do", "frames"}, {"n", 30}});
  stage.run(state);
}
BENCHMARK(BM_RenderThirtyTwoTerrorists)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
#endif
