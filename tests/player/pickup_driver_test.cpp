// A weapon lying in the shipped farm level, taken as a player takes it: the stick walks up to it,
// a drag on the look pad looks down at it, the prompt names it and its button hands it over.
#include "support/game_session.h"

using cd::Json;

namespace {

struct PickupByDriver : cdtest::GameSession {
  void pointer(const std::string& phase, double x, double y, int id) {
    ok({{"do", "pointer"}, {"phase", phase}, {"x", x}, {"y", y}, {"id", id}});
  }
  double z() { return get("/FPS Player.position")[2].get<double>(); }
  bool promptShown() { return get("/Canvas/HUD/PickUp.active").get<bool>(); }
};

TEST_F(PickupByDriver, WalkUpToTheMP5SeeItsNameTakeItAndHoldIt) {
  store("TotalLevels", 3);
  store("SelectedLevel", 1);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(1);  // landed
  ASSERT_EQ(get("/Levels/Level2/Weapons/Weapon1:WeaponPickup.NameOfItem"), "MP5");
  const double itemZ = get("/Levels/Level2/Weapons/Weapon1.position")[2].get<double>();
  EXPECT_FALSE(promptShown());

  // The stick, bottom left: pushed up, the player walks toward the gun and stops short of it.
  const double sx = 190, sy = 720 - 190;
  pointer("down", sx, sy, 1);
  pointer("move", sx, sy - 150, 1);
  for (int i = 0; i < 200 && z() < itemZ - 2.2; ++i) frames(1);
  pointer("up", sx, sy - 150, 1);
  EXPECT_NEAR(z(), itemZ - 2.2, 0.3);
  EXPECT_FALSE(promptShown()) << "looking ahead, not at the gun at the player's feet";

  // A finger drags down the look pad until the gun is under the reticle.
  pointer("down", 1000, 300, 2);
  double y = 300;
  for (int i = 0; i < 60 && !promptShown(); ++i) pointer("move", 1000, y += 8, 2);
  pointer("up", 1000, y, 2);
  ASSERT_TRUE(promptShown()) << get("/FPS Player.position").dump() << get("/Levels/Level2/Weapons/Weapon1.position").dump()
                             << get("/FPS Player/FPS Camera:CameraLook.pitch").dump() << get("/FPS Player/FPS Camera.position").dump();
  EXPECT_EQ(get("/Canvas/HUD/PickUp/Info:Text.text"), "MP5");
  EXPECT_EQ(get("/FPS Player/FPS Camera/FPS Weapons/MP5:FpsWeapon.owned"), false);

  click("/Canvas/HUD/PickUp/Take");
  frames(2);
  EXPECT_EQ(get("/FPS Player/FPS Camera/FPS Weapons/MP5:FpsWeapon.owned"), true);
  EXPECT_EQ(get("/FPS Player/FPS Camera/FPS Weapons:WeaponInventory.currentWeapon"), 4);
  EXPECT_EQ(get("/FPS Player/FPS Camera/FPS Weapons/MP5.active"), true) << "the MP5 in the player's hands";
  for (const Json& found : ok({{"do", "find"}, {"type", "WeaponPickup"}}))
    EXPECT_NE(found["path"], "/Levels/Level2/Weapons/Weapon1") << "the gun is gone from the ground";
  EXPECT_FALSE(promptShown());
}

// A guard's rifle falls beside him when he dies; it lies there ten seconds of play, and the
// pause menu holds that time.
TEST_F(PickupByDriver, ADeadGuardsRifleLiesTenSecondsOfPlayAndThePauseHoldsThem) {
  store("TotalLevels", 3);
  store("SelectedLevel", 1);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(1);
  auto rifles = [&] {
    int n = 0;
    for (const Json& found : ok({{"do", "find"}, {"type", "WeaponPickup"}}))
      n += found["active"].get<bool>() && found["path"].get<std::string>().find("AK47 Pickup") != std::string::npos;
    return n;
  };
  ASSERT_EQ(rifles(), 0);
  ok({{"do", "call"}, {"path", "/Levels/Level2/Terrorists/Terrorist1:TerroristAI.ApplyDamage"}, {"args", {1000, {0, 0, 1}, "Body"}}});
  frames(2);
  ASSERT_EQ(rifles(), 1);
  seconds(4);
  click("/Canvas/HUD/PauseBtn");
  seconds(20);
  EXPECT_EQ(rifles(), 1) << "the pause holds it";
  click("/Canvas/LevelPause/Resume");
  seconds(5.5);
  EXPECT_EQ(rifles(), 1);
  seconds(1);
  EXPECT_EQ(rifles(), 0) << "gone ten seconds of play after the guard fell";
}

}  // namespace
