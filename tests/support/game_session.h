#pragma once
// The real game on a manual clock, driven through the automation driver as a QA script would.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "driver/boot.h"
#include "driver/driver.h"
#include "platform/services/log.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/ui_system.h"

namespace cdtest {

class GameSession : public ::testing::Test {
 protected:
  std::unique_ptr<cd::Engine> engine;
  std::unique_ptr<cd::Driver> driver;

  void SetUp() override {
    cd::Log::setEcho(false);
    cd::BootOptions o;
    o.memoryStore = true;
    o.manualClock = true;
    std::string error;
    engine = cd::makeEngine(o, error);
    ASSERT_TRUE(engine) << error;
    driver = std::make_unique<cd::Driver>(*engine);
  }
  void TearDown() override {
    driver.reset();
    engine.reset();
    cd::Log::setEcho(true);
  }

  // Runs a command that must succeed and returns its value.
  cd::Json ok(const cd::Json& command) {
    cd::Json r = driver->execute(command);
    EXPECT_TRUE(r.value("ok", false)) << command.dump() << " -> " << r.dump();
    return r.value("value", cd::Json());
  }
  cd::Json get(const std::string& path) { return ok({{"do", "get"}, {"path", path}}); }
  void set(const std::string& path, const cd::Json& value) { ok({{"do", "set"}, {"path", path}, {"value", value}}); }
  void click(const std::string& path) { ok({{"do", "click"}, {"path", path}}); }
  void seconds(double s) { ok({{"do", "wait"}, {"seconds", s}}); }
  void frames(int n) { ok({{"do", "frames"}, {"n", n}}); }
  cd::Json trace() { return ok({{"do", "trace"}}); }
  cd::Json stored(const std::string& key) { return ok({{"do", "store"}, {"get", key}}); }
  void store(const std::string& key, int value) { ok({{"do", "store"}, {"set", key}, {"int", value}}); }
  // A player who has been through the tutorial once: level 1 starts straight into the fight.
  void storeTutorialDone() {
    for (const char* key : {"TutorialStart", "SwipeTouch", "PressFire", "PressZoom", "ChangeWeapon", "PressGrenade", "PressJump"})
      store(key, 1);
  }
  void load(const cd::Json& scene) { ok({{"do", "load"}, {"scene", scene}}); }
  // A finger (pointer 1 and up; 0 is the mouse) down and up on the middle of a widget, a frame each.
  void fingerTap(const std::string& path, int finger = 1) {
    cd::Object* o = engine->findByPath(path);
    ASSERT_NE(o, nullptr) << path;
    cd::UiRect r = engine->system<cd::UiSystem>()->screenRect(*o);
    for (const char* phase : {"down", "up"})
      ok({{"do", "pointer"}, {"phase", phase}, {"x", r.x + r.width / 2}, {"y", r.y + r.height / 2}, {"id", finger}});
  }
  // A key pressed and let go, as the window reports it.
  void key(const std::string& name) {
    auto* keys = engine->system<cd::KeyShortcuts>();
    ASSERT_NE(keys, nullptr);
    keys->keyDown(name);
    frames(1);
    keys->keyUp(name);
    frames(1);
  }
};

}  // namespace cdtest
