// The sniper's ledge in the shipped game: the movement stick, switched off there, is not left on
// the screen looking as if it worked; on an ordinary level it is there.
#include "support/game_session.h"

namespace {

struct SniperStick : cdtest::GameSession {
  void startLevel(int level) {
    store("TotalLevels", 10);
    store("SelectedLevel", level);
    load(3);
    click("/Canvas/LevelObjective/Start");
    seconds(1);
  }
};

TEST_F(SniperStick, TheSwitchedOffStickLeavesTheScreenOnTheSniperLedgeOnly) {
  startLevel(4);  // the first sniper ledge
  ASSERT_EQ(get("GameData.Missions[0].Levels[4].isSniperLevel"), true);
  EXPECT_EQ(get("/Canvas/Controls/Joystick:TouchJoystick.activated"), false);
  EXPECT_EQ(get("/Canvas/Controls/Joystick.activeInHierarchy"), false) << "nothing on screen that does nothing";
  // A finger where the stick would be moves nobody.
  cd::Json before = get("/FPS Player.position");
  ok({{"do", "pointer"}, {"phase", "down"}, {"x", 190}, {"y", 530}, {"id", 1}});
  ok({{"do", "pointer"}, {"phase", "move"}, {"x", 190}, {"y", 380}, {"id", 1}});
  seconds(1);
  ok({{"do", "pointer"}, {"phase", "up"}, {"x", 190}, {"y", 380}, {"id", 1}});
  EXPECT_EQ(get("/FPS Player.position"), before);

  startLevel(3);
  EXPECT_EQ(get("/Canvas/Controls/Joystick.activeInHierarchy"), true);
  EXPECT_EQ(get("/Canvas/Controls/Joystick:TouchJoystick.activated"), true);
}

}  // namespace
