#pragma once
// A headless engine on a manual clock with a scene loaded from JSON; the game's asset folder
// supplies prefabs. Shared by the kit's tests and the tests of the game components built on it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/fps_input.h"
#include "platform/fps/test_receiver.h"
#include "platform/services/log.h"

namespace kittest {

using cd::Json;

// Keeps the log lines written while it lives.
struct LogCapture {
  std::vector<cd::LogLine> lines;
  cd::Log::Sink previous;
  LogCapture() {
    previous = cd::Log::setRecorder([this](const cd::LogLine& l) { lines.push_back(l); });
  }
  ~LogCapture() { cd::Log::setRecorder(previous); }
  int count(cd::LogLevel level) const {
    int n = 0;
    for (const auto& l : lines) n += l.level == level;
    return n;
  }
  bool has(const std::string& text) const {
    for (const auto& l : lines)
      if (l.text == text) return true;
    return false;
  }
};

// The game's side of the player, as small as it gets: an input source on the player's object.
class KitTestInput : public cd::Component, public cd::FpsInput {
 public:
  static void reflect(cd::TypeBuilder<KitTestInput>& t) { cd::reflectFpsInput(t); }
};

struct KitScene : ::testing::Test {
  std::shared_ptr<cd::ManualClock> clock = std::make_shared<cd::ManualClock>();
  std::unique_ptr<cd::Engine> engine;

  void SetUp() override {
    cd::registerComponent<KitTestInput>("KitTestInput");
    cd::registerComponent<TestReceiver>("TestReceiver");
    cd::EngineOptions o;
    o.clock = clock;
    o.assetRoot = COMMANDO_SOURCE_ASSETS;
    engine = std::make_unique<cd::Engine>(std::move(o));
  }
  void TearDown() override { engine.reset(); }

  void load(const Json& scene) {
    cd::SceneBuilder b(engine->assets(), "test.json", scene, "Test", -1);
    b.finish();
    ASSERT_TRUE(b.ok()) << b.errors().front();
    engine->replaceActiveScene(b.takeScene());
  }
  cd::Object& at(const std::string& path) {
    cd::Object* o = engine->findByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& get(const std::string& path) {
    T* c = at(path).getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  void frame(double dt = 1.0 / 60) { engine->step(dt); }
  // Runs whole frames until `seconds` of real time have passed.
  void run(double seconds, double dt = 1.0 / 60) {
    engine->runFrames(static_cast<int>(std::lround(seconds / dt)), dt);
  }
};

}  // namespace kittest
