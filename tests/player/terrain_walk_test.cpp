// The player's body on the shipped levels' terrain, driven as a player walks: the stick pushed
// on the real controls.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/engine.h"
#include "support/game_session.h"

namespace {

using cd::Vec3;

struct TerrainWalk : cdtest::GameSession {
  Vec3 body() { return engine->findByName("FPS Player")->transform.position(); }
};

TEST_F(TerrainWalk, TheBodyWalksOnFromWhereverItCameToRestOnTheValleyFloor) {
  // Past the first level's tutorial, straight to the walk over the rise.
  for (const char* step : {"TutorialStart", "SwipeTouch", "PressFire", "PressZoom", "ChangeWeapon", "PressGrenade",
                           "PressJump"})
    store(step, 1);
  store("SelectedLevel", 0);
  load("Gameplay");
  click("/Canvas/LevelObjective/Start");
  // Spots on the valley floor where a walk up the valley once left the body standing with its
  // feet right on the ground, exactly as it had come to rest there; from them, the stick held
  // forward went nowhere until the player jumped.
  const Vec3 stuck[] = {{-104.84194946f, -3.48263597f, 99.24815369f}, {-104.01449585f, -3.25699759f, 104.74391937f}};
  cd::Object* stick = engine->findByPath("/Canvas/Controls/Joystick");
  ASSERT_NE(stick, nullptr);
  cd::UiRect r = engine->system<cd::UiSystem>()->screenRect(*stick);
  const float cx = r.x + r.width / 2, cy = r.y + r.height / 2;
  for (Vec3 spot : stuck) {
    set("/FPS Player.position", {spot.x, spot.y, spot.z});
    frames(2);
    ok({{"do", "pointer"}, {"phase", "down"}, {"x", cx}, {"y", cy}, {"id", 2}});
    ok({{"do", "pointer"}, {"phase", "move"}, {"x", cx}, {"y", cy - r.height}, {"id", 2}});
    seconds(0.5);
    ok({{"do", "pointer"}, {"phase", "up"}, {"x", cx}, {"y", cy - r.height}, {"id", 2}});
    Vec3 moved = body() - spot;
    EXPECT_GT(std::hypot(moved.x, moved.z), 1.0f) << "stuck at " << spot.x << ", " << spot.z;
  }
}

}  // namespace
