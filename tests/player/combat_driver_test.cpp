// The shipped gameplay scene played through the driver as a player plays it: pointer drags on
// the real stick and look pad, the real buttons.
#include "platform/physics/colliders.h"
#include "support/game_session.h"

using cd::Json;

namespace {

struct CombatByDriver : cdtest::GameSession {
  void startLevel(int level) {
    store("TotalLevels", 3);
    store("SelectedLevel", level);
    load(3);
    click("/Canvas/LevelObjective/Start");
  }
  void pointer(const std::string& phase, double x, double y, int id) {
    ok({{"do", "pointer"}, {"phase", phase}, {"x", x}, {"y", y}, {"id", id}});
  }
  double at(const std::string& path, int axis) { return get(path + ".position")[axis].get<double>(); }
  void teleport(double x, double y, double z) {
    ok({{"do", "call"}, {"path", "/FPS Player:FpsWalker.teleport"}, {"args", {{x, y, z}}}});
  }
};

TEST_F(CombatByDriver, TheStickWalksThePadLooksAndCoverStopsThePlayer) {
  startLevel(1);
  seconds(1);  // landed
  EXPECT_EQ(get("/FPS Player:FpsWalker.grounded"), true);

  // The stick sits near the bottom left corner: push it up, full travel.
  const double sx = 190, sy = 720 - 190;
  double z = at("/FPS Player", 2);
  pointer("down", sx, sy, 1);
  pointer("move", sx, sy - 150, 1);
  seconds(1);
  EXPECT_GT(at("/FPS Player", 2) - z, 3.0) << "a second of walking forward";

  // A second finger drags across the right half: the body turns, the camera pitches.
  double yaw = get("/FPS Player/FPS Camera:CameraLook.yaw");
  pointer("down", 1000, 360, 2);
  pointer("move", 1040, 340, 2);
  EXPECT_GT(get("/FPS Player/FPS Camera:CameraLook.yaw").get<double>(), yaw);
  EXPECT_GT(get("/FPS Player/FPS Camera:CameraLook.pitch").get<double>(), 0);
  pointer("up", 1040, 340, 2);
  EXPECT_EQ(get("/FPS Player/FPS Camera:CameraLook.aimingAllowed"), false);

  // A stretch of the farm's yard fence stands across the way: walking into it stops short of it.
  ok({{"do", "set"}, {"path", "/FPS Player/FPS Camera:CameraLook.yaw"}, {"value", 0}});
  cd::Json cover = get("/Levels/Level2/Cover/LowWall2.position");
  teleport(cover[0].get<double>(), cover[1].get<double>() + 2, cover[2].get<double>() - 5);
  double coverNear = cover[2].get<double>() - 0.2;
  seconds(3);
  EXPECT_LT(at("/FPS Player", 2), coverNear - 0.35);
  EXPECT_GT(at("/FPS Player", 2), coverNear - 0.6) << "walked up to it";
  pointer("up", sx, sy - 150, 1);
}

}  // namespace

TEST_F(CombatByDriver, ARealSwipeOnTheLookPadTakesTheTutorialsFirstStep) {
  set("GameplayController::noAcess", false);
  set("GameplayController::touchPressed", false);
  startLevel(0);
  EXPECT_EQ(get("/Canvas/SwipeTouch.active"), true);
  EXPECT_EQ(get("/Canvas/Controls/FireBtn.active"), false);
  pointer("down", 900, 300, 3);
  pointer("move", 960, 300, 3);
  pointer("up", 960, 300, 3);
  seconds(3.2);
  EXPECT_EQ(get("/Canvas/SwipeTouch.active"), false);
  EXPECT_EQ(get("/Canvas/PressFire.active"), true);
  EXPECT_EQ(get("/Canvas/Controls/FireBtn.active"), true);
}

