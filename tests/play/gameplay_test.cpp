/*
 * Checks the gameplay controller and game manager together in small scenes generated from a list
 * of level set-ups. A test hands the set-ups and a level index to play, then presses controller
 * methods directly or reports kills and health to the manager, and reads the result from panels,
 * labels, game state and the store. Stored values have to be written before play, because they are
 * the state the level begins with. Effects applied once a frame, such as label updates and scene
 * changes, need a step before they are checked.
 */
#include "play/level_fixture.h"

#include <nlohmann/json.hpp>

using namespace playtest;

namespace {

// Tests read this count before and after an event and compare the difference, so earlier buzzes do
// not matter.
struct GameplayTest : LevelFixture {
  int vibrations() { return engine->services().vibrationCount(); }
};

// The set-ups hold 2, 4 and 1 enemies, so a count of 4 can come only from the level at index 1;
// counting all roots would give 7.
TEST_F(GameplayTest, StartSwitchesOnThePlayedLevelOnlyAndPlacesThePlayer) {
  play({{.reward = 10, .enemies = 2}, {.reward = 250, .target = 3, .enemies = 4}, {.enemies = 1}}, 1);
  EXPECT_FALSE(at("/Level0")->activeSelf());
  EXPECT_TRUE(at("/Level1")->activeSelf());
  EXPECT_FALSE(at("/Level2")->activeSelf());
  EXPECT_NEAR(at("/Player")->transform.position().x, 20, 1e-4);
  EXPECT_NEAR(at("/Player")->transform.eulerAngles().y, 90, 1e-2);
  // Only the enemies under the active root count.
  EXPECT_EQ(controller().Targets, 4);
  // The counter starts from the enemies present, 4, and not from the target of 3.
  EXPECT_EQ(GameplayController::deadCounter, 4);
  EXPECT_EQ(label("/Canvas/Alive"), "4");
  EXPECT_EQ(label("/Canvas/Cash"), "250");
  EXPECT_FALSE(GameplayController::next);
  // The briefing opens with the level's text and reward.
  EXPECT_TRUE(shown("/Canvas/Objective"));
  EXPECT_EQ(label("/Canvas/Objective/Text"), "Clear area 1");
  EXPECT_EQ(label("/Canvas/Objective/Reward"), "250");
}

// Index 5 matches neither of the two set-ups. The start must get through that without falling back
// to some level: no root is on, the player stays at the origin and there are no targets.
TEST_F(GameplayTest, LevelOutsideTheSetUpsSwitchesEveryLevelOffAndLeavesThePlayer) {
  play({{}, {}}, 5);
  EXPECT_FALSE(at("/Level0")->activeSelf());
  EXPECT_FALSE(at("/Level1")->activeSelf());
  EXPECT_NEAR(at("/Player")->transform.position().x, 0, 1e-4);
  EXPECT_EQ(controller().Targets, 0);
}

// The store asks for level 0 and the scene for level 1; with Testing set the scene's value wins,
// and the reward of 70 shows that the level's data follows it.
TEST_F(GameplayTest, TestingKeepsTheSceneLevel) {
  std::vector<LevelSetup> levels{{}, {.reward = 70}};
  Json scene = gameplayScene(levels);
  for (auto& o : scene["objects"])
    if (o["name"] == "Controller") {
      // The loop variable is a reference, so this edits the scene itself. It relies on the
      // controller being the object's first component.
      o["components"][0]["Testing"] = true;
      o["components"][0]["SelectedLevel"] = 1;
    }
  write("scenes/gameplay.json", scene);
  store().setInt("SelectedLevel", 0);
  std::string error;
  ASSERT_TRUE(engine->scenes().loadNow(3, error)) << error;
  step();
  EXPECT_EQ(controller().SelectedLevel, 1);
  EXPECT_EQ(label("/Canvas/Cash"), "70");
}

TEST_F(GameplayTest, HeadsUpLabelsFollowKillReportsOnce) {
  play({{.target = 3, .enemies = 3}}, 0);
  // Both reports arrive before the next step, and both must count: 3 alive becomes 1, not 2.
  kill(2);  // two deaths in one frame
  step();
  EXPECT_EQ(label("/Canvas/Alive"), "1");
  // The frame that rewrites the labels also clears this flag, which is what keeps later frames
  // from writing them again.
  EXPECT_FALSE(GameplayController::updateCall);
  EXPECT_EQ(label("/Canvas/Kills"), "2");
  EXPECT_EQ(label("/Canvas/Reward"), "300");  // a flag, not a count
  // Nothing is rewritten in frames without a kill report.
  at("/Canvas/Alive")->getComponent<cd::Text>()->text = "x";
  step(3);
  EXPECT_EQ(label("/Canvas/Alive"), "x");
}

TEST_F(GameplayTest, HitShowsBloodAndHealthAndClearsAfterHalfASecond) {
  play({{}}, 0);
  manager().setPlayerHealth(60);
  EXPECT_TRUE(shown("/Canvas/Blood"));
  EXPECT_FLOAT_EQ(at("/Canvas/Health")->getComponent<cd::Image>()->fillAmount(), 0.6f);
  seconds(0.3);
  // The second hit comes at 0.3 s and the check at 0.52 s: past the first hit's hiding at 0.5 s,
  // but before the second's at 0.8 s.
  manager().setPlayerHealth(40);
  // Hidden half a second after the first hit; the second hit's own call comes later.
  seconds(0.22);
  EXPECT_FALSE(shown("/Canvas/Blood"));
  EXPECT_FLOAT_EQ(at("/Canvas/Health")->getComponent<cd::Image>()->fillAmount(), 0.4f);
}

// Below one hit point the kit's player has fallen: the controller and the referee both call the
// level lost.
TEST_F(GameplayTest, SliverOfHealthFailsTheLevel) {
  // The limit is strict: exactly 1.0 plays on, while 0.95 already fails. No kills are reported, so
  // a win cannot mask the loss.
  struct Case {
    float health;
    bool fails;
  };
  for (const Case& c : {Case{1.0f, false}, Case{0.95f, true}, Case{0.9f, true}, Case{0.5f, true}}) {
    SCOPED_TRACE(c.health);
    play({{.target = 2, .enemies = 2}}, 0);
    manager().setPlayerHealth(c.health);
    EXPECT_EQ(shown("/Canvas/Failed"), c.fails);
    EXPECT_EQ(manager().gameState, c.fails ? GameState::Failed : GameState::Gameplay);
  }
}

TEST_F(GameplayTest, FatalHitFailsOnceWithKillsStillNeeded) {
  play({{.target = 2, .enemies = 2}}, 0);
  int before = vibrations();
  manager().setPlayerHealth(0);
  EXPECT_TRUE(shown("/Canvas/Failed"));
  EXPECT_EQ(manager().gameState, GameState::Failed);
  // The manager repeats its verdict with every report; the level fails once.
  manager().setPlayerHealth(-10);
  // Two fatal reports, 0 and then -10, but a single buzz: the second must not run the failure
  // again.
  EXPECT_EQ(vibrations() - before, 1);
  EXPECT_FALSE(shown("/Canvas/Complete"));
  // The key must be absent altogether, so a failure does not even write a cash amount of zero.
  EXPECT_FALSE(store().hasKey("TotalCash"));
}

// A player who falls after the last needed kill has won: no failure panel, no failure buzz.
TEST_F(GameplayTest, DeathAfterTheLastKillCompletesTheLevel) {
  for (float health : {0.5f, 0.0f, -20.0f}) {
    SCOPED_TRACE(health);
    // A fresh engine and store for each health value; otherwise the 120 paid in one round would
    // add to the next.
    TearDown();
    SetUp();
    play({{.reward = 120, .target = 2, .enemies = 3}}, 0);
    kill(2);
    int before = vibrations();
    manager().setPlayerHealth(health);
    step();
    // At zero or below the completion comes at once, without waiting for the slow motion. At 0.5
    // the panel is required only after the slow motion has ended.
    if (health <= 0) {
      EXPECT_TRUE(shown("/Canvas/Complete"));
      EXPECT_EQ(store().getInt("TotalCash"), 120);
    }
    EXPECT_FALSE(shown("/Canvas/Failed"));
    // For a fatal hit the one buzz allowed is the completion's own; a second would mean the
    // failure had fired as well.
    EXPECT_LE(vibrations() - before, 1);
    slowMotionEnds();
    step();
    EXPECT_FALSE(shown("/Canvas/Failed"));
    EXPECT_TRUE(shown("/Canvas/Complete"));
    EXPECT_EQ(store().getInt("TotalCash"), 120);
  }
}

// However often the outcome comes in, one play pays once and unlocks once.
TEST_F(GameplayTest, RepeatedCompletionPaysOnce) {
  // With one level unlocked, level 0 is the newest, so winning it unlocks the next: 1 becomes 2.
  // Cash goes from 15 to 215 however many of the calls below reach the completion.
  store().setInt("TotalLevels", 1);
  store().setInt("TotalCash", 15);
  play({{.reward = 200, .target = 1, .enemies = 1}, {}}, 0);
  kill();
  manager().setPlayerHealth(70);  // inside the slow motion
  slowMotionEnds();
  manager().setPlayerHealth(50);
  controller().LevelCompleted();
  step();
  EXPECT_EQ(store().getInt("TotalCash"), 215);
  EXPECT_EQ(store().getInt("TotalLevels"), 2);
  EXPECT_EQ(store().getInt("unLockLevels"), 3);
  // A new play of the same level pays again.
  play({{.reward = 200, .target = 1, .enemies = 1}, {}}, 0);
  // The paid-once guard lasts for one play, so cash rises by another 200 to 415. The level count
  // stays at 2, because level 0 is no longer the newest unlocked.
  complete();
  EXPECT_EQ(store().getInt("TotalCash"), 415);
  EXPECT_EQ(store().getInt("TotalLevels"), 2);
}

TEST_F(GameplayTest, CompletionShowsThePanelAndKeepsPlayRunning) {
  // One enemy is left over, so it is reaching the target that completes the level, not clearing
  // it.
  play({{.target = 1, .enemies = 2}}, 0);
  int before = vibrations();
  complete();
  EXPECT_TRUE(shown("/Canvas/Complete"));
  EXPECT_TRUE(GameplayController::next);
  EXPECT_EQ(vibrations() - before, 1);
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_TRUE(at("/Level0")->activeSelf());
}

TEST_F(GameplayTest, PauseStopsScaledTimeAndResumeRestoresIt) {
  play({{}}, 1);
  controller().GamePause();
  EXPECT_TRUE(controller().gamePaused);
  EXPECT_TRUE(shown("/Canvas/Paused"));
  EXPECT_EQ(engine->time().timeScale, 0.0f);
  EXPECT_FALSE(controller().a);
  EXPECT_EQ(manager().gameState, GameState::Paused);
  // A hit while paused: the blood stays until play goes on for half a second.
  manager().setPlayerHealth(50);
  // The blood's half second is counted in scaled time, which stands still at a time scale of 0, so
  // even two seconds of frames do not use it up.
  seconds(2);
  EXPECT_TRUE(shown("/Canvas/Blood"));
  // The same method pauses and resumes, depending on the current state.
  controller().GamePause();
  EXPECT_FALSE(shown("/Canvas/Paused"));
  EXPECT_EQ(engine->time().timeScale, 1.0f);
  EXPECT_TRUE(controller().a);
  EXPECT_EQ(manager().gameState, GameState::Gameplay);
  step();
  EXPECT_EQ(at("/Canvas/PauseBanner"), nullptr);  // removed at the first resume
  seconds(0.5);
  EXPECT_FALSE(shown("/Canvas/Blood"));
  // Later pauses and resumes go on without the banner.
  controller().GamePause();
  controller().GamePause();
  step();
  EXPECT_EQ(engine->time().timeScale, 1.0f);
}

TEST_F(GameplayTest, PanelButtonsLeaveTheLevel) {
  struct Case {
    const char* name;
    // A pointer to the button's handler, so each row of the table can press a different one on the
    // controller.
    void (GameplayController::*press)();
    bool completedFirst;
    int scene;
    bool next;
  };
  const std::vector<Case> cases = {
      {"home after completion", &GameplayController::OnHomePressed, true, 1, true},
      {"home after failure", &GameplayController::OnHomePressed, false, 1, false},
      {"replay", &GameplayController::OnReplayPressed, false, 3, false},
      {"continue", &GameplayController::OnContinueePressed, true, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    // Rebuilding the fixture gives every case a clean store and a new list of loaded scenes.
    SetUp();
    store().setInt("TotalLevels", 1);
    play({{.target = 1, .enemies = 1}, {}}, 0);
    if (c.completedFirst) complete();
    else manager().setPlayerHealth(0);
    (controller().*c.press)();
    // The press only asks for the scene; the step carries out the load that the next check reads.
    step();
    EXPECT_EQ(loaded.back(), c.scene);
    EXPECT_EQ(GameplayController::next, c.next);
  }
  // The store here is the last case's, so this checks that Continue moved the selection from level
  // 0 to 1.
  EXPECT_EQ(store().getInt("SelectedLevel"), 1);
}

// Home changes the scene but not the time scale, which stays at 0 after the load; Replay from the
// pause panel, by contrast, ends at 1.
TEST_F(GameplayTest, HomeFromPauseLeavesTimeStopped) {
  play({{}}, 0);
  controller().GamePause();
  controller().OnHomePressed();
  step();
  EXPECT_EQ(loaded.back(), 1);
  EXPECT_EQ(engine->time().timeScale, 0.0f);
}

TEST_F(GameplayTest, StartCameraOnlyOnTheSecondLevel) {
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    // Each round loads the scene anew, so the camera created for level 1 cannot linger and be
    // found when level 2 is checked.
    play({{}, {}, {}}, level);
    controller().levelObjective_Off();
    EXPECT_EQ(at("/StartCam(Clone)") != nullptr, level == 1);
    if (level == 1) {
      EXPECT_NEAR(at("/StartCam(Clone)")->transform.position().z, 3, 1e-4);
    }
  }
}

TEST_F(GameplayTest, TutorialPanelOpensOnRequest) {
  play({{}}, 0);
  EXPECT_FALSE(shown("/Canvas/Tutorial"));
  controller().ShowTutorial();
  EXPECT_TRUE(shown("/Canvas/Tutorial"));
  // The score is written within the call itself, so no step is needed before reading the label.
  controller().updateScoreTxt(42);
  EXPECT_EQ(label("/Canvas/Score"), "42");
}

}  // namespace
