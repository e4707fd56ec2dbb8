/*
 * Checks how touch input becomes player commands, and how kills, hits and pickups travel between
 * the player, the input control and the game manager. Most tests set a stick value or call a
 * button handler, run a frame, then read the resulting fields, because the stick and several
 * buttons are only taken over in the next frame. Other handlers act at once and are checked
 * without one. The slow-motion test also compares real time with game time, since the effect is
 * timed by the first and slows the second.
 */
#include "platform/fps/fps_player.h"
#include "platform/fps/kit_scene.h"
#include "platform/touch/touch_joystick.h"
#include "platform/ui/widgets.h"
#include "player/input_control.h"
#include "progress/game_manager.h"

using kittest::Json;

namespace {

struct InputControlTest : kittest::KitScene {
  void SetUp() override {
    KitScene::SetUp();
    load(Json{{"objects",
               {{{"name", "GameManager"}, {"components", {{{"type", "GameManager"}}}}},
                {{"name", "Stick"}, {"components", {{{"type", "TouchJoystick"}}}}},
                {{"name", "Prompt"}, {"active", false}},
                {{"name", "Label"}, {"components", {{{"type", "Text"}, {"text", "-"}}}}},
                {{"name", "Player"},
                 {"components",
                  {{{"type", "FpsPlayer"}},
                   {{"type", "InputControl"},
                    {"Joystick", "/Stick"},
                    {"ItemPickUpObj", "/Prompt"},
                    {"ItemInfoTxt", "/Label"}}}}}}}});
    // Runs the scene once before the test body starts changing values.
    frame();
  }
  InputControl& input() { return get<InputControl>("/Player"); }
  cd::FpsPlayer& player() { return get<cd::FpsPlayer>("/Player"); }
  cd::TouchJoystick& stick() { return get<cd::TouchJoystick>("/Stick"); }
  GameManager& referee() { return get<GameManager>("/GameManager"); }
};

TEST_F(InputControlTest, StickMovesFromTheDeadZoneEdgeAndSprintsWhenPushedFar) {
  struct Case {
    float h, v;
    float moveX, moveY;
    bool sprint;
  };
  // The dead zone is round with radius 0.25, and the rest of the travel is stretched to 0..1 along
  // the same direction. For 0.3, 0.4 the length is 0.5, which becomes (0.5 - 0.25) / 0.75 =
  // 0.3333; times the direction 0.6, 0.8 that gives 0.2, 0.26667. Sprint turns on between 0.74 and
  // 0.75 of forward or backward push.
  const Case cases[] = {
      {0.2f, 0.1f, 0, 0, false},        // inside the dead zone: exactly nothing
      {0.25f, 0, 0, 0, false},          // on its edge the output starts from 0
      {0.625f, 0, 0.5f, 0, false},
      {0, -0.625f, 0, -0.5f, false},
      {0.3f, 0.4f, 0.2f, 0.26667f, false},
      {0.6f, 0.8f, 0.6f, 0.8f, true},   // full deflection reads full
      {0, 0.75f, 0, 0.66667f, true},
      {0, -0.75f, 0, -0.66667f, true},
      {0, 0.74f, 0, 0.65333f, false},
  };
  for (const Case& c : cases) {
    stick().horizontalValue = c.h;
    stick().verticalValue = c.v;
    frame();
    // The tolerance covers the table's values, which are rounded to five decimals.
    EXPECT_NEAR(input().moveX, c.moveX, 1e-4) << c.h << "," << c.v;
    EXPECT_NEAR(input().moveY, c.moveY, 1e-4) << c.h << "," << c.v;
    EXPECT_EQ(input().sprintHold, c.sprint) << c.h << "," << c.v;
  }
}

TEST_F(InputControlTest, DigitalMovementCancelsOutAndAddsToTheStick) {
  struct Case {
    bool left, right, forward, back;
    float x, y;
  };
  const Case cases[] = {
      {true, false, false, false, -1, 0},  {false, true, false, false, 1, 0},
      {true, true, false, false, 0, 0},    {false, false, true, false, 0, 1},
      {false, false, true, true, 0, 0},    {false, false, false, true, 0, -1},
  };
  for (const Case& c : cases) {
    // All four flags are written for every row, so nothing held in one row leaks into the next.
    input().leftHold = c.left;
    input().rightHold = c.right;
    input().forwardHold = c.forward;
    input().backHold = c.back;
    frame();
    EXPECT_EQ(input().moveXButton, c.x);
    EXPECT_EQ(input().moveYButton, c.y);
  }
  // The last row left only back held, so the buttons still give 0 across and -1 along while the
  // stick adds its full 1 to the right.
  stick().horizontalValue = 1;
  frame();
  EXPECT_FLOAT_EQ(input().moveX, 1);  // 0 from the buttons plus the stick
  EXPECT_FLOAT_EQ(input().moveY, -1);
}

TEST_F(InputControlTest, ButtonsReachTheKitAndNoShotIsHeldAcrossARestart) {
  input().Fire_UI(true);
  input().Crouch_UI(true);
  input().Jump_UI(true);
  input().Reload_UI(true);
  EXPECT_FALSE(input().fireHold);  // copied by the next frame
  frame();
  EXPECT_TRUE(input().fireHold);
  EXPECT_TRUE(input().crouchHold);
  EXPECT_TRUE(input().jumpPress);
  EXPECT_TRUE(input().reloadPress);

  // Fire and crouch are still pressed here, so the restart itself has to force the held values to
  // false.
  player().restarting = true;
  frame();
  EXPECT_FALSE(input().fireHold);
  EXPECT_FALSE(input().crouchHold);
  input().Fire_UI(false);  // released during the restart: still remembered
  input().Crouch_UI(false);
  input().Jump_UI(false);
  player().restarting = false;
  frame();
  EXPECT_FALSE(input().fireHold);
  EXPECT_FALSE(input().jumpPress);
  // Reload was never released, so its press comes back after the restart, while fire and jump, let
  // go meanwhile, stay off.
  EXPECT_TRUE(input().reloadPress);

  // Zoom toggles on every call: press and release of one control cancel out.
  input().Zoom_UI(true);
  input().Zoom_UI(false);
  EXPECT_FALSE(input().zoomHold);
  input().Zoom_UI(true);
  EXPECT_TRUE(input().zoomHold);

  // No frame runs before the check: these handlers set their fields directly, unlike fire above.
  input().ThrowGrenades(true);
  input().SwitchWeapon(true);
  input().PickWeapon(true);
  EXPECT_TRUE(input().grenadeHold && input().selectNextPress && input().useHold && input().usePress);
}

TEST_F(InputControlTest, TheLastKillSlowsTheGameForThreeRealSecondsThenTheLevelIsDecided) {
  // With a target of one, a single kill is the last one.
  referee().totalTarget = 1;
  referee().updateTerroristKills();  // reaches us through the type registry
  EXPECT_TRUE(input().bulletTimePress);
  EXPECT_EQ(referee().gameState, GameState::Completed);
  frame();
  EXPECT_FLOAT_EQ(engine->time().timeScale, player().bulletTimeScale);

  // Game time is noted so that the 2.9 real seconds below can be compared with the much shorter
  // time the slowed game has seen.
  double gameStart = engine->time().time;
  run(2.9);
  EXPECT_TRUE(input().bulletTimePress);
  EXPECT_NEAR(engine->time().time - gameStart, 2.9 * player().bulletTimeScale, 0.02);

  // A second call inside the window moves the end.
  input().allowSlomoEffetct(true, 1);
  // The first window would have ended about 0.1 s into this run. The second call asked for 1 s, so
  // the effect is still on at 0.5 s and over at 1.1 s.
  run(0.5);
  EXPECT_TRUE(input().bulletTimePress);
  run(0.6);
  EXPECT_FALSE(input().bulletTimePress);
  // The flag is already down; one more frame lets the time scale follow it.
  frame();
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1);

