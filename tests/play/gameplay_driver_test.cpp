// A level played through the driver as a player plays it: the objective panel, the pause panel,
// the last kill, the completion panel's buttons, and a failed level's replay, all by routed clicks.
#include "platform/render/render_components.h"
#include "support/game_session.h"

using cd::Json;

namespace {

struct LevelByDriver : cdtest::GameSession {
  void startLevel(int level) {
    store("TotalLevels", 3);
    store("SelectedLevel", level);
    load(3);
  }
  void kill(int n) {
    for (int i = 0; i < n; ++i) ok({{"do", "call"}, {"path", "GameManager.updateTerroristKills"}, {"args", Json::array()}});
  }
  void clickWhenReady(const std::string& button, double timeout) {
    ok({{"do", "until"}, {"path", button + ":Button.interactable"}, {"equals", true}, {"timeout", timeout}});
    click(button);
  }
};

TEST_F(LevelByDriver, PauseResumeThenWinAndContinueToLevelSelection) {
  startLevel(1);
  int target = get("GameData.Missions[0].Levels[1].target");
  int reward = get("GameData.Missions[0].Levels[1].reward");
  EXPECT_EQ(get("/Canvas/LevelObjective.active"), true);
  click("/Canvas/LevelObjective/Start");
  EXPECT_EQ(get("/Canvas/LevelObjective.activeInHierarchy"), false);

  click("/Canvas/HUD/PauseBtn");
  EXPECT_EQ(get("time.timeScale"), 0.0);
  EXPECT_EQ(get("GameManager.gameState"), "Paused");
  seconds(2);  // the pause holds the game
  click("/Canvas/LevelPause/Resume");
  EXPECT_EQ(get("time.timeScale"), 1.0);
  EXPECT_EQ(get("GameManager.gameState"), "Gameplay");
  key("Escape");  // the keyboard's pause, and again to resume
  EXPECT_EQ(get("GameManager.gameState"), "Paused");
  key("Escape");
  EXPECT_EQ(get("GameManager.gameState"), "Gameplay");

  kill(target);
  // The last kill's slow motion runs three real seconds, then the level is completed.
  seconds(2.5);
  EXPECT_EQ(get("/Canvas/LevelComplete.activeInHierarchy"), false);
  ok({{"do", "until"}, {"path", "/Canvas/LevelComplete.activeInHierarchy"}, {"equals", true}, {"timeout", 2}});
  EXPECT_EQ(stored("TotalCash"), reward);
  EXPECT_EQ(get("/Canvas/LevelComplete/Cash:Text.text"), std::to_string(reward)) << "the panel names what was paid";
  EXPECT_EQ(stored("TotalLevels"), 3);  // level 1 was not the newest unlocked one
  // Delivering the outcome again pays nothing more.
  ok({{"do", "call"}, {"path", "GameManager.CheckGameStatus"}, {"args", Json::array()}});
  frames(10);
  EXPECT_EQ(stored("TotalCash"), reward);

  trace();
  clickWhenReady("/Canvas/LevelComplete/Continue", 15);
  EXPECT_EQ(stored("SelectedLevel"), 2);
  Json scenes = trace()["scenes"];
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back()["index"], 1);
  ok({{"do", "until"}, {"path", "UIManager.currentMenu"}, {"equals", "LevelSelection"}, {"timeout", 8}});
}

// The pause menu's CONTROLS page explains the controls of whatever the player used last: the
// mouse that opened it, a finger on the screen, a key; and it is right from the frame it opens.
TEST_F(LevelByDriver, TheControlsPageShowsTheControlsOfTheInputInUse) {
  auto page = [&] {
    bool touch = get("/Canvas/TutorialPanel/Body.activeInHierarchy").get<bool>();
    bool keys = get("/Canvas/TutorialPanel/KeysBody.activeInHierarchy").get<bool>();
    EXPECT_NE(touch, keys) << "one page at a time";
    return keys ? "mouse and keyboard" : "touch";
  };
  startLevel(1);
  click("/Canvas/LevelObjective/Start");
  click("/Canvas/HUD/PauseBtn");
  click("/Canvas/LevelPause/Help");
  EXPECT_EQ(page(), std::string("mouse and keyboard"));
  fingerTap("/Canvas/TutorialPanel/Title");
  EXPECT_EQ(page(), std::string("touch"));
  EXPECT_EQ(get("input.inUse"), "Touch");
  key("F12");  // any key, whether or not a control takes it
  EXPECT_EQ(page(), std::string("mouse and keyboard"));
  EXPECT_EQ(get("input.inUse"), "MouseAndKeyboard");

  click("/Canvas/TutorialPanel/Close");
  fingerTap("/Canvas/LevelPause/Help", 2);
  EXPECT_EQ(page(), std::string("touch"));
}

// The grenade button shows only once there are grenades to throw: three seconds in, when the
// store's purchases are handed over, and never without them.
TEST_F(LevelByDriver, TheGrenadeButtonWaitsForTheGrenades) {
  for (int owned : {1, 0}) {
    SCOPED_TRACE(owned ? "bought" : "not bought");
    store("Grenades", owned);
    startLevel(1);
    EXPECT_EQ(get("/Canvas/Controls/GrenadeSlot/GrenadeBtn.activeInHierarchy"), false);
    seconds(3.1);
    EXPECT_EQ(get("/Canvas/Controls/GrenadeSlot/GrenadeBtn.activeInHierarchy"), owned == 1);
  }
}

