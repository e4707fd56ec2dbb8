// The first level's guards in the shipped gameplay scene, driven as QA drives the game: hits
// reach them through their hit zones as the kit's shots do, an alerted guard comes and shoots
// the player, the pause holds the fight, the heads-up counters follow the kills, and when the
// level is won the last guard standing holds his fire.
#include <gtest/gtest.h>

#include <string>

#include "platform/nav/nav_mesh.h"
#include "progress/game_data.h"
#include "support/game_session.h"

namespace {

using cd::Json;

struct FirstLevelGuards : cdtest::GameSession {
  const std::string guards = "/Levels/Level1/Terrorists/";
  void SetUp() override {
    GameSession::SetUp();
    engine->system<cd::NavMesh>()->cache().setDirectory({});
    store("TotalLevels", 10);
    store("SelectedLevel", 0);
    load("Gameplay");
    click("/Canvas/LevelObjective/Start");
  }
  void hit(const std::string& guard, const std::string& zone, float damage) {
    std::string part = zone == "Head" ? "/Model/Body/Torso/Head/Skull" : "/Model/Body/Torso/Chest";
    ok({{"do", "call"}, {"path", guards + guard + part + ":Damage.ApplyDamage"}, {"args", {damage, {0, 0, 1}}}});
  }
  Json ai(const std::string& guard, const std::string& field) { return get(guards + guard + ":TerroristAI." + field); }
  float health() { return get("/FPS Player:FpsPlayer.hitPoints").get<float>(); }
};

TEST_F(FirstLevelGuards, AWoundedGuardHuntsThePlayerTheKillsCountAndTheWonLevelEndsTheFight) {
  ASSERT_TRUE(GameData::Instance);
  const int target = GameData::Instance->getSelectedLevel(0, 0).getTarget();
  const int standing = std::stoi(get("/Canvas/HUD/Alive:Text.text").get<std::string>());
  ASSERT_GT(standing, target) << "the level is won before the last of them falls";
  EXPECT_EQ(ai("Terrorist1", "isAlerted"), false);

  hit("Terrorist1", "Body", 30);
  EXPECT_EQ(ai("Terrorist1", "Health"), 70.0);
  EXPECT_EQ(ai("Terrorist1", "isAlerted"), true);
  EXPECT_EQ(ai("Terrorist2", "isAlerted"), false);

  float before = health();
  for (int i = 0; i < 30 && health() >= before; ++i) seconds(1);
  ASSERT_LT(health(), before) << "the wounded guard never got a shot at the player";
  EXPECT_EQ(get("GameplayController._levelFailed.active"), false);

  // Under fire, the red flash of each hit covers the screen: it must not swallow the click.
  click("/Canvas/HUD/PauseBtn");
  ASSERT_EQ(get("time.timeScale"), 0.0);
  float paused = health();
  seconds(3);
  EXPECT_EQ(health(), paused);
  click("/Canvas/LevelPause/Resume");

  // The target is fewer than all of them; head shots kill at once, whatever the weapon.
  for (int i = 1; i <= target; ++i) hit("Terrorist" + std::to_string(i), "Head", 1);
  frames(2);
  EXPECT_EQ(get("/Canvas/HUD/Kills:Text.text"), std::to_string(target));
  EXPECT_EQ(get("/Canvas/HUD/Alive:Text.text"), std::to_string(standing - target));
  const std::string last = "Terrorist" + std::to_string(standing);
  EXPECT_EQ(get("GameManager.gameState"), "Completed");
  ok({{"do", "until"}, {"path", "/Canvas/LevelComplete.activeInHierarchy"}, {"equals", true}, {"timeout", 5}});
  EXPECT_EQ(ai(last, "isAlerted"), true);
  EXPECT_EQ(ai(last, "CanFire"), false);
  float won = health();
  seconds(3);
  EXPECT_EQ(health(), won);
  seconds(0.5);
  EXPECT_EQ(engine->findByPath(guards + "Terrorist1"), nullptr);  // removed 2 s after his death
  EXPECT_NE(engine->findByPath(guards + last), nullptr);
}

}  // namespace
