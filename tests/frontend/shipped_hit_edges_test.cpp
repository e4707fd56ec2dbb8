// A guard's bullet landing on the player in the shipped first level: the red of the hit lies along
// the screen's edges, deepest on the side the shot came from, and the middle of the picture, where
// the player aims, stays clear.
#include "frontend/combat_overlay.h"

#include "platform/fps/fps_player.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widgets.h"
#include "support/game_session.h"

namespace {

struct ShippedHitEdges : cdtest::GameSession {};

TEST_F(ShippedHitEdges, AHitReddensTheEdgesAndLeavesTheMiddleClear) {
  storeTutorialDone();
  store("TotalLevels", 1);
  store("SelectedLevel", 0);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(1);
  ok({{"do", "call"}, {"path", "/FPS Player:FpsPlayer.applyDamage"}, {"args", {5, "/Levels/Level1/Terrorists/Terrorist1", false}}});
  frames(1);

  // The heads-up display's blood picture, stretched over the whole screen.
  const float w = 1280, h = 720;
  cd::Object* blood = engine->findByPath("/Canvas/BloodImg");
  ASSERT_TRUE(blood && blood->activeInHierarchy());
  auto* image = blood->getComponent<cd::Image>();
  ASSERT_NE(image, nullptr);
  const cd::Sprite* sprite = image->activeSprite().get();
  auto redAt = [&](float x, float y) {
    float a = image->color.a;
    if (sprite) {
      int px = std::min(sprite->width - 1, int(x / w * float(sprite->width)));
      int py = std::min(sprite->height - 1, int(y / h * float(sprite->height)));
      a *= float(sprite->pixels[size_t(py * sprite->width + px) * 4 + 3]) / 255;
    }
    return a;
  };
  for (float x = 0.25f * w; x <= 0.75f * w; x += 40)
    for (float y = 0.25f * h; y <= 0.75f * h; y += 40) ASSERT_EQ(redAt(x, y), 0) << x << ", " << y;
  for (auto [x, y] : {std::pair{w / 2, 1.0f}, std::pair{w / 2, h - 1}, std::pair{1.0f, h / 2}, std::pair{w - 1, h / 2}})
    EXPECT_GT(redAt(x, y), 0.3f) << x << ", " << y;

  // The flash toward the shooter keeps to its edge too.
  cd::gfx::CombatOverlay overlay;
  overlay.build(*engine, int(w), int(h));
  ASSERT_GT(overlay.hurtFlash(), 0.9f);
  int red = 0;
  for (const cd::gfx::OverlayVertex& v : overlay.triangles()) {
    if (v.a <= 0 || v.r < 0.8f || v.g > 0.1f) continue;
    ++red;
    bool middle = v.x > 0.25f * w && v.x < 0.75f * w && v.y > 0.25f * h && v.y < 0.75f * h;
    EXPECT_FALSE(middle) << v.x << ", " << v.y;
  }
  EXPECT_GT(red, 0);
}

}  // namespace
