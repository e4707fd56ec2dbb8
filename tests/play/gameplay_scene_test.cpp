// The shipped gameplay scene and catalogue: every level can be played and won as authored.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/weapon_inventory.h"
#include "platform/services/log.h"
#include "platform/touch/touch_joystick.h"
#include "platform/ui/widgets.h"
#include "play/gameplay_controller.h"
#include "progress/game_data.h"
#include "progress/game_manager.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own engine over the shipped assets, and game time moves only as far as the
// test steps it. A fatal failure in SetUp keeps the test body from running, so a broken build list
// is reported once and not as a string of missing scenes.
struct GameplaySceneTest : ::testing::Test {
  fs::path root = COMMANDO_SOURCE_ASSETS;
  std::shared_ptr<cd::ManualClock> clock = std::make_shared<cd::ManualClock>();
  std::unique_ptr<cd::Engine> engine;

  void SetUp() override {
    cd::Log::setEcho(false);
    cd::EngineOptions o;
    o.clock = clock;
    o.assetRoot = root;
    engine = std::make_unique<cd::Engine>(std::move(o));
    std::string error;
    ASSERT_TRUE(engine->scenes().loadBuildList(root / "build.json", error)) << error;
  }
  // The store is written before the load because the controller takes its level from there when
  // the scene starts. Scene 3 is Gameplay, as the validation test asserts, and the single step
  // lets the start code run before a test looks at anything.
  void playLevel(int level) {
    engine->store().setInt("SelectedLevel", level);
    engine->store().setInt("TotalLevels", 10);
    std::string error;
    ASSERT_TRUE(engine->scenes().loadNow(3, error)) << error;
    engine->step(0.02);
  }
  // Needs a loaded gameplay scene, so call it after playLevel. Fetch the reference again after
  // each load, since a reload builds a new controller.
  GameplayController& controller() { return *engine->findObjectOfType<GameplayController>(); }
};

TEST_F(GameplaySceneTest, SceneAndCatalogueValidate) {
  EXPECT_EQ(engine->scenes().indexOf("Gameplay"), 3);
  for (const char* file : {"scenes/gameplay.json", "prefabs/GameData.json"}) {
    auto errors = cd::validateFile(engine->assets(), root / file);
    // The streamed message is evaluated only when the expectation fails, so front() is not reached
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << file << ": " << errors.front();
  }
}

TEST_F(GameplaySceneTest, ControllerHasEveryReferenceSet) {
  playLevel(0);
  GameplayController& c = controller();
  const cd::TypeInfo& type = cd::typeOf<GameplayController>();
  // Walking the reflected fields means a reference added to the controller later is checked
  // without touching this test.
  for (const cd::FieldInfo& f : type.fields) {
    const cd::ValueType* vt = f.type();
    if (f.name == "soundController") continue;  // found when play starts, and optional
    if (vt->kind == cd::ValueKind::ObjectRef) {
      EXPECT_NE(vt->refObject(f.get(&c)), nullptr) << f.name;
    } else if (vt->kind == cd::ValueKind::ComponentRef) {
      EXPECT_NE(vt->refComponent(f.get(&c)), nullptr) << f.name;
    }
  }
  // The walk above looks only at single references, so the set-ups held in a list are checked here
  // one by one.
  EXPECT_EQ(c.AllLevels.size(), 10u);
  for (const auto& d : c.AllLevels) {
    EXPECT_TRUE(d.LevelObj);
    EXPECT_TRUE(d.PlayerStartPose);
  }
  EXPECT_GE(c.camStartPos.size(), 2u);
}

TEST_F(GameplaySceneTest, EveryLevelStartsAloneAndCanBeWon) {
  int sniperLevels = 0;
  for (int level = 0; level < 10; ++level) {
    SCOPED_TRACE(level);
    playLevel(level);
    ASSERT_TRUE(GameData::Instance);
    const Level& entry = GameData::Instance->getSelectedLevel(0, level);
    // The flag counts as 0 or 1, and the sum is compared after the loop.
    sniperLevels += entry.isSniperLevel;
    EXPECT_FALSE(entry.getObjective().empty());
    EXPECT_GT(entry.getReward(), 0);
    GameplayController& c = controller();
    // Just one root may be on: for level 4, index 4 must be active and the other nine off.
    for (size_t i = 0; i < c.AllLevels.size(); ++i)
      EXPECT_EQ(c.AllLevels[i].LevelObj->activeSelf(), static_cast<int>(i) == level);
    // The level holds enough terrorists for its target.
    EXPECT_GE(c.Targets, entry.getTarget());
    EXPECT_GT(entry.getTarget(), 0);
    cd::Vec3 start = c.AllLevels[static_cast<size_t>(level)].PlayerStartPose->transform.position();
    // At the start, and standing on the ground there (the pose is a little above it).
    cd::Vec3 offset = c.Player->transform.position() - start;
    // Only the horizontal distance is measured here, to a millimetre; height has its own, looser
    // bound.
    EXPECT_NEAR(std::hypot(offset.x, offset.z), 0, 1e-3);
    EXPECT_NEAR(offset.y, 0, 0.15);

    // The store lives through the whole loop, so cash piles up from level to level and the reward
    // is checked as a difference.
    int cash = engine->store().getInt("TotalCash");
    // Kills are reported straight to the manager, exactly as many as the target asks for, so the
    // win does not depend on any enemy really dying.
    for (int k = 0; k < entry.getTarget(); ++k) GameManager::instance->updateTerroristKills();
    // The last kill's slow motion hands over to the completion when it is over.
    engine->runFrames(160, 0.02);
    // 160 frames of 0.02 s make 3.2 s, just past the three seconds the slow motion lasts.
    ASSERT_TRUE(engine->findByPath("/Canvas/LevelComplete")->activeInHierarchy());
    // Another 5.2 s, because the panel's buttons do not answer as soon as it opens.
    engine->runFrames(260, 0.02);
    EXPECT_EQ(engine->store().getInt("TotalCash"), cash + entry.getReward());
    // The panel's buttons wake up and carry the player on.
    auto* next = engine->findByPath("/Canvas/LevelComplete/Continue")->getComponent<cd::Button>();
    ASSERT_TRUE(next->isInteractable());
    next->onClick.invoke();
    engine->step(0.02);
    // This flag is static, so it can be read even though Continue may already have replaced the
    // scene. It is false when a level starts, so true here comes from this play.
    EXPECT_TRUE(GameplayController::next);
  }
  EXPECT_EQ(sniperLevels, 2);
}

