// Keys and on-screen buttons tapped faster than a frame in the shipped farm level: the press and
// the release reach the game between the same two frames, as a quick tap or mouse click does on a
// slow machine, and each still does what a longer press would.
#include "platform/ui/key_shortcut.h"
#include "platform/ui/ui_system.h"
#include "support/game_session.h"

namespace {

struct KeyTaps : cdtest::GameSession {
  void startFarm() {
    store("Grenades", 1);
    store("TotalLevels", 3);
    store("SelectedLevel", 1);
    load(3);
    click("/Canvas/LevelObjective/Start");
    seconds(3.2);  // landed, and the store's grenades handed over
  }
};

TEST_F(KeyTaps, ATapBetweenTwoFramesStillFiresThrowsAndJumps) {
  startFarm();
  struct Case {
    const char* key;
    const char* path;  // a value the tap changes
  };
  const Case cases[] = {
      {"F", "/Canvas/HUD/Gun/Bullets:Text.text"},
      {"G", "/Canvas/HUD/Gun/Grenades:Text.text"},
      {"Space", "/FPS Player:FpsWalker.grounded"},
  };
  auto* keys = engine->system<cd::KeyShortcuts>();
  ASSERT_NE(keys, nullptr);
  for (const Case& c : cases) {
    cd::Json before = get(c.path);
    keys->keyDown(c.key);
    keys->keyUp(c.key);
    frames(2);
    EXPECT_NE(get(c.path), before) << c.key;
    EXPECT_FALSE(keys->held(c.key)) << c.key << " is let go the frame after";
    seconds(1.5);
  }
}

// The mouse's click (pointer 0) or a finger's tap on the real buttons, down and up between two
// frames.
TEST_F(KeyTaps, AClickOrTapBetweenTwoFramesOnAButtonStillActs) {
  startFarm();
  struct Case {
    const char* button;
    int pointer;
    const char* path;  // a value the tap changes
  };
  const Case cases[] = {
      {"/Canvas/Controls/FireBtn", 0, "/Canvas/HUD/Gun/Bullets:Text.text"},
      {"/Canvas/Controls/FireBtn", 1, "/Canvas/HUD/Gun/Bullets:Text.text"},
      {"/Canvas/Controls/GrenadeSlot/GrenadeBtn", 0, "/Canvas/HUD/Gun/Grenades:Text.text"},
      {"/Canvas/Controls/JumpBtn", 2, "/FPS Player:FpsWalker.grounded"},
      {"/Canvas/Controls/ChangeWeaponBtn", 0, "/FPS Player/FPS Camera/FPS Weapons:WeaponInventory.currentWeapon"},
  };
  auto* ui = engine->system<cd::UiSystem>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " by pointer " + std::to_string(c.pointer));
    cd::Object* button = engine->findByPath(c.button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->activeInHierarchy());
    cd::Vec2 at = ui->screenRect(*button).center();
    cd::Json before = get(c.path);
    ui->pointerDown(c.pointer, at.x, at.y);
    ui->pointerUp(c.pointer, at.x, at.y);
    frames(2);
    EXPECT_NE(get(c.path), before);
    EXPECT_EQ(ok({{"do", "call"}, {"path", std::string(c.button) + ":PressBinding.isPressed"}, {"args", cd::Json::array()}}),
              false)
        << "let go the frame after";
    seconds(1.5);
  }
}

}  // namespace
