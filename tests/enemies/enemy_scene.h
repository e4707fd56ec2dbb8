/*
 * Builds a scene as JSON and plays it. The free functions return object descriptions, which a test
 * collects in the fixture's list through add() and addPlayer(). SetUp() makes the engine and puts
 * the ground and referee in that list, and start() turns the whole list into the active scene.
 * Objects must therefore be added before start(), and the lookups by path are of use only after
 * it.
 */
#pragma once
// A yard with a referee, a player and terrorists made from the game's own prefab, played headless
// on a manual clock at one physics step a frame. Each test adds the walls, waypoints and
// terrorists it needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "enemies/damage.h"
#include "enemies/terrorist_ai.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/fps/fps_player.h"
#include "platform/nav/nav_mesh.h"
#include "platform/services/log.h"
#include "play/gameplay_controller.h"
#include "progress/game_manager.h"

namespace enemytest {

using cd::Json;

inline Json box(const std::string& name, cd::Vec3 at, cd::Vec3 size, bool walkable = true) {
  return {{"name", name}, {"position", {at.x, at.y, at.z}},
          {"components", {{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}, {"navigationStatic", walkable}}}}};
}

// A parent of waypoints at ground level.
inline Json waypoints(const std::string& name, std::initializer_list<cd::Vec3> points) {
  // Children are named in list order from zero, so three points give W0, W1 and W2.
  Json w = {{"name", name}, {"children", Json::array()}};
  int i = 0;
  for (cd::Vec3 p : points) w["children"].push_back({{"name", "W" + std::to_string(i++)}, {"position", {p.x, p.y, p.z}}});
  return w;
}

// The given fields are set on the prefab's TerroristAI; the default empty object sets none.
inline Json terrorist(const std::string& name, cd::Vec3 at, Json fields = Json::object(), const std::string& prefab = "Terrorist") {
  return {{"name", name}, {"prefab", prefab}, {"position", {at.x, at.y, at.z}}, {"set", {{"TerroristAI", fields}}}};
}

struct EnemyScene : ::testing::Test {
  static constexpr double kFrame = 0.02;
  std::shared_ptr<cd::ManualClock> clock = std::make_shared<cd::ManualClock>();
  std::unique_ptr<cd::Engine> engine;
  std::unique_ptr<cd::SoundRecorder> sounds;
  Json objects = Json::array();

  void SetUp() override {
    cd::Log::setEcho(false);
    objects = Json::array();
    cd::EngineOptions o;
    o.clock = clock;
    o.assetRoot = COMMANDO_SOURCE_ASSETS;
    engine = std::make_unique<cd::Engine>(std::move(o));
    engine->system<cd::NavMesh>()->cache().setDirectory({});
    sounds = std::make_unique<cd::SoundRecorder>(*engine->system<cd::AudioSystem>());
    objects.push_back(box("Ground", {0, -0.5f, 0}, {60, 1, 60}));
    objects.push_back({{"name", "Referee"}, {"components", {{{"type", "GameManager"}, {"totalTarget", 5}}}}});
  }
  // The recorder was built on the engine's audio system, so it goes before the engine does.
  void TearDown() override {
    sounds.reset();
    engine.reset();
  }

  // The player: a kinematic capsule tagged "Player" standing with its origin 1 m up.
  void addPlayer(cd::Vec3 feet) {
    objects.push_back({{"name", "Player"}, {"tag", "Player"}, {"position", {feet.x, feet.y + 1, feet.z}},
                       {"components", {{{"type", "FpsPlayer"}},
                                       {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}},
                                       {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}}});
  }
  void add(Json object) { objects.push_back(std::move(object)); }

  // The navigation mesh is baked once the new scene is active and before the first frame runs. A
  // build error ends start() here, with no scene put in place.
  void start() {
    cd::SceneBuilder b(engine->assets(), "yard.json", Json{{"objects", objects}}, "Yard", -1);
    b.finish();
    ASSERT_TRUE(b.ok()) << b.errors().front();
    engine->replaceActiveScene(b.takeScene());
    engine->system<cd::NavMesh>()->bake();
    step();
  }
  void step(int frames = 1) { engine->runFrames(frames, kFrame); }
  // Adding a half rounds to the nearest frame, so a quotient a hair under a whole number does not
  // lose one: 1.9 s is 95 frames and 0.12 s is 6.
  void seconds(double s) { step(int(s / kFrame + 0.5)); }

  // A missing object throws, which fails the test with the path in the message instead of handing
  // back a null reference.
  cd::Object& at(const std::string& path) {
    cd::Object* o = engine->findByPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  TerroristAI& ai(const std::string& name) { return *at("/" + name).getComponent<TerroristAI>(); }
  // Any part other than "Head" gives the chest zone.
  Damage& zone(const std::string& name, const std::string& part) {
    const char* path = part == "Head" ? "/Model/Body/Torso/Head/Skull" : "/Model/Body/Torso/Chest";
    return *at("/" + name + path).getComponent<Damage>();
  }
  cd::FpsPlayer& player() { return *at("/Player").getComponent<cd::FpsPlayer>(); }
  GameManager& referee() { return *GameManager::instance; }
  // Counts what has been recorded since SetUp(), matching only at the start of the clip name:
  // "EnemyCry" also counts a clip called "EnemyCry2".
  int soundsOf(const std::string& clipPrefix) const {
    return int(std::count_if(sounds->events.begin(), sounds->events.end(),
                             [&](const cd::SoundEvent& e) { return e.clip.rfind(clipPrefix, 0) == 0; }));
  }
};

}  // namespace enemytest
