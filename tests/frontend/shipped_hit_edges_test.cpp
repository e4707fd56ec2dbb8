// A guard's bullet landing on the player in the shipped first level: the red of the hit lies along
// the screen's edges, deepest on the side the shot came from, and the middle of the picture, where
// the player aims, stays clear.
#include "frontend/combat_overlay.h"

#include <algorithm>
#include <string>

#include "platform/fps/fps_player.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widgets.h"
#include "support/game_session.h"

namespace {

struct ShippedHitEdges : cdtest::GameSession {
  // The first level, past its objective panel.
  void startTheFirstLevel() {
    storeTutorialDone();
    store("TotalLevels", 1);
    store("SelectedLevel", 0);
    load(3);
    click("/Canvas/LevelObjective/Start");
    seconds(1);
  }
};

TEST_F(ShippedHitEdges, AHitReddensTheEdgesAndLeavesTheMiddleClear) {
  startTheFirstLevel();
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

// The level's guards shooting at the player: their rounds bring no shooter to point at, so the
// red is the blood picture along the edges alone, no band over a third of the picture on top of
// it; it is never deeper than one hit's, however many land, and dies away within half a second
// of the last.
TEST_F(ShippedHitEdges, GuardsRoundsRedTheEdgesOnceAndTheRedDiesAway) {
  startTheFirstLevel();
  for (const cd::Json& found : ok({{"do", "find"}, {"type", "TerroristAI"}}))
    ok({{"do", "call"}, {"path", found["path"].get<std::string>() + ":TerroristAI.setAlert"}});
  ok({{"do", "until"}, {"path", "/FPS Player:FpsPlayer.lastHitAt"}, {"approx", 1e6}, {"tol", 1e6 - 0.001}, {"timeout", 60}});

  cd::Object* blood = engine->findByPath("/Canvas/BloodImg");
  ASSERT_TRUE(blood);
  auto* image = blood->getComponent<cd::Image>();
  ASSERT_NE(image, nullptr);
  auto* player = engine->findObjectOfType<cd::FpsPlayer>();
  ASSERT_NE(player, nullptr);
  cd::gfx::CombatOverlay overlay;
  float deepest = 0;
  int hits = 0;
  double lastHit = player->lastHitAt;
  for (int frame = 0; frame < 300 && player->hitPoints > 20; ++frame) {
    frames(1);
    if (player->lastHitAt != lastHit) ++hits, lastHit = player->lastHitAt;
    const float age = float(engine->time().time - player->lastHitAt);
    const float shown = blood->activeInHierarchy() ? image->color.a : 0;
    deepest = std::max(deepest, shown);
    EXPECT_LE(shown, 0.6f * std::max(0.0f, 1 - age / 0.5f) + 0.01f) << "the red outlasts its hit " << age << " s ago";
    overlay.build(*engine, 1280, 720);
    for (const cd::gfx::OverlayVertex& v : overlay.triangles())
      ASSERT_FALSE(v.a > 0 && v.r > 0.8f && v.g < 0.1f) << "a band toward no one, " << age << " s after a hit";
  }
  EXPECT_GE(hits, 3) << "the guards' burst";
  EXPECT_GT(deepest, 0.4f) << "a hit shows";
}

}  // namespace
