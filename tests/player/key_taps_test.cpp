// Keys tapped faster than a frame in the shipped farm level: the press and the release reach the
// game between the same two frames, as a quick tap does on a slow machine, and each still does
// what a longer press would.
#include "platform/ui/key_shortcut.h"
#include "support/game_session.h"

namespace {

struct KeyTaps : cdtest::GameSession {};

TEST_F(KeyTaps, ATapBetweenTwoFramesStillFiresThrowsAndJumps) {
  store("Grenades", 1);
  store("TotalLevels", 3);
  store("SelectedLevel", 1);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(3.2);  // landed, and the store's grenades handed over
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

}  // namespace
