// The first-run tutorial of the shipped first level, played through the driver on a fresh
// install: every prompt answered by a routed press on its real control, up to the joystick.
#include "support/game_session.h"

using cd::Json;

namespace {

struct TutorialByDriver : cdtest::GameSession {
  void startFirstLevel() {
    // A fresh install starts a fresh run: the class-wide flags of the one before do not carry.
    set("GameplayController::noAcess", false);
    set("GameplayController::touchPressed", false);
    store("TotalLevels", 1);
    store("SelectedLevel", 0);
    load(3);
    click("/Canvas/LevelObjective/Start");
  }
  void shownWithin(const std::string& path, double timeout) {
    ok({{"do", "until"}, {"path", path + ".activeInHierarchy"}, {"equals", true}, {"timeout", timeout}});
  }
  bool shown(const std::string& path) { return get(path + ".activeInHierarchy") == true; }
  // pointer 0 is the mouse, 1 and up fingers
  void swipe(int pointer = 0) {
    ok({{"do", "pointer"}, {"phase", "down"}, {"x", 900}, {"y", 300}, {"id", pointer}});
    for (int x = 880; x >= 700; x -= 20) ok({{"do", "pointer"}, {"phase", "move"}, {"x", x}, {"y", 300}, {"id", pointer}});
    ok({{"do", "pointer"}, {"phase", "up"}, {"x", 700}, {"y", 300}, {"id", pointer}});
  }
  std::string text(const std::string& path) { return get(path + ":Text.text").get<std::string>(); }
};

TEST_F(TutorialByDriver, AFreshInstallGetsThroughEveryStepToTheJoystick) {
  startFirstLevel();
  EXPECT_TRUE(shown("/Canvas/SwipeTouch"));
  for (const char* control : {"Joystick", "FireBtn", "ZoomBtn", "JumpBtn", "ChangeWeaponBtn"})
    EXPECT_FALSE(shown(std::string("/Canvas/Controls/") + control)) << control;

  swipe();
  EXPECT_EQ(stored("SwipeTouch"), 1);
  // Each answered prompt makes way for the next one and its control three seconds later.
  const char* steps[][2] = {{"/Canvas/PressFire", "/Canvas/Controls/FireBtn"},
                            {"/Canvas/PressZoom", "/Canvas/Controls/ZoomBtn"},
                            {"/Canvas/ChangeWeapon", "/Canvas/Controls/ChangeWeaponBtn"}};
  const std::string zoomed = "/FPS Player/FPS Camera/FPS Weapons:FpsFirearms.zoomed";
  for (auto& [prompt, control] : steps) {
    SCOPED_TRACE(prompt);
    shownWithin(prompt, 3.2);
    ASSERT_TRUE(shown(control));
    click(control);
    if (std::string(control) == "/Canvas/Controls/ZoomBtn") {
      frames(2);
      EXPECT_EQ(get(zoomed), true) << "the sights come up";
      // and go down again with the prompt, so that nobody walks into the fight zoomed in unawares
      ok({{"do", "until"}, {"path", zoomed}, {"equals", false}, {"timeout", 1.7}});
      EXPECT_FALSE(shown("/Canvas/PressZoom"));
    }
  }

  // A fresh install owns no grenades, so there is no grenade button to ask for: the jump step
  // comes next, and the grenade prompt never shows.
  shownWithin("/Canvas/PressJump", 3.2);
  EXPECT_FALSE(shown("/Canvas/PressGrenade"));
  EXPECT_FALSE(shown("/Canvas/Controls/GrenadeSlot/GrenadeBtn"));
  EXPECT_EQ(stored("PressGrenade"), 1);
  ASSERT_TRUE(shown("/Canvas/Controls/JumpBtn"));
  click("/Canvas/Controls/JumpBtn");
  shownWithin("/Canvas/Controls/Joystick", 3.2);
  EXPECT_FALSE(shown("/Canvas/PressJump"));
  EXPECT_EQ(get("GameplayController::tutorialEnd"), true);
  for (const char* key : {"TutorialStart", "SwipeTouch", "PressFire", "PressZoom", "ChangeWeapon", "PressJump"})
    EXPECT_EQ(stored(key), 1) << key;
}

TEST_F(TutorialByDriver, APlayerWithGrenadesIsAskedToThrowOne) {
  store("Grenades", 1);
  startFirstLevel();
  swipe();
  for (const char* control : {"/Canvas/Controls/FireBtn", "/Canvas/Controls/ZoomBtn", "/Canvas/Controls/ChangeWeaponBtn"}) {
    shownWithin(control, 3.2);
    click(control);
  }
  shownWithin("/Canvas/PressGrenade", 3.2);
  EXPECT_FALSE(shown("/Canvas/PressJump"));
  ASSERT_TRUE(shown("/Canvas/Controls/GrenadeSlot/GrenadeBtn"));
  click("/Canvas/Controls/GrenadeSlot/GrenadeBtn");
  shownWithin("/Canvas/PressJump", 3.2);
  click("/Canvas/Controls/JumpBtn");
  shownWithin("/Canvas/Controls/Joystick", 3.2);
}

// The prompts name the on-screen control for a finger and add its key for a player at the
// keyboard, following whatever the player used last; the key answers the prompt as the button does.
TEST_F(TutorialByDriver, ThePromptsNameTheKeysForAPlayerAtTheKeyboard) {
  startFirstLevel();  // the objective closed with the mouse
  EXPECT_EQ(text("/Canvas/SwipeTouch"), "Hold the right mouse button to look around");
  swipe(1);
  shownWithin("/Canvas/PressFire", 3.2);
  EXPECT_EQ(text("/Canvas/PressFire"), "Press FIRE to shoot");
  key("F");
  EXPECT_EQ(stored("PressFire"), 1);
  shownWithin("/Canvas/PressZoom", 3.2);
  EXPECT_EQ(text("/Canvas/PressZoom"), "Press ZOOM or Z to aim down the sights");
}

}  // namespace
