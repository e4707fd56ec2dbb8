// A weapon lying in the shipped farm level, taken as a player takes it: the stick walks up to it,
// a drag on the look pad looks down at it, the prompt names it and its button hands it over.
#include <cmath>

#include "platform/indicator/off_screen_indicator.h"
#include "platform/render/render_components.h"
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
  const Json pitch = get("/FPS Player/FPS Camera:CameraLook.pitch");
  EXPECT_FALSE(promptShown());

  // The stick, bottom left: pushed up, the player walks toward the gun. Its name comes up as he
  // comes within a stride or two of it, while he still looks ahead and not down at it.
  const double sx = 190, sy = 720 - 190;
  pointer("down", sx, sy, 1);
  pointer("move", sx, sy - 150, 1);
  for (int i = 0; i < 200 && z() < itemZ - 1 && !promptShown(); ++i) frames(1);
  pointer("up", sx, sy - 150, 1);
  ASSERT_TRUE(promptShown());
  EXPECT_GT(itemZ - z(), 1.5) << "shown before the player stands on it";
  EXPECT_EQ(get("/FPS Player/FPS Camera:CameraLook.pitch"), pitch);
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

// On the valley road a guard falls and his rifle lies at the player's feet: its arrow points
// straight down from the bottom edge, its name comes up while the player still looks ahead, and a
// quick click on TAKE hands it over well inside its ten seconds.
TEST_F(PickupByDriver, ADeadGuardsRifleAtThePlayersFeetIsTakenWithoutLookingDown) {
  storeTutorialDone();
  store("TotalLevels", 1);
  store("SelectedLevel", 0);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(1);
  ok({{"do", "call"}, {"path", "/Levels/Level1/Terrorists/Terrorist1:TerroristAI.ApplyDamage"}, {"args", {1000, {0, 0, 1}, "Body"}}});
  frames(2);
  const Json rifle = get("/AK47 Pickup.position");
  // The player has run up to it and stands beside it, the view level, the rifle a little behind.
  const Json pitch = get("/FPS Player/FPS Camera:CameraLook.pitch");
  cd::Vec3 ahead = engine->findByPath("/FPS Player/FPS Camera")->transform.forward();
  cd::Vec3 across = cd::Vec3{ahead.x, 0, ahead.z} * (0.9f / std::hypot(ahead.x, ahead.z));
  set("/FPS Player.position", {rifle[0].get<double>() + across.x, rifle[1].get<double>() + 1.2, rifle[2].get<double>() + across.z});
  seconds(0.5);
  ASSERT_TRUE(promptShown());
  EXPECT_EQ(get("/Canvas/HUD/PickUp/Info:Text.text"), "AK47");
  EXPECT_EQ(get("/FPS Player/FPS Camera:CameraLook.pitch"), pitch);

  auto* indicator = engine->findObjectOfType<cd::OffScreenIndicator>();
  cd::Camera* camera = cd::Camera::active(*engine);
  ASSERT_TRUE(indicator && camera);
  int underfoot = 0;
  for (const cd::EdgeArrow& a : indicator->arrows(*camera, {1280, 720}))
    if (a.indicatorId == 1 && std::abs(a.position.x - 640) < 1 && a.position.y > 650 && std::abs(a.angle - cd::kPi / 2) < 1e-3f)
      ++underfoot;
  EXPECT_EQ(underfoot, 1) << "one yellow arrow at the bottom middle, pointing down at the feet";

  click("/Canvas/HUD/PickUp/Take");
  frames(2);
  EXPECT_EQ(get("/FPS Player/FPS Camera/FPS Weapons/AK47:FpsWeapon.owned"), true);
  EXPECT_EQ(get("/FPS Player/FPS Camera/FPS Weapons:WeaponInventory.currentWeapon"), 5);
  EXPECT_FALSE(promptShown());

  // A second rifle taken with the AK in hand tops up its reserve, and the heads-up count says so
  // at once: a player who reads the old reserve thinks himself out of rounds.
  const Json held = get("/FPS Player/FPS Camera/FPS Weapons/AK47:FpsWeapon.reserve");
  const std::string before = get("/Canvas/HUD/Gun/Bullets:Text.text");
  ok({{"do", "call"}, {"path", "/Levels/Level1/Terrorists/Terrorist2:TerroristAI.ApplyDamage"}, {"args", {1000, {0, 0, 1}, "Body"}}});
  frames(2);
  const Json second = get("/AK47 Pickup.position");
  set("/FPS Player.position", {second[0].get<double>() + across.x, second[1].get<double>() + 1.2, second[2].get<double>() + across.z});
  seconds(0.5);
  ASSERT_TRUE(promptShown());
  click("/Canvas/HUD/PickUp/Take");
  frames(2);
  const int reserve = get("/FPS Player/FPS Camera/FPS Weapons/AK47:FpsWeapon.reserve").get<int>();
  ASSERT_GT(reserve, held.get<int>());
  const int clip = get("/FPS Player/FPS Camera/FPS Weapons/AK47:FpsWeapon.clip").get<int>();
  EXPECT_NE(get("/Canvas/HUD/Gun/Bullets:Text.text"), before);
  EXPECT_EQ(get("/Canvas/HUD/Gun/Bullets:Text.text"), std::to_string(clip) + "/" + std::to_string(reserve));
}

}  // namespace
