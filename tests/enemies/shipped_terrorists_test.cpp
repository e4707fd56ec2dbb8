// The first level's guards in the shipped gameplay scene, driven as QA drives the game: hits
// reach them through their hit zones as the kit's shots do, an alerted guard comes and shoots
// the player, the pause holds the fight, the heads-up counters follow the kills, and when the
// level is won the last guard standing holds his fire.
#include <gtest/gtest.h>

#include "platform/nav/nav_mesh.h"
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
  EXPECT_EQ(get("/Canvas/HUD/Alive:Text.text"), "4");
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

  // Three of the four are needed; head shots kill at once, whatever the weapon.
  for (const char* guard : {"Terrorist1", "Terrorist2", "Terrorist3"}) hit(guard, "Head", 1);
  frames(2);
  EXPECT_EQ(get("/Canvas/HUD/Kills:Text.text"), "3");
  EXPECT_EQ(get("/Canvas/HUD/Alive:Text.text"), "1");
  EXPECT_EQ(get("GameManager.gameState"), "Completed");
  ok({{"do", "until"}, {"path", "/Canvas/LevelComplete.activeInHierarchy"}, {"equals", true}, {"timeout", 5}});
  EXPECT_EQ(ai("Terrorist4", "isAlerted"), true);
  EXPECT_EQ(ai("Terrorist4", "CanFire"), false);
  float won = health();
  seconds(3);
  EXPECT_EQ(health(), won);
  seconds(0.5);
  EXPECT_EQ(engine->findByPath(guards + "Terrorist1"), nullptr);  // removed 2 s after his death
  EXPECT_NE(engine->findByPath(guards + "Terrorist4"), nullptr);
}

}  // namespace
