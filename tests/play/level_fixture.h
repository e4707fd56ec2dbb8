/*
 * Builds a playable scene as JSON, loads it through the engine and gives tests short helpers to
 * drive and inspect it. SetUp() makes the folder and the engine, play() writes and loads the
 * level, and step() or seconds() advance the game; the controller, manager and kill helpers need a
 * loaded scene, so play() comes first. References in the scene are paths of object names, with a
 * component type after a colon, so renaming an object means changing each path that leads to it.
 * Advert calls land in the shared journal, analytics events and loaded build indices in the
 * fixture.
 */
#pragma once
// A small gameplay scene with its catalogue, played headless on a manual clock. Levels, enemies
// and the stored progress are set per test; the scene is written to a temporary asset folder and
// loaded through the build list, so that Home, Replay and Continue really change scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/services/log.h"
#include "platform/ui/widgets.h"
#include "enemies/terrorist_ai.h"
#include "play/gameplay_controller.h"
#include "play/level_objective.h"
#include "play/level_pause.h"
#include "play/result_panels.h"
#include "progress/game_data.h"
#include "progress/game_manager.h"

namespace playtest {

using cd::Json;

// Messages that reached "AdsController" and "BannerController", in order.
std::vector<std::string>& adJournal();
// Registers the stand-in for the advertising components that gameplayScene() puts in the level.
void registerAdProbe();
inline int adCount(const std::string& message) {
  return static_cast<int>(std::count(adJournal().begin(), adJournal().end(), message));
}

struct EventLog : cd::ServiceRecorder {
  std::vector<std::string> events;
  void analyticsEvent(const std::string& name) override { events.push_back(name); }
};

// Tests fill this by field name, as in {.target = 1, .enemies = 1}, and C++ wants such names in
// declaration order, so reordering the fields can break them. The target goes to the catalogue and
// enemies sets how many objects stand in the level; neither is derived from the other.
struct LevelSetup {
  int reward = 100;
  int target = 2;
  int enemies = 2;
  bool sniper = false;
};

inline Json textObject(const std::string& name, const std::string& text = "") {
  return {{"name", name}, {"components", {{{"type", "Text"}, {"text", text}}}}};
}
inline Json plain(const std::string& name, bool active = true) { return {{"name", name}, {"active", active}}; }
inline Json button(const std::string& name, bool interactable) {
  return {{"name", name}, {"components", {{{"type", "Button"}, {"interactable", interactable}}}}};
}

inline Json catalogue(const std::vector<LevelSetup>& levels) {
  Json list = Json::array();
  for (size_t i = 0; i < levels.size(); ++i)
    list.push_back({{"objective", "Clear area " + std::to_string(i)},
                    {"reward", levels[i].reward},
                    {"target", levels[i].target},
                    {"isSniperLevel", levels[i].sniper}});
  return {{"name", "GameData"},
          {"components", {{{"type", "GameData"},
                           {"Missions", {{{"name", "Op"}, {"description", "Mission"}, {"Levels", list}}}}}}}};
}

inline Json gameplayScene(const std::vector<LevelSetup>& levels) {
  Json objects = Json::array();
  objects.push_back(catalogue(levels));
  objects.push_back({{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}});
  objects.push_back({{"name", "Player"}, {"position", {0, 0, 0}}});

  Json designs = Json::array();
  // One index ties a level together: its catalogue entry, the Level and Start objects carrying the
  // number, and the design at the same place in AllLevels. play() stores that index as the
  // selection.
  for (size_t i = 0; i < levels.size(); ++i) {
    std::string n = std::to_string(i);
    Json root = {{"name", "Level" + n}, {"children", Json::array()}};
    // The enemies carry the tag but no component, so nothing on them acts or dies; kill() changes
    // the counters in their place.
    for (int e = 0; e < levels[i].enemies; ++e)
      root["children"].push_back({{"name", "Enemy" + std::to_string(e)}, {"tag", "terrorist"}});
    objects.push_back(root);
    // Each level has its own start, 10 apart along x: level 0 at (10, 0, 5), level 1 at (20, 0,
    // 5). None is the origin, where the Player object is written, so a test can tell that the
    // player was moved.
    objects.push_back({{"name", "Start" + n},
                       {"position", {10.0 * static_cast<double>(i + 1), 0, 5}},
                       {"rotation", {0, 90, 0}}});
    designs.push_back({{"PlayerStartPose", "/Start" + n}, {"LevelObj", "/Level" + n}, {"SniperBullets", 5}});
  }
  objects.push_back({{"name", "CamPose"}, {"position", {1, 2, 3}}});
  objects.push_back({{"name", "StartCam"}, {"active", false}});

  Json objective = {{"name", "Objective"}, {"active", false},
                    {"components", {{{"type", "LevelObjective"}, {"_objectiveTxt", "/Canvas/Objective/Text:Text"},
                                     {"_rewardTxt", "/Canvas/Objective/Reward:Text"},
                                     {"CloseBtn", "/Canvas/Objective/Close:Button"}}}},
                    {"children", {textObject("Text"), textObject("Reward"), button("Close", true)}}};
  // Both result panels have the same shape and start hidden with their buttons locked, so a button
  // found live was released by the game. The name also goes into the paths and must match the
  // panel's own name under Canvas.
  auto resultPanel = [](const std::string& name, const std::string& type) {
    return Json{{"name", name}, {"active", false},
                {"components", {{{"type", type}, {"CashReward", "/Canvas/" + name + "/Cash:Text"},
                                 {"Button1", "/Canvas/" + name + "/Home:Button"},
                                 {"Button2", "/Canvas/" + name + "/Other:Button"}}}},
                {"children", {textObject("Cash", "500"), button("Home", false), button("Other", false)}}};
  };
  Json slider = {{"type", "Slider"}, {"minValue", 1}, {"maxValue", 10}, {"value", 3}};
  // The handler is wired in the scene data, so a test that calls setValue() on the slider reaches
  // LevelPause without calling it itself.
  slider["onValueChanged"] = Json::array(
      {{{"target", "/Canvas/Paused:LevelPause"}, {"call", "updateSliderValue"}, {"args", Json::array()}}});
  Json pause = {{"name", "Paused"}, {"active", false},
                {"components", {{{"type", "LevelPause"}, {"senTxt", "/Canvas/Paused/Sens:Text"},
                                 {"SenSlider", "/Canvas/Paused/Slider:Slider"}}}}};
  pause["children"] = Json::array({textObject("Sens"), {{"name", "Slider"}, {"components", Json::array({slider})}}});
  // The objective, results, pause, tutorial and prompt objects start inactive, so shown() turns
  // true for them only once something has activated them.
  Json canvas = {{"name", "Canvas"},
                 {"children",
                  {textObject("Alive"), textObject("Kills"), textObject("TotalKills"), textObject("Target"),
                   textObject("Cash"), textObject("Reward"), textObject("Score"),
                   {{"name", "Health"}, {"components", {{{"type", "Image"}}}}}, plain("Blood", false), objective,
                   resultPanel("Complete", "LevelComplete"), resultPanel("Failed", "LevelFailed"), pause,
                   plain("PauseBanner"), plain("Tutorial", false), plain("Joystick"), plain("Zoom"), plain("Fire"),
                   plain("Jump"), plain("Change"), plain("Grenade"), plain("SwipePrompt", false),
                   plain("FirePrompt", false), plain("ZoomPrompt", false), plain("ChangePrompt", false),
                   plain("GrenadePrompt", false), plain("JumpPrompt", false)}}};
  objects.push_back(canvas);
  objects.push_back({{"name", "Sounds"}, {"components", {{{"type", "AudioSource"}}}}});
  objects.push_back({{"name", "AdsController"}, {"components", {{{"type", "AdProbe"}}}}});
  objects.push_back({{"name", "BannerController"}, {"components", {{{"type", "AdProbe"}}}}});
  objects.push_back({{"name", "Look"}, {"components", {{{"type", "CameraLook"}}}}});

  Json controller = {
      {"type", "GameplayController"},
      {"BulletHit", "/Sounds:AudioSource"},
      {"BloodImg", "/Canvas/Blood"},
      {"CashTExt", "/Canvas/Cash:Text"},
      {"Alive", "/Canvas/Alive:Text"},
      {"Kills", "/Canvas/Kills:Text"},
      {"TotalKills", "/Canvas/TotalKills:Text"},
      {"gamePlayReward", "/Canvas/Reward:Text"},
      {"TargetTxt", "/Canvas/Target:Text"},
      {"ScoreTxt", "/Canvas/Score:Text"},
      {"PlayerHealthBar", "/Canvas/Health:Image"},
      {"Player", "/Player"},
      {"_tutorialPanel", "/Canvas/Tutorial"},
      {"_levelObjectivePanel", "/Canvas/Objective"},
      {"_levelComplete", "/Canvas/Complete"},
      {"_levelFailed", "/Canvas/Failed"},
      {"_levelPaused", "/Canvas/Paused"},
      {"Pause_Banner", "/Canvas/PauseBanner"},
      {"AllLevels", designs},
      {"camStartPos", {"/CamPose", "/CamPose"}},
      {"lvlStartCam", "/StartCam"},
      {"joyStick", "/Canvas/Joystick"},
      {"ZoomBtn", "/Canvas/Zoom"},
      {"fireBtn", "/Canvas/Fire"},
      {"jumpBtn", "/Canvas/Jump"},
      {"ChangeWeaponbtn", "/Canvas/Change"},
      {"granadeBtn", "/Canvas/Grenade"},
      {"SwipeTouch", "/Canvas/SwipePrompt"},
      {"PressFire", "/Canvas/FirePrompt"},
      {"PressZoom", "/Canvas/ZoomPrompt"},
      {"ChangeWeapon", "/Canvas/ChangePrompt"},
      {"PressJump", "/Canvas/JumpPrompt"},
      {"PressGrenade", "/Canvas/GrenadePrompt"}};
  objects.push_back({{"name", "Controller"}, {"components", {controller}}});
  return {{"name", "Gameplay"}, {"objects", objects}};
}

struct LevelFixture : ::testing::Test {
  // A fixed step of 0.02 s: 50 frames make a second, whatever the speed of the machine.
  static constexpr double kFrame = 1.0 / 50;
  std::shared_ptr<cd::ManualClock> clock = std::make_shared<cd::ManualClock>();
  std::filesystem::path root;
  std::unique_ptr<cd::Engine> engine;
  std::vector<int> loaded;  // build indices, in load order
  EventLog analytics;

