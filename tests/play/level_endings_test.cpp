// The two levels with a ride or a rescue in them, played through the driver in the shipped scene:
// the hostage of the forest camp follows the player to the helicopter, which flies him out; the
// canyon's horse carries the player up the canyon floor and sets him down there.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/indicator/off_screen_indicator.h"
#include "platform/nav/nav_mesh.h"
#include "platform/ui/ui_system.h"
#include "support/game_session.h"

namespace {

using cd::Vec3;

struct LevelEndings : cdtest::GameSession {
  void SetUp() override {
    GameSession::SetUp();
    engine->system<cd::NavMesh>()->cache().setDirectory({});
  }
  void play(int level) {
    store("TotalLevels", 10);
    store("SelectedLevel", level);
    load("Gameplay");
    click("/Canvas/LevelObjective/Start");
  }
  Vec3 position(const std::string& path) { return engine->findByPath(path)->transform.position(); }
  cd::Animator& animator(const std::string& path) { return *engine->findByPath(path)->getComponent<cd::Animator>(); }
  void teleport(Vec3 p) { ok({{"do", "call"}, {"path", "/FPS Player:FpsWalker.teleport"}, {"args", {{p.x, p.y, p.z}}}}); }
  bool onNavmesh(Vec3 feet) {
    auto hit = engine->system<cd::NavMesh>()->samplePosition(feet, 0.8f);
    return hit && std::abs(hit->position.y - feet.y) < 0.8f;
  }
};

// He is held in his hut until the player comes for him; then he follows the player to the
// helicopter. Brought there with the camp's men still to kill, he waits by its door while the
// player goes on fighting, and the flight out comes with the last kill, beside the completion.
TEST_F(LevelEndings, TheHostageFollowsThePlayerToTheHelicopterAndIsFlownOutOnceTheFightingIsDone) {
  play(6);
  const std::string level = "/Levels/Level7";
  ASSERT_TRUE(engine->findByPath(level + "/Escort"));
  Vec3 hostage = position(level + "/Escort");
  EXPECT_GT(hostage.z - position("/FPS Player").z, 40) << "he is held in the camp, across the clearing";
  cd::Animator& runner = animator(level + "/Escort/Runner");
  cd::Object& extraction = *engine->findByPath(level + "/Extraction");
  auto* arrows = engine->findObjectOfType<cd::OffScreenIndicator>();
  ASSERT_NE(arrows, nullptr);

  // While the player fights his way in, the hostage stays in his hut.
  seconds(20);
  EXPECT_LT(Vec3::distance(position(level + "/Escort"), hostage), 0.5f) << "he waits in the hut to be freed";
  EXPECT_FALSE(runner.getBool("run"));
  EXPECT_FALSE(arrows->isRegistered(extraction)) << "no way out to show before he is free";

  // The player comes to the hut's door, walking up to it with the stick, and frees him.
  teleport(hostage + Vec3{0, 0.5f, -8});
  cd::UiRect stick = engine->system<cd::UiSystem>()->screenRect(*engine->findByPath("/Canvas/Controls/Joystick"));
  const double cx = stick.x + stick.width / 2, cy = stick.y + stick.height / 2, up = cy - stick.height * 0.45;
  ok({{"do", "pointer"}, {"phase", "down"}, {"x", cx}, {"y", cy}, {"id", 1}});
  ok({{"do", "pointer"}, {"phase", "move"}, {"x", cx}, {"y", up}, {"id", 1}});
  for (int i = 0; !runner.getBool("run") && i < 40; ++i) seconds(0.1);
  ok({{"do", "pointer"}, {"phase", "up"}, {"x", cx}, {"y", up}, {"id", 1}});
  ASSERT_TRUE(runner.getBool("run")) << "walking up to his door frees him; the player stands at "
                                     << position("/FPS Player").x << ", " << position("/FPS Player").z;
  EXPECT_GT(Vec3::distance(position("/FPS Player"), hostage), 2.5f) << "from the doorway, not from his side";
  EXPECT_TRUE(arrows->isRegistered(extraction)) << "an arrow shows the way to the helicopter";

  // The player goes on to wait by the helicopter's door; the hostage makes his way out of the
  // hut and across the camp to him. The camp's men are not this test's business: the player is
  // kept on his feet.
  Vec3 zone = position(level + "/Extraction/StopZone");
  Vec3 door = position(level + "/Extraction");
  teleport(zone + (door - zone) * 0.35f + Vec3{0, 0.5f, 0});
  int waited = 0;
  while (runner.getBool("run") && waited < 60) {
    seconds(1);
    set("FpsPlayer.hitPoints", 100);
    ++waited;
  }
  ASSERT_FALSE(runner.getBool("run")) << "the hostage never reached the helicopter; he stands at "
                                      << position(level + "/Escort").x << ", " << position(level + "/Escort").z;
  EXPECT_GT(waited, 8) << "fifty metres take a while";
  int killsLeft = get("GameManager.totalTarget");
  ASSERT_GT(killsLeft, 0);

  // The player turns back to the camp; the hostage stays put and the player keeps his view.
  Vec3 boarded = position(level + "/Escort");
  teleport(hostage + Vec3{0, 0.5f, -25});
  seconds(8);
  cd::Animator& helicopter = animator(level + "/Extraction");
  EXPECT_FALSE(helicopter.getBool("flyNow"));
  EXPECT_LT(Vec3::distance(position(level + "/Escort"), boarded), 0.5f) << "he waits by the door";
  EXPECT_EQ(get("/FPS Player/FPS Camera.activeInHierarchy"), true);
  EXPECT_EQ(get(level + "/Extraction/HelicopterCamera.activeInHierarchy"), false);
  click("/Canvas/HUD/PauseBtn");
  EXPECT_EQ(get("/Canvas/LevelPause.activeInHierarchy"), true) << "the pause menu still answers";
  click("/Canvas/LevelPause/Resume");

  for (int i = 0; i < killsLeft; ++i)
    ok({{"do", "call"}, {"path", "GameManager.updateTerroristKills"}, {"args", cd::Json::array()}});
  for (int i = 0; !helicopter.getBool("flyNow") && i < 16; ++i) seconds(0.25);
  ASSERT_TRUE(helicopter.getBool("flyNow")) << "the last kill hands him over";
  EXPECT_TRUE(engine->findByPath(level + "/Extraction/Airframe/Passenger")->activeInHierarchy());
  EXPECT_TRUE(engine->findByPath(level + "/Extraction/HelicopterCamera")->activeInHierarchy());
  EXPECT_FALSE(arrows->isRegistered(extraction)) << "and goes once he is aboard";
  // The flight out has the screen to itself for a while: no controls over it, and the completion
  // panel comes once it has been seen.
  EXPECT_EQ(get("/Canvas/HUD.activeInHierarchy"), false);
  EXPECT_EQ(get("/Canvas/Controls.activeInHierarchy"), false);
  seconds(3);
  EXPECT_EQ(get("/Canvas/LevelComplete.activeInHierarchy"), false) << "the panel over the take-off";
  ok({{"do", "until"}, {"path", "/Canvas/LevelComplete.activeInHierarchy"}, {"equals", true}, {"timeout", 3}});
  ok({{"do", "until"}, {"path", "/Canvas/LevelComplete/Continue:Button.interactable"}, {"equals", true}, {"timeout", 8}});
  click("/Canvas/LevelComplete/Continue");
  EXPECT_EQ(stored("SelectedLevel"), 7) << "on to the next level";
}

TEST_F(LevelEndings, TheCanyonHorseCarriesThePlayerUpTheCanyon) {
  play(5);
  const std::string horse = "/Levels/Level6/Horse";
  ASSERT_TRUE(engine->findByPath(horse));
  Vec3 start = position(horse);
  teleport(position(horse + "/PlayerPosition") + Vec3{0, 0.5f, 0});
  seconds(0.5);
  ASSERT_EQ(get("/Canvas/RideBtn.active"), true) << "standing by the horse offers the ride";
  click("/Canvas/RideBtn");
  ASSERT_EQ(get("/Canvas/HorseControls.active"), true);

  ok({{"do", "press"}, {"path", "/Canvas/HorseControls/Run"}});
  seconds(2);
  ok({{"do", "release"}, {"path", "/Canvas/HorseControls/Run"}});
  seconds(0.5);
  Vec3 end = position(horse);
  EXPECT_GT(end.z - start.z, 10) << "a gallop up the canyon floor";
  EXPECT_NEAR(end.y, start.y, 3.0f) << "on the ground, not through it or above it";

  // A turn across the canyon before getting off: the rider lands looking the way the horse
  // faces, not the way he faced when he got on.
  ok({{"do", "press"}, {"path", "/Canvas/HorseControls/Right"}});
  seconds(0.75);
  ok({{"do", "release"}, {"path", "/Canvas/HorseControls/Right"}});
  Vec3 heading = engine->findByPath(horse)->transform.forward();
  ASSERT_LT(heading.z, 0.9f) << "the horse turned";
  click("/Canvas/HorseControls/Dismount");
  seconds(1);
  EXPECT_EQ(get("/Canvas/HorseControls.active"), false);
  // The player's body now lives under its holder; it is found by name.
  Vec3 feet = engine->findByName("FPS Player")->transform.position() - Vec3{0, 0.9f, 0};
  EXPECT_GT(feet.z - start.z, 8) << "set down where the ride ended";
  EXPECT_TRUE(onNavmesh(feet)) << "on walkable ground at " << feet.x << ", " << feet.y << ", " << feet.z;
  Vec3 facing = engine->findByName("FPS Camera")->transform.forward();
  EXPECT_GT(facing.x * heading.x + facing.z * heading.z, 0.95f) << "looking where the ride went";
}

}  // namespace
