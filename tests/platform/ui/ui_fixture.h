/*
 * Lets UI tests write scenes as nested JSON, load them and work the pointer. box(), canvas() and
 * button() build pieces for scene(), which adds the /Probe object that bindings call; the probe
 * writes to the journal, which the tests read back. Pointer events go to the UI system, and a
 * frame is stepped before their effect is checked.
 */
#pragma once
// A headless engine with the UI system, a scene loaded from JSON and a probe that records what
// the widgets' events call.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/ui_system.h"

namespace cd::uitest {

// One list shared by all the test sources that include this header. It outlives each fixture, so
// SetUp() empties it.
inline std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Event targets for scene bindings.
class UiTestProbe : public Component {
 public:
  void Hit(std::string what) { journal().push_back(what); }
  void Record(std::string what, int n) { journal().push_back(what + " " + std::to_string(n)); }
  // std::to_string prints six decimals, so 2.5 is journalled as "value 2.500000".
  void Value(float v) { journal().push_back("value " + std::to_string(v)); }
  // The names given here are the ones a binding's "call" field uses.
  static void reflect(TypeBuilder<UiTestProbe>& t) {
    t.op("Hit", &UiTestProbe::Hit).op("Record", &UiTestProbe::Record).op("Value", &UiTestProbe::Value);
  }
};

// A widget pinned to the canvas centre: at 1280x720 its centre is at pixel (640 + x, 360 - y).
inline Json box(const std::string& name, float x, float y, float w, float h, Json components = Json::array(),
                Json children = Json::array()) {
  // The RectTransform goes in first, ahead of the caller's widgets, so callers leave it out of
  // their lists.
  components.insert(components.begin(),
                    Json{{"type", "RectTransform"}, {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}});
  return Json{{"name", name}, {"components", components}, {"children", children}};
}
inline Json canvas(const std::string& name, int sortOrder, Json children) {
  return Json{{"name", name},
              {"components", Json::array({Json{{"type", "Canvas"}, {"sortOrder", sortOrder}}})},
              {"children", children}};
}
// Returns a component list to hand to box(), not an object. A click journals `hit`.
inline Json button(const std::string& hit, bool interactable = true) {
  return Json::array({Json{{"type", "Image"}},
                      Json{{"type", "Button"},
                           {"interactable", interactable},
                           {"onClick", Json::array({Json{{"target", "/Probe"}, {"call", "Hit"}, {"args", {hit}}}})}}});
}
inline Json scene(Json objects) {
  objects.push_back(Json{{"name", "Probe"}, {"components", Json::array({Json{{"type", "UiTestProbe"}}})}});
  return Json{{"objects", objects}};
}

struct UiFixture : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::filesystem::path assetRoot;
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    registerComponent<UiTestProbe>("UiTestProbe");
    journal().clear();
    // The folder carries the test's name, so tests do not share files, and leftovers of an
    // interrupted run are removed before use.
    assetRoot = std::filesystem::path(::testing::TempDir()) /
                ("cd-ui-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(assetRoot);
    std::filesystem::create_directories(assetRoot / "sprites");
    EngineOptions o;
    o.clock = clock;
    o.assetRoot = assetRoot;
    engine = std::make_unique<Engine>(std::move(o));
  }
  void TearDown() override {
    // The engine goes before the folder its assets come from.
    engine.reset();
    std::filesystem::remove_all(assetRoot);
  }

  UiSystem& ui() { return *engine->system<UiSystem>(); }
  // Throws on a wrong path, so tests can use the result without a null check; GoogleTest reports
  // the exception as a failure.
  Object& at(const std::string& path) {
    Object* o = engine->findByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  std::vector<std::string> loadErrors(const std::string& json) {
    SceneBuilder b(engine->assets(), "test.json", Json::parse(json), "Test", -1);
    b.finish();
    // A scene with errors never replaces the active one.
    if (b.ok()) engine->replaceActiveScene(b.takeScene());
    return b.errors();
  }
  void load(const Json& doc) { load(doc.dump()); }
  // A string literal converts to both Json and std::string, so without this overload the call
  // would be ambiguous.
  void load(const char* json) { load(std::string(json)); }
  void load(const std::string& json) {
    auto errors = loadErrors(json);
    // A fatal failure leaves load() alone; the calling test carries on.
    ASSERT_TRUE(errors.empty()) << errors.front();
    engine->step(1.0 / 60);
  }
  void frame() { engine->step(1.0 / 60); }
  // A press and release at one point, a frame each.
  void tap(Vec2 p, int id = 0) {
    ui().pointerDown(id, p.x, p.y);
    frame();
    ui().pointerUp(id, p.x, p.y);
    frame();
  }
  Vec2 centre(const std::string& path) { return ui().screenRect(at(path)).center(); }
};

}  // namespace cd::uitest
