#include "enemies/enemy_scene.h"

#include <nlohmann/json.hpp>
#include "enemies/npc_player_move.h"
#include "platform/anim/animator.h"

using namespace enemytest;

namespace {

struct Escort : EnemyScene {
  cd::Animator& animatorAt(const std::string& path) { return *at(path).getComponent<cd::Animator>(); }

  // The referee's kills still to make when the run starts: none, unless a test says otherwise.
  // The player stands beside the character, who is free to go, unless a test puts him elsewhere.
  void setUpRun(int killsLeft = 0, cd::Vec3 player = {0, 0, -14}) {
    addPlayer(player);
    add({{"name", "Extraction"}, {"prefab", "Extraction"}, {"position", {0, 0, 12}}});
    add({{"name", "Goal"}, {"position", {3.2, 0, 12.4}}});
    add({{"name", "Cam"}, {"components", {{{"type", "Camera"}}}}});
    add({{"name", "Fade"}, {"components", {{{"type", "Animator"}, {"controller", "Fade"}}}}});
    add({{"name", "Escort"}, {"prefab", "Escort"}, {"position", {0, 0, -12}},
         {"set", {{"NPCPlayerMove", {{"target", "/Goal"}, {"player2", "/Extraction/Airframe/Passenger"},
                                     {"helicopter", "/Extraction"}, {"helicopterCamera", "/Extraction/HelicopterCamera"},
                                     {"fadeImage", "/Fade"}, {"startCamera", "/Cam"}}}}}});
    start();
    step();  // freed on the first frame by a player at his side, he sets off on the next
    referee().totalTarget = killsLeft;
  }
  bool runUntilStopped(cd::Animator& runner) {
    for (int i = 0; runner.getBool("run") && i < int(30 / kFrame); ++i) step();
    return !runner.getBool("run");
  }
};

TEST_F(Escort, TheCharacterRunsToTheStopZoneAndTwoSecondsLaterTheHelicopterFliesHimAway) {
  setUpRun();
  cd::Animator& runner = animatorAt("/Escort/Runner");
  EXPECT_TRUE(runner.getBool("run"));
  EXPECT_TRUE(runner.getBool("idle"));
  EXPECT_FALSE(animatorAt("/Extraction/Airframe/Door").enabled());
  int frames = 0;
  while (runner.getBool("run") && frames < int(30 / kFrame)) {
    step();
    ++frames;
  }
  ASSERT_FALSE(runner.getBool("run")) << "never reached the stop zone";
  EXPECT_LT(cd::Vec3::distance(at("/Escort").transform.position(), {3.2f, 0, 12.4f}), 3.0f);
  EXPECT_TRUE(animatorAt("/Extraction/Airframe/Door").enabled());
  EXPECT_TRUE(animatorAt("/Fade").getBool("fade"));

  seconds(1.9);
  EXPECT_FALSE(animatorAt("/Extraction").getBool("flyNow"));
  EXPECT_TRUE(at("/Cam").activeSelf());
  EXPECT_FALSE(at("/Extraction/HelicopterCamera").activeSelf());
  seconds(0.12);
  EXPECT_TRUE(animatorAt("/Extraction").getBool("flyNow"));
  EXPECT_TRUE(at("/Extraction/HelicopterCamera").activeSelf());
  EXPECT_FALSE(at("/Cam").activeSelf());
  EXPECT_TRUE(at("/Extraction/Airframe/Passenger").activeSelf());
  EXPECT_FALSE(at("/Escort/Runner").activeSelf());
  EXPECT_FALSE(animatorAt("/Fade").getBool("fade"));
  seconds(5);
  EXPECT_GT(at("/Extraction/Airframe").transform.position().y, 10.0f);  // away it goes
}

TEST_F(Escort, ThePauseHoldsTheHandOver) {
  setUpRun();
  cd::Animator& runner = animatorAt("/Escort/Runner");
  ASSERT_TRUE(runUntilStopped(runner));
  engine->setTimeScale(0);
  seconds(5);
  EXPECT_FALSE(animatorAt("/Extraction").getBool("flyNow"));
  engine->setTimeScale(1);
  seconds(2.1);
  EXPECT_TRUE(animatorAt("/Extraction").getBool("flyNow"));
}

// Brought to the helicopter with men still to kill, he waits by its door: the flight out would
// take the screen from a player who still has a level to win.
TEST_F(Escort, BroughtInBeforeTheLastKillHeWaitsByTheDoorUntilItIsMade) {
  setUpRun(2);
  cd::Animator& runner = animatorAt("/Escort/Runner");
  ASSERT_TRUE(runUntilStopped(runner)) << "never reached the stop zone";
  const cd::Vec3 boarded = at("/Escort").transform.position();
  at("/Goal").transform.setPosition({-20, 0, -20});  // the player runs back into the fight
  seconds(10);
  EXPECT_LT(cd::Vec3::distance(at("/Escort").transform.position(), boarded), 0.3f) << "he stays by the door";
  EXPECT_FALSE(runner.getBool("run"));
  EXPECT_FALSE(animatorAt("/Extraction/Airframe/Door").enabled());
  EXPECT_FALSE(animatorAt("/Fade").getBool("fade"));
  EXPECT_FALSE(animatorAt("/Extraction").getBool("flyNow"));
  EXPECT_TRUE(at("/Cam").activeSelf()) << "the player keeps his own view";

  referee().updateTerroristKills();
  seconds(3);
  EXPECT_FALSE(animatorAt("/Extraction").getBool("flyNow")) << "one man is still to kill";
  referee().updateTerroristKills();
  step();
  EXPECT_TRUE(animatorAt("/Extraction/Airframe/Door").enabled());
  EXPECT_TRUE(animatorAt("/Fade").getBool("fade"));
  seconds(1.9);
  EXPECT_FALSE(animatorAt("/Extraction").getBool("flyNow"));
  seconds(0.12);
  EXPECT_TRUE(animatorAt("/Extraction").getBool("flyNow"));
  EXPECT_TRUE(at("/Extraction/HelicopterCamera").activeSelf());
  EXPECT_TRUE(at("/Extraction/Airframe/Passenger").activeSelf());
  EXPECT_FALSE(at("/Cam").activeSelf());
}

// He is held where the level puts him until the player comes to his side: from across the
// yard, or from the floor above him, he stays put and stands idle.
TEST_F(Escort, HeIsHeldWhereHeIsUntilThePlayerComesToHim) {
  setUpRun(0, {0, 0, -20});
  cd::Animator& runner = animatorAt("/Escort/Runner");
  const cd::Vec3 held = at("/Escort").transform.position();
  struct Case {
    const char* where;
    cd::Vec3 feet;
    bool frees;
  } cases[] = {
      {"8 m off", {0, 0, -20}, false},
      {"on the floor above him", {0.5f, 3.2f, -12.5f}, false},
      {"4.5 m off", {0, 0, -16.5f}, false},
      {"3.5 m off", {0, 0, -15.5f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    at("/Player").transform.setPosition(c.feet + cd::Vec3{0, 1, 0});
    seconds(3);
    EXPECT_EQ(runner.getBool("run"), c.frees);
    EXPECT_EQ(cd::Vec3::distance(at("/Escort").transform.position(), held) > 0.5f, c.frees);
  }
  ASSERT_TRUE(runUntilStopped(runner)) << "once freed he makes his way to the stop zone";
  EXPECT_TRUE(animatorAt("/Extraction/Airframe/Door").enabled());
}

struct Remains : EnemyScene {};

TEST_F(Remains, TimedRemovalsGoAfterTheirLifetimeAndABodyCriesOnceOrNotAtAll) {
  add({{"name", "Smoke"}, {"components", {{{"type", "destroyedTimer"}}}}});
  add({{"name", "Body"}, {"prefab", "DeadTerrorist"}});
  add({{"name", "Quiet"}, {"prefab", "DeadTerrorist"}, {"set", {{"TerroristDead", {{"DeadSounds", Json::array()}}}}}});
  start();
  EXPECT_EQ(soundsOf("EnemyCry"), 1);  // the silent one has no cries
  seconds(1.9);
  EXPECT_NE(engine->findByPath("/Smoke"), nullptr);
  seconds(0.2);
  EXPECT_EQ(engine->findByPath("/Smoke"), nullptr);
  EXPECT_NE(engine->findByPath("/Body"), nullptr);
  seconds(1.0);
  EXPECT_EQ(engine->findByPath("/Body"), nullptr);
  EXPECT_EQ(engine->findByPath("/Quiet"), nullptr);
}

}  // namespace