// The expected result comes from the catalogue's flag and is compared for equality, so an ordinary
// level that disabled the stick or handed out the rifle would fail just as a sniper level without
// them would.
TEST_F(GameplaySceneTest, SniperLevelsTakeTheStickAndHandTheRifle) {
  for (int level : {3, 4}) {
    SCOPED_TRACE(level);
    playLevel(level);
    bool sniper = GameData::Instance->getSelectedLevel(0, level).isSniperLevel;
    auto* stick = engine->findByPath("/Canvas/Controls/Joystick")->getComponent<cd::TouchJoystick>();
    EXPECT_EQ(stick->activated, !sniper);
    // The stick is right from the first frame, but the weapon is read only after 100 frames of
    // 0.02 s, two seconds into play.
    engine->runFrames(100, 0.02);
    auto* weapons = engine->findByPath("/FPS Player/FPS Camera/FPS Weapons")->getComponent<cd::WeaponInventory>();
    EXPECT_EQ(weapons->currentWeapon == 7, sniper);
  }
}

// Follows damage from the player component to the manager and on to the health bar: 100 less 40
// leaves 60, a fill of 0.6, and the next 60 leaves nothing. No frame is stepped in between, so the
// whole chain has to run inside applyDamage.
TEST_F(GameplaySceneTest, HitsOnThePlayerReachTheReferee) {
  playLevel(0);
  auto* player = engine->findByPath("/FPS Player")->getComponent<cd::FpsPlayer>();
  player->applyDamage(40, nullptr, false);
  EXPECT_FLOAT_EQ(GameManager::instance->playerHealth, 60);
  auto* bar = engine->findByPath("/Canvas/HUD/HealthBack/Health")->getComponent<cd::Image>();
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.6f);
  player->applyDamage(60, nullptr, false);
  EXPECT_EQ(GameManager::instance->gameState, GameState::Failed);
  EXPECT_TRUE(engine->findByPath("/Canvas/LevelFailed")->activeInHierarchy());
}

// Pausing sets the time scale to 0, and that belongs to the engine rather than the scene, so a
// replay has to bring it back to 1 or the new level would start frozen.
TEST_F(GameplaySceneTest, ReplayFromPauseStartsTheLevelRunning) {
  playLevel(2);
  // Kept only to compare addresses after the reload; it must not be dereferenced once the scene
  // has been replaced.
  GameManager* before = GameManager::instance.get();
  engine->findByPath("/Canvas/HUD/PauseBtn")->getComponent<cd::Button>()->onClick.invoke();
  engine->findByPath("/Canvas/LevelPause/Replay")->getComponent<cd::Button>()->onClick.invoke();
  // The button's scene change takes effect as frames run, not inside the click.
  engine->runFrames(2, 0.02);
  ASSERT_TRUE(GameManager::instance);
  EXPECT_NE(GameManager::instance.get(), before);
  EXPECT_EQ(GameManager::instance->gameState, GameState::Gameplay);
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_TRUE(engine->findByPath("/Canvas/LevelObjective")->activeInHierarchy());
}

// Invokes the buttons' own events, so it checks that the scene wires each one to the right
// controller method, leaving screen layout and pointer routing out. The help panel is opened and
// closed while the game is paused, and Resume must still work after it.
TEST_F(GameplaySceneTest, PauseButtonsDriveTheController) {
  playLevel(1);
  auto click = [&](const char* path) { engine->findByPath(path)->getComponent<cd::Button>()->onClick.invoke(); };
  click("/Canvas/HUD/PauseBtn");
  EXPECT_EQ(engine->time().timeScale, 0.0f);
  EXPECT_EQ(GameManager::instance->gameState, GameState::Paused);
  click("/Canvas/LevelPause/Help");
  EXPECT_TRUE(engine->findByPath("/Canvas/TutorialPanel")->activeInHierarchy());
  click("/Canvas/TutorialPanel/Close");
  EXPECT_FALSE(engine->findByPath("/Canvas/TutorialPanel")->activeInHierarchy());
  click("/Canvas/LevelPause/Resume");
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_EQ(GameManager::instance->gameState, GameState::Gameplay);
  // The objective's start button opens the second level's fly-by camera.
  click("/Canvas/LevelObjective/Start");
  EXPECT_FALSE(engine->findByPath("/Canvas/LevelObjective")->activeInHierarchy());
  EXPECT_NE(engine->findByName("StartCamera(Clone)"), nullptr);  // switched on, unlike its template
}

}  // namespace
