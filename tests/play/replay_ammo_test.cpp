// Level 1 lost and played again, as a new player does it: every attempt starts with what the level
// start hands over, and the heads-up counts say what the weapon in hand really holds.
#include "support/game_session.h"

using cd::Json;

namespace {

struct ReplayAmmo : cdtest::GameSession {
  const std::string bullets = "/Canvas/HUD/Gun/Bullets:Text.text";
  const std::string mp5 = "/FPS Player/FPS Camera/FPS Weapons/MP5:FpsWeapon";

  std::string label() { return get(bullets).get<std::string>(); }
  void startAttempt() {
    ok({{"do", "until"}, {"path", "/Canvas/LevelObjective/Start:Button.interactable"}, {"equals", true}, {"timeout", 5}});
    click("/Canvas/LevelObjective/Start");
    seconds(3.2);  // landed, and the store's weapons handed over
  }
};

TEST_F(ReplayAmmo, AReplayAfterEmptyingEveryGunStartsWithFullReservesThatTheCountsShow) {
  // What the main menu's store and a finished tutorial leave behind.
  store("MP5", 1);
  storeTutorialDone();
  store("TotalLevels", 1);
  store("SelectedLevel", 0);
  load(3);
  startAttempt();
  // Spent and lost.
  set(mp5 + ".clip", 0);
  set(mp5 + ".reserve", 0);
  ok({{"do", "call"}, {"path", "/FPS Player:FpsPlayer.applyDamage"}, {"args", {100, nullptr, false}}});
  ok({{"do", "until"}, {"path", "/Canvas/LevelFailed/Replay:Button.interactable"}, {"equals", true}, {"timeout", 15}});
  click("/Canvas/LevelFailed/Replay");

  startAttempt();
  EXPECT_EQ(label(), "12/48");
  EXPECT_EQ(get(mp5 + ".reserve"), 150);
  // The pistol fired dry with the FIRE button, then the WEAPON button brings up the MP5, whose
  // empty clip loads from its reserve by itself.
  for (int shot = 0; shot < 100 && label() != "0/0"; ++shot) {
    click("/Canvas/Controls/FireBtn");
    seconds(0.3);
  }
  ASSERT_EQ(label(), "0/0");
  click("/Canvas/Controls/ChangeWeaponBtn");
  EXPECT_EQ(get("/FPS Player/FPS Camera/FPS Weapons:WeaponInventory.currentWeapon"), 4);
  EXPECT_EQ(label(), "0/150");
  ok({{"do", "until"}, {"path", bullets}, {"equals", "30/120"}, {"timeout", 3}});
}

}  // namespace
