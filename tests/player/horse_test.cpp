// Mounting, riding and dismounting the horse prefab with a first-person player laid out as in the
// gameplay scene: the camera, body and weapons go under their holders and come back.
#include "enemies/enemy_scene.h"

#include <nlohmann/json.hpp>
#include "platform/anim/animator.h"
#include "platform/store/settings_store.h"
#include "player/horse_controller.h"
#include "player/horse_ride.h"

using namespace enemytest;

namespace {

// Puts a player, a horse and the controls they share in an enemy scene. The horse's overrides find
// these objects by path, so a name changed here must change in the "set" block too.
struct Horse : EnemyScene {
  void SetUp() override {
    EnemyScene::SetUp();
    add({{"name", "FPS Player"}, {"tag", "Player"}, {"position", {0, 1, -10}},
         {"components", {{{"type", "FpsPlayer"}},
                         {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}},
                         {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                         {{"type", "PlayerCollisionDetection"}}}},
         {"children", {{{"name", "CamHolder"}, {"position", {0, 0.7, 0}}},
                       {{"name", "FPS Camera"}, {"position", {0, 0.7, 0}}, {"components", {{{"type", "Camera"}}}},
                        {"children", {{{"name", "WeaponsHolder"}}, {{"name", "FPS Weapons"}}}}}}}});
    add({{"name", "PlayerHolder"}});
    // The comparison is true for "Controls" alone, so the ride button and both horse controls
    // start hidden.
    for (const char* name : {"Controls", "RideBtn", "HorseControls", "HorseJump"})
      add({{"name", name}, {"active", std::string(name) == "Controls"}});
    // The animator starts disabled, so finding it enabled after the dismount shows that the ride
    // turned it on.
    add({{"name", "Hint"}, {"components", {{{"type", "Image"}}, {{"type", "Animator"}, {"controller", "Fade"}, {"enabled", false}}}}});
    add({{"name", "Steering"}, {"components", {{{"type", "HorseSteering"}}}}});
    add({{"name", "Horse"}, {"prefab", "Horse"}, {"position", {0, 0, 10}},
         {"set", {{"HorseController", {{"fpsCanvas", "/Controls"}, {"HorseControlls", "/HorseControls"},
                                       {"rideButton", "/RideBtn"}, {"jumpButton", "/HorseJump"},
                                       {"fpsMainCam", "/FPS Player/CamHolder"}, {"fpsPlayer", "/PlayerHolder"},
                                       {"fpsWeapons", "/FPS Player/FPS Camera/WeaponsHolder"},
                                       {"mouseLookImg", "/Hint:Image"}}}}}});
  }
  HorseSteering& steering() { return *at("/Steering").getComponent<HorseSteering>(); }
  cd::Animator& gait() { return *at("/Horse/HorseModel").getComponent<cd::Animator>(); }
  // Asks about the whole parent chain: an object that is itself active still counts as hidden
  // under an inactive parent.
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
};

TEST_F(Horse, TheRideButtonMountsARideCarriesThePlayerAndDismountingLandsHimWhereTheRideEnded) {
  start();
  EXPECT_FALSE(shown("/RideBtn"));
  // From z -10 to z 9 brings him from 20 m to 1 m from the horse, which stands at z 10.
  at("/FPS Player").transform.setPosition({0, 1, 9});  // walks up to the horse
  seconds(0.2);
  ASSERT_TRUE(shown("/RideBtn"));

  steering().Mount();
  // Mounting moves the player under the holder, so from here on his path starts with
  // /PlayerHolder.
  EXPECT_EQ(at("/PlayerHolder/FPS Player").parent(), &at("/PlayerHolder"));
  EXPECT_EQ(at("/PlayerHolder/FPS Player/CamHolder/FPS Camera").parent()->name, "CamHolder");
  EXPECT_FALSE(shown("/PlayerHolder/FPS Player"));
  for (const char* on : {"/Horse/Rider", "/Horse/HorseCamera", "/HorseControls", "/HorseJump"}) EXPECT_TRUE(shown(on)) << on;
  for (const char* off : {"/Controls", "/RideBtn"}) EXPECT_FALSE(shown(off)) << off;

  // At the 9 m/s implied by 27 m in three seconds, two seconds straight ahead cover about 18 m,
  // enough to pass the 15 m check below even though the last second curves.
  steering().Run(true);
  seconds(2);
  EXPECT_EQ(gait().currentStateName(), "Gallop");
  steering().TurnLeft(true);
  seconds(1);
  steering().Run(false);
  steering().TurnLeft(false);
  seconds(0.1);
  // Taken after both buttons are let go and a tenth of a second has passed, so it marks the end of
  // the ride for the later checks.
  cd::Vec3 rode = at("/Horse").transform.position();
  EXPECT_GT(cd::Vec3::distance(rode, {0, 0, 10}), 15.0f);
  EXPECT_NEAR(rode.y, 0, 0.05f);

  steering().Run(true);  // still held down as the rider gets off
  steering().Dismount();
  cd::Object& player = at("/PlayerHolder/FPS Player");
  EXPECT_TRUE(player.activeInHierarchy());
  EXPECT_LT(cd::Vec3::distance(player.transform.position(), at("/Horse/PlayerPosition").transform.position()), 0.01f);
  // The added 1 is the height of the player's origin in this scene, where he starts at y 1 while
  // the horse's origin is on the ground.
  EXPECT_LT(cd::Vec3::distance(player.transform.position(), rode + cd::Vec3{0, 1, 0}), 2.5f);
  // Run was still held at the dismount, so this fails unless getting off clears the flags itself.
  for (const char* flag : {"Run", "Back", "TurnLeft", "TurnRight"}) EXPECT_FALSE(gait().getBool(flag)) << flag;
  for (const char* on : {"/Controls", "/PlayerHolder/FPS Player/CamHolder/FPS Camera"}) EXPECT_TRUE(shown(on)) << on;
  for (const char* off : {"/Horse/Rider", "/Horse/HorseCamera", "/HorseControls", "/HorseJump"}) EXPECT_FALSE(shown(off)) << off;
  EXPECT_EQ(engine->store().getInt("StopRide"), 1);
  seconds(1);
  EXPECT_EQ(cd::Vec3::distance(at("/Horse").transform.position(), rode) < 0.01f, true);  // it stays put
  EXPECT_TRUE(at("/Hint").getComponent<cd::Animator>()->enabled());
  // With the second above this makes 3.1 s since the dismount: the hint must last past 1 s and be
  // off by then.
  seconds(2.1);
  EXPECT_FALSE(at("/Hint").getComponent<cd::Animator>()->enabled());
}

TEST_F(Horse, AJumpLeavesTheGroundAndComesBackAndAWallStopsTheGallop) {
  // The wall is 1 m thick around z 20, so its near face is at z 19.5.
  add(box("Wall", {0, 1.5f, 20}, {10, 3, 1}, false));
  start();
  // The player is still 20 m away at z -10; calling the steering directly leaves the ride button
  // and its zone out of it.
  steering().Mount();
  steering().Jump();
  float highest = 0;
  // The height is sampled after every step because the peak lies somewhere inside the jump, and
  // the 60 steps must also cover the landing.
  for (int i = 0; i < 60; ++i) {
    step();
    highest = std::max(highest, at("/Horse").transform.position().y);
  }
  EXPECT_GT(highest, 0.5f);
  EXPECT_NEAR(at("/Horse").transform.position().y, 0, 0.05f);
  EXPECT_TRUE(at("/Horse").getComponent<HorseRide>()->grounded());

  steering().Run(true);
  seconds(3);  // 27 m of gallop, but the wall is 10 m ahead
  float z = at("/Horse").transform.position().z;
  EXPECT_LT(z, 19.0f);
  // The lower bound proves that the horse really galloped at least 5 m; one that never left z 10
  // would pass the upper bound too.
  EXPECT_GT(z, 15.0f);
}

}  // namespace