TEST_F(LevelByDriver, ALevelRewardStopsCashAtTheLargestAmount) {
  store("TotalCash", 2147483600);
  startLevel(0);
  click("/Canvas/LevelObjective/Start");
  kill(get("GameData.Missions[0].Levels[0].target"));
  ok({{"do", "until"}, {"path", "/Canvas/LevelComplete.activeInHierarchy"}, {"equals", true}, {"timeout", 6}});
  EXPECT_EQ(stored("TotalCash"), 2147483647);
}

TEST_F(LevelByDriver, DeathFailsTheLevelAndReplayStartsItAgain) {
  startLevel(0);
  click("/Canvas/LevelObjective/Start");
  ok({{"do", "call"}, {"path", "/FPS Player:FpsPlayer.applyDamage"}, {"args", {100, nullptr, false}}});
  ok({{"do", "until"}, {"path", "/Canvas/LevelFailed.activeInHierarchy"}, {"equals", true}, {"timeout", 3}});
  EXPECT_EQ(get("GameManager.gameState"), "Failed");
  EXPECT_EQ(get("/Canvas/LevelFailed/Cash:Text.text"), std::to_string(get("GameData.Missions[0].Levels[0].reward").get<int>() / 2));
  trace();
  clickWhenReady("/Canvas/LevelFailed/Replay", 15);
  Json scenes = trace()["scenes"];
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back()["index"], 3);
  EXPECT_EQ(get("GameManager.gameState"), "Gameplay");
  EXPECT_EQ(get("GameManager.playerHealth"), 100.0);
}

// Paused during the last kill's slow motion, briefly or until it would have run out: the level is
// completed all the same, and a slow motion still running goes on slowed after the resume.
TEST_F(LevelByDriver, APauseInTheLastKillsSlowMotionKeepsTheCompletion) {
  for (double pause : {0.5, 4.0}) {
    SCOPED_TRACE(pause);
    store("TotalCash", 0);
    startLevel(1);
    int reward = get("GameData.Missions[0].Levels[1].reward");
    click("/Canvas/LevelObjective/Start");
    kill(get("GameManager.totalTarget"));
    EXPECT_EQ(get("GameManager.gameState"), "Completed");
    click("/Canvas/HUD/PauseBtn");
    seconds(pause);
    EXPECT_EQ(get("/Canvas/LevelComplete.activeInHierarchy"), false);  // not while paused
    click("/Canvas/LevelPause/Resume");
    if (pause < 3) {
      EXPECT_EQ(get("/FPS Player:InputControl.bulletTimePress"), true);
      EXPECT_LT(get("time.timeScale").get<double>(), 1.0);
    }
    ok({{"do", "until"}, {"path", "/Canvas/LevelComplete.activeInHierarchy"}, {"equals", true}, {"timeout", 4}});
    EXPECT_EQ(get("GameManager.gameState"), "Completed");
    frames(1);  // the kit sees the slow motion's end on its next frame
    EXPECT_EQ(get("time.timeScale"), 1.0);
    EXPECT_EQ(stored("TotalCash"), reward);
  }
}

// The player falls below one hit point; the level is lost at the same line.
TEST_F(LevelByDriver, AFallenPlayerAlwaysFailsTheLevel) {
  struct Case {
    float damage;
    bool falls;
  };
  for (const Case& c : {Case{99.05f, true}, Case{99.5f, true}, Case{99.0f, false}}) {
    SCOPED_TRACE(c.damage);
    startLevel(0);
    click("/Canvas/LevelObjective/Start");
    ok({{"do", "call"}, {"path", "/FPS Player:FpsPlayer.applyDamage"}, {"args", {c.damage, nullptr, false}}});
    seconds(1);
    EXPECT_EQ(get("/Canvas/LevelFailed.activeInHierarchy"), c.falls);
    EXPECT_EQ(get("GameManager.gameState"), c.falls ? "Failed" : "Gameplay");
  }
}

// The second level opens on a fly-by over it; the player's own view comes back when it ends.
TEST_F(LevelByDriver, TheSecondLevelsFlyByShowsTheLevelAndHandsBackToThePlayer) {
  startLevel(1);
  click("/Canvas/LevelObjective/Start");
  auto viewFrom = [&] {
    cd::Camera* camera = cd::Camera::active(*engine);
    return camera ? camera->object().path() : std::string("none");
  };
  EXPECT_EQ(viewFrom(), "/StartCamera(Clone)");
  Json start = get("/StartCamera(Clone).position");
  seconds(1);
  EXPECT_GT(get("/StartCamera(Clone).position")[2].get<double>(), start[2].get<double>() + 5) << "it flies";
  ok({{"do", "until"}, {"path", "/StartCamera(Clone).active"}, {"equals", false}, {"timeout", 10}});
  EXPECT_EQ(viewFrom(), "/FPS Player/FPS Camera");
}

}  // namespace
