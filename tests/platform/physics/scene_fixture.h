#pragma once
// A headless engine on a manual clock with a scene loaded from JSON, for the physics, navigation
// and animator tests.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/type_info.h"

namespace cd::testing {

struct SceneFixture : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::unique_ptr<Engine> engine;

  void SetUp() override { engine = std::make_unique<Engine>(options()); }
  void TearDown() override { engine.reset(); }

  virtual EngineOptions options() {
    EngineOptions o;
    o.clock = clock;
    return o;
  }

  void load(const std::string& json) {
    SceneBuilder b(engine->assets(), "test.json", Json::parse(json), "Test", -1);
    b.finish();
    ASSERT_TRUE(b.ok()) << b.errors().front();
    engine->replaceActiveScene(b.takeScene());
  }
  Object& object(std::string_view path) {
    Object* o = engine->findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  template <class T>
  T& component(std::string_view path) {
    T* c = object(path).getComponent<T>();
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  // Runs frames of 1/50 s, so that each frame holds exactly one physics step.
  void run(double seconds) { engine->runFrames(int(seconds * 50 + 0.5), 0.02); }
};

}  // namespace cd::testing