  void SetUp() override {
    // The scene names AdProbe as a component type, so it is registered before play() loads that
    // scene.
    registerAdProbe();
    cd::Log::setEcho(false);
    root = std::filesystem::temp_directory_path() /
           ("play-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An ofstream does not create folders, so this comes before the first write().
    std::filesystem::create_directories(root / "scenes");
    write("scenes/menu.json", Json{{"name", "Menu"}, {"objects", {plain("MenuRoot")}}});
    cd::EngineOptions o;
    o.clock = clock;
    o.assetRoot = root;
    engine = std::make_unique<cd::Engine>(std::move(o));
    // Places in this list are the build indices recorded in loaded: MainMenu is 1, and play()
    // loads Gameplay as 3. The first three share one small file and are told apart by index.
    engine->scenes().setBuildList({{"Boot", "scenes/menu.json"},
                                   {"MainMenu", "scenes/menu.json"},
                                   {"Intro", "scenes/menu.json"},
                                   {"Gameplay", "scenes/gameplay.json"}});
    engine->scenes().onSceneLoaded = [this](int index, const std::string&) { loaded.push_back(index); };
    engine->services().setRecorder(&analytics);
    adJournal().clear();
  }
  void TearDown() override {
    // The engine has a callback on this fixture and a pointer to analytics, which is declared
    // after it and so would be destroyed first; ending the engine here keeps both alive for as
    // long as it runs.
    engine.reset();
    std::filesystem::remove_all(root);
  }
  void write(const std::string& file, const Json& j) { std::ofstream(root / file) << j.dump(1); }

  // Writes the scene and the stored progress, then loads the gameplay scene and runs its first frame.
  void play(const std::vector<LevelSetup>& levels, int selected) {
    write("scenes/gameplay.json", gameplayScene(levels));
    store().setInt("SelectedLevel", selected);
    // A test that needs another number stores it before play(), and it is kept; otherwise 1 is
    // set.
    if (!store().hasKey("TotalLevels")) store().setInt("TotalLevels", 1);
    std::string error;
    ASSERT_TRUE(engine->scenes().loadNow(3, error)) << error;
    step();
  }
  void step(int frames = 1) { engine->runFrames(frames, kFrame); }
  // Adding 0.5 rounds to the nearest frame: 3.9 s is 195 frames, even if the division comes out a
  // hair below 195.
  void seconds(double s) { step(static_cast<int>(s / kFrame + 0.5)); }

  cd::SettingsStore& store() { return engine->store(); }
  cd::Object* at(const std::string& path) { return engine->findByPath(path); }
  // A missing path counts as not shown, while label() and controller() need theirs to exist.
  bool shown(const std::string& path) { return at(path) && at(path)->activeInHierarchy(); }
  std::string label(const std::string& path) { return at(path)->getComponent<cd::Text>()->text; }
  GameplayController& controller() { return *at("/Controller")->getComponent<GameplayController>(); }
  GameManager& manager() { return *GameManager::instance; }

  // What a terrorist's death does to the level's counters.
  void kill(int n = 1) {
    // The static counters and flags are set before the manager is told, once per kill, so its
    // update runs with this kill already counted.
    for (int i = 0; i < n; ++i) {
      GameplayController::deadCounter -= 1;
      GameplayController::updateCall = true;
      TerroristAI::Mykills += 1;
      TerroristAI::giveReward = true;
      manager().updateTerroristKills();
    }
  }
  // The slow motion of the last kill is over.
  void slowMotionEnds() { manager().CheckGameStatus(); }
  // Kills every target and lets the outcome through.
  void complete() {
    // The target is read once, before the first kill, and need not equal the number of enemies
    // placed.
    kill(manager().totalTarget);
    slowMotionEnds();
    step();
  }
};

}  // namespace playtest