// The farm's first guard, shot in the chest from twelve metres.
TEST_F(CombatByDriver, ShootReloadZoomWithTheRifleAndThrowAGrenadeWithTheRealButtons) {
  store("SniperRifle", 1);
  store("Grenades", 1);
  startLevel(1);
  seconds(3.2);  // the store's weapons are handed over
  const std::string guard = "/Levels/Level2/Terrorists/Terrorist1:TerroristAI";
  const std::string inside = "/Levels/Level2/Terrorists/Terrorist3:TerroristAI";
  cd::Object* figure = engine->findByPath("/Levels/Level2/Terrorists/Terrorist1");
  ASSERT_NE(figure, nullptr);
  cd::Vec3 at = figure->transform.position();
  teleport(at.x, at.y + 1, at.z - 12);
  set("/FPS Player/FPS Camera:CameraLook.yaw", 0);
  set("/FPS Player/FPS Camera:CameraLook.pitch", -2);  // under the head
  seconds(0.5);

  EXPECT_EQ(get("/Canvas/HUD/Gun/Bullets:Text.text"), "12/48");
  double health = get(guard + ".Health").get<double>();
  click("/Canvas/Controls/FireBtn");
  EXPECT_NEAR(get(guard + ".Health").get<double>(),
              health - get("/FPS Player/FPS Camera/FPS Weapons/Pistol:FpsWeapon.damage").get<double>(), 1e-3)
      << "the pistol's shot lands in the body";
  EXPECT_EQ(get(guard + ".isAlerted"), true);
  EXPECT_EQ(get("/Canvas/HUD/Gun/Bullets:Text.text"), "11/48");
  EXPECT_EQ(ok({{"do", "call"}, {"path", "ImpactMarks.inUse"}, {"args", Json::array()}}), 1) << "a bullet hole";

  click("/Canvas/Controls/ReloadBtn");
  seconds(1.4);
  EXPECT_EQ(get("/Canvas/HUD/Gun/Bullets:Text.text"), "12/47");

  click("/Canvas/Controls/ChangeWeaponBtn");  // the knife comes after the pistol... then the rifle
  ok({{"do", "until"}, {"path", "/FPS Player/FPS Camera/FPS Weapons:WeaponInventory.currentWeapon"}, {"equals", 7},
      {"timeout", 0.1}});
  seconds(3.5);  // it came with an empty clip: it reloads by itself
  EXPECT_EQ(get("/FPS Player/FPS Camera/FPS Weapons/Sniper Rifle:FpsWeapon.clip"), 5);
  click("/Canvas/Controls/ZoomBtn");
  seconds(1);
  EXPECT_EQ(get("/FPS Player/FPS Camera/FPS Weapons:FpsFirearms.zoomed"), true);
  EXPECT_NEAR(get("/FPS Player/FPS Camera:Camera.fieldOfView").get<double>(), 12, 0.2);
  click("/Canvas/Controls/ZoomBtn");
  seconds(1);
  EXPECT_NEAR(get("/FPS Player/FPS Camera:Camera.fieldOfView").get<double>(), 60, 0.2);

  EXPECT_EQ(get(inside + ".isAlerted"), false) << "the man in the house heard nothing yet";
  set("/FPS Player/FPS Camera:CameraLook.yaw", 90);  // throw it off to the side
  frames(2);
  click("/Canvas/Controls/GrenadeSlot/GrenadeBtn");
  EXPECT_EQ(get("/Canvas/HUD/Gun/Grenades:Text.text"), "4");
  seconds(3.5);
  EXPECT_EQ(get(inside + ".isAlerted"), true) << "the blast was heard";
}

TEST_F(CombatByDriver, TheRideButtonShowsBesideTheHorseAndGoesAwayFromIt) {
  store("TotalLevels", 10);
  store("SelectedLevel", 5);
  load(3);
  click("/Canvas/LevelObjective/Start");
  Json horse = get("/Levels/Level6/Horse.position");
  double x = horse[0].get<double>(), z = horse[2].get<double>();
  EXPECT_EQ(get("/Canvas/RideBtn.active"), false);
  teleport(x, 1, z - 2);
  seconds(0.5);
  EXPECT_EQ(get("/Canvas/RideBtn.active"), true);
  teleport(x + 25, 1, z + 25);
  seconds(0.5);
  EXPECT_EQ(get("/Canvas/RideBtn.active"), false);
}

TEST_F(CombatByDriver, TheCrouchButtonHoldsTheBodyDownWhileItIsPressed) {
  startLevel(2);
  seconds(0.5);
  ok({{"do", "press"}, {"path", "/Canvas/Controls/CrouchBtn"}});
  frames(2);
  EXPECT_EQ(get("/FPS Player:FpsWalker.crouching"), true);
  ok({{"do", "release"}, {"path", "/Canvas/Controls/CrouchBtn"}});
  frames(2);
  EXPECT_EQ(get("/FPS Player:FpsWalker.crouching"), false);
}