  // Called off, it ends at once instead of running forever.
  input().allowSlomoEffetct(true, 3);
  input().allowSlomoEffetct(false, 3);
  frame();
  EXPECT_FALSE(input().bulletTimePress);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1);
}

TEST_F(InputControlTest, HitsReachTheRefereeAndTheReticleShowsThePickupPrompt) {
  referee().totalTarget = 2;
  player().applyDamage(25, nullptr, false);
  EXPECT_FLOAT_EQ(referee().playerHealth, 75);
  EXPECT_EQ(referee().gameState, GameState::Gameplay);
  // 75 - 80 would be -5, but health stops at 0, and reaching it fails the level.
  player().applyDamage(80, nullptr, false);
  EXPECT_FLOAT_EQ(referee().playerHealth, 0);
  EXPECT_EQ(referee().gameState, GameState::Failed);
  EXPECT_TRUE(player().dead());

  player().showPickupReticle("Shotgun");
  EXPECT_EQ(get<cd::Text>("/Label").text, "Shotgun");
  EXPECT_TRUE(at("/Prompt").activeSelf());
  player().showAimReticle();
  EXPECT_FALSE(at("/Prompt").activeSelf());
  // Only the prompt object is switched off; the label keeps its last text.
  EXPECT_EQ(get<cd::Text>("/Label").text, "Shotgun");
}

TEST_F(InputControlTest, SniperLevelsSwitchTheStickOff) {
  // The stick stays pushed fully right throughout, so a zero moveX can only come from switching it
  // off.
  stick().horizontalValue = 1;
  input().enableJoystick(false);
  EXPECT_FALSE(stick().activated);
  EXPECT_FALSE(stick().enabled());
  frame();
  EXPECT_EQ(input().moveX, 0);
  input().enableJoystick(true);
  EXPECT_TRUE(stick().activated && stick().enabled());
}

}  // namespace
