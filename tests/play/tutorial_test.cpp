/*
 * Checks the first level's tutorial by calling GameplayController's handlers directly and letting
 * game time run between the checks. Progress shows in two places: the stored keys, which mark a
 * step as done, and the prompts and controls that go off and come on later. The controller's
 * static flags carry the swipe and the end of the tutorial, so they are shared by whichever
 * controller is current. One table of steps drives both the full first run and the check that
 * another level ignores the same presses.
 */
#include "play/level_fixture.h"

using namespace playtest;

namespace {

struct TutorialTest : LevelFixture {};

// The grenade button is left out because it starts a first run shown and is gone three seconds in,
// while these start hidden.
const std::vector<std::string> kControls = {"/Canvas/Joystick", "/Canvas/Zoom", "/Canvas/Fire", "/Canvas/Jump",
                                            "/Canvas/Change"};

// Each step: the handler, its key, its prompt, and what it brings on 3 s later.
struct StepCase {
  // A member pointer, so that a loop can call each handler on the controller of the current scene.
  void (GameplayController::*press)();
  const char* key;
  const char* prompt;
  const char* nextPrompt;  // empty for the last step
  const char* nextControl;
};
// The order matters: each row's nextPrompt is the prompt of the row after it, and the first run
// expects that prompt to be up already when its own step is pressed.
const std::vector<StepCase> kSteps = {
    {&GameplayController::PressFireBtn, "PressFire", "/Canvas/FirePrompt", "/Canvas/ZoomPrompt", "/Canvas/Zoom"},
    {&GameplayController::PressZoomBtn, "PressZoom", "/Canvas/ZoomPrompt", "/Canvas/ChangePrompt", "/Canvas/Change"},
    {&GameplayController::ChangeWeaponButton, "ChangeWeapon", "/Canvas/ChangePrompt", "/Canvas/GrenadePrompt",
     "/Canvas/Grenade"},
    {&GameplayController::PressGeranadeBtn, "PressGrenade", "/Canvas/GrenadePrompt", "/Canvas/JumpPrompt",
     "/Canvas/Jump"},
    {&GameplayController::PressJumpBtn, "PressJump", "/Canvas/JumpPrompt", "", "/Canvas/Joystick"},
};

TEST_F(TutorialTest, FirstRunIntroducesTheControlsOneByOne) {
  play({{}}, 0);
  EXPECT_EQ(store().getInt("TutorialStart"), 1);
  EXPECT_TRUE(shown("/Canvas/SwipePrompt"));
  for (const auto& c : kControls) EXPECT_FALSE(shown(c)) << c;
  EXPECT_TRUE(shown("/Canvas/Grenade"));
  seconds(3);
  EXPECT_FALSE(shown("/Canvas/Grenade"));

  // The look pad reports a drag; the next frame takes it as the swipe.
  GameplayController::touchPressed = true;
  step();
  EXPECT_FALSE(GameplayController::touchPressed);
  EXPECT_TRUE(GameplayController::noAcess);
  EXPECT_EQ(store().getInt("SwipeTouch"), 1);
  seconds(1.5);
  EXPECT_FALSE(shown("/Canvas/SwipePrompt"));
  EXPECT_FALSE(shown("/Canvas/FirePrompt"));
  seconds(1.5);
  EXPECT_TRUE(shown("/Canvas/FirePrompt"));
  EXPECT_TRUE(shown("/Canvas/Fire"));

  for (const StepCase& s : kSteps) {
    SCOPED_TRACE(s.key);
    (controller().*s.press)();
    EXPECT_EQ(store().getInt(s.key), 1);
    // The checks at 1.4 s and 1.6 s bracket the prompt's going away at 1.5 s. The last wait ends
    // at 3.05 s, just past the reveal at 3 s.
    seconds(1.4);
    EXPECT_TRUE(shown(s.prompt));
    seconds(0.2);
    EXPECT_FALSE(shown(s.prompt));
    EXPECT_FALSE(shown(s.nextControl));
    seconds(1.45);
    if (*s.nextPrompt) {
      EXPECT_TRUE(shown(s.nextPrompt));
    }
    EXPECT_TRUE(shown(s.nextControl));
  }
  EXPECT_TRUE(GameplayController::tutorialEnd);
}

TEST_F(TutorialTest, OtherLevelsIgnoreEveryStep) {
  play({{}, {}}, 1);
  for (const auto& c : kControls) EXPECT_TRUE(shown(c)) << c;
  EXPECT_FALSE(shown("/Canvas/SwipePrompt"));
  for (const StepCase& s : kSteps) (controller().*s.press)();
  GameplayController::touchPressed = true;
  step();
  // Only level 0 listens to the look pad.
  EXPECT_TRUE(GameplayController::touchPressed);
  // hasKey tells a key that was never written from one written as 0.
  for (const char* key : {"TutorialStart", "SwipeTouch", "PressFire", "PressZoom", "ChangeWeapon", "PressGrenade",
                          "PressJump"})
    EXPECT_FALSE(store().hasKey(key)) << key;
}

TEST_F(TutorialTest, LaterRunStartsNothingButOpenStepsStillAnswer) {
  store().setInt("TutorialStart", 1);
  store().setInt("PressFire", 1);
  play({{}}, 0);
  for (const auto& c : kControls) EXPECT_TRUE(shown(c)) << c;
  seconds(3.5);
  EXPECT_TRUE(shown("/Canvas/Grenade"));

  // A step already done does nothing.
  controller().PressFireBtn();
  seconds(3.1);
  EXPECT_FALSE(shown("/Canvas/ZoomPrompt"));

  // Put up by hand, since no earlier step revealed it; otherwise finding it hidden later would
  // prove nothing.
  at("/Canvas/ZoomPrompt")->setActive(true);
  controller().PressZoomBtn();
  controller().PressZoomBtn();  // twice: the second press finds the key set
  seconds(3.1);
  EXPECT_FALSE(shown("/Canvas/ZoomPrompt"));
  EXPECT_TRUE(shown("/Canvas/ChangePrompt"));
  // Taken down by hand, so that a second reveal left over from the double press would show during
  // the next wait.
  at("/Canvas/ChangePrompt")->setActive(false);
  seconds(3.1);
  EXPECT_FALSE(shown("/Canvas/ChangePrompt"));
}

TEST_F(TutorialTest, PauseHoldsAPendingStep) {
  play({{}}, 0);
  at("/Canvas/FirePrompt")->setActive(true);
  controller().PressFireBtn();
  seconds(1);
  controller().GamePause();
  // Only unpaused time counts: 1 s before and 0.6 s after make 1.6 s, past the 1.5 s mark. Had the
  // pause counted, the prompt would be gone already.
  seconds(5);
  EXPECT_TRUE(shown("/Canvas/FirePrompt"));
  controller().GamePause();
  seconds(0.6);
  EXPECT_FALSE(shown("/Canvas/FirePrompt"));
}

TEST_F(TutorialTest, LeavingBetweenPressAndRevealLosesTheRevealButNotTheControl) {
  play({{}}, 0);
  at("/Canvas/FirePrompt")->setActive(true);
  controller().PressFireBtn();
  seconds(1);
  controller().OnReplayPressed();
  step();
  ASSERT_EQ(loaded.back(), 3);
  // Longer than the 3 s reveal, so one that survived the replay would have shown by now.
  seconds(4);
  EXPECT_FALSE(shown("/Canvas/ZoomPrompt"));
  // The start step does not run twice, so the zoom control is there in this run.
  EXPECT_TRUE(shown("/Canvas/Zoom"));
  // The key is stored at the press, not at the reveal, so the step stays done.
  EXPECT_EQ(store().getInt("PressFire"), 1);
}

TEST_F(TutorialTest, OnlyTheFirstSwipeOfTheRunIsTaken) {
  play({{}}, 0);
  GameplayController::touchPressed = true;
  step();
  ASSERT_TRUE(GameplayController::noAcess);
  // A new play of level 0 keeps the look pad quiet for the tutorial.
  play({{}}, 0);
  EXPECT_TRUE(GameplayController::noAcess);
}

}  // namespace
