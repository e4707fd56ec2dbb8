// The edge arrows of the shipped first level as the window would draw them once the player has
// turned his back on the valley: the guards, standing in groups up the road, are a few arrows
// that count them, not a pile of arrows on one another, and none hides under the heads-up bar.
#include "frontend/combat_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/indicator/off_screen_indicator.h"
#include "platform/render/render_components.h"
#include "support/game_session.h"

namespace {

struct ShippedArrows : cdtest::GameSession {
  void pointer(const std::string& phase, double x, double y) {
    ok({{"do", "pointer"}, {"phase", phase}, {"x", x}, {"y", y}, {"id", 2}});
  }
};

TEST_F(ShippedArrows, AGroupOffToOneSideIsOneArrowThatCountsIt) {
  store("TotalLevels", 3);
  store("SelectedLevel", 0);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(1);
  // Swipes across the look pad until the valley lies behind.
  double yaw = get("/FPS Player/FPS Camera:CameraLook.yaw").get<double>();
  while (get("/FPS Player/FPS Camera:CameraLook.yaw").get<double>() < yaw + 180) {
    pointer("down", 700, 400);
    pointer("move", 1200, 400);
    pointer("up", 1200, 400);
  }

  auto* indicator = engine->findObjectOfType<cd::OffScreenIndicator>();
  cd::Camera* camera = cd::Camera::active(*engine);
  ASSERT_TRUE(indicator && camera);
  const std::vector<cd::EdgeArrow> arrows = indicator->arrows(*camera, {1280, 720});
  int men = 0, enemyArrows = 0;
  for (const cd::EdgeArrow& a : arrows) {
    if (a.indicatorId != 0) continue;
    ++enemyArrows;
    men += a.count;
    for (const cd::EdgeArrow& b : arrows) {
      if (&a == &b || b.indicatorId != 0) continue;
      EXPECT_GT((a.position - b.position).length(), 24) << "arrows on one another";
    }
  }
  EXPECT_EQ(std::to_string(men), get("/Canvas/HUD/Alive:Text.text")) << "every guard left is counted once";
  EXPECT_LT(enemyArrows, men) << "the groups share arrows";

  const cd::Json shade = get("/Canvas/HUD/TopShade:RectTransform.sizeDelta");
  for (const cd::EdgeArrow& a : arrows) EXPECT_GT(a.position.y - 14, shade[1].get<double>()) << "under the heads-up bar";

  cd::gfx::CombatOverlay overlay;
  overlay.build(*engine, 1280, 720);
  EXPECT_EQ(overlay.arrowCount(), int(arrows.size()));
}

// On the sniper ledge with the scope up, a man is either in its round window or has his arrow:
// none is lost behind the black round it.
TEST_F(ShippedArrows, ThroughTheScopeEveryManIsInItsWindowOrCountedByAnArrow) {
  store("TotalLevels", 10);
  store("SelectedLevel", 4);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(3.5);
  // Turn with swipes so that a guard below the ledge will stand on the scoped screen's right,
  // well outside the window, then look down to him and put the scope up.
  const float scopeFov = 12;
  cd::Vec3 eye = engine->findByPath("/FPS Player/FPS Camera")->transform.position();
  cd::Vec3 to = engine->findByPath("/Levels/Level5/Terrorists/Terrorist4")->transform.position() - eye;
  const float halfAcross = std::atan(std::tan(scopeFov * 0.5f * cd::kDegToRad) * 1280 / 720) / cd::kDegToRad;
  const double wanted = std::atan2(to.x, to.z) / cd::kDegToRad - 0.8f * halfAcross;
  for (int i = 0; i < 20; ++i) {
    double left = std::remainder(wanted - get("/FPS Player/FPS Camera:CameraLook.yaw").get<double>(), 360.0);
    if (std::abs(left) < 0.2) break;
    double px = std::clamp(left / 0.15 * 0.8, -400.0, 400.0);
    pointer("down", 900, 400);
    pointer("move", 900 + px, 400);
    pointer("up", 900 + px, 400);
  }
  set("/FPS Player/FPS Camera:CameraLook.pitch", std::atan2(to.y, std::hypot(to.x, to.z)) / cd::kDegToRad);
  pointer("down", 900, 400);  // the look shows a pitch it was given with the next turn
  pointer("move", 901, 400);
  pointer("up", 901, 400);
  click("/Canvas/Controls/ZoomBtn");
  seconds(1);
  cd::gfx::CombatOverlay overlay;
  overlay.build(*engine, 1280, 720);
  ASSERT_TRUE(overlay.scopeShown());

  auto* indicator = engine->findObjectOfType<cd::OffScreenIndicator>();
  cd::Camera* camera = cd::Camera::active(*engine);
  ASSERT_TRUE(indicator && camera);
  const float window = 0.46f * 720;
  int counted = 0;
  for (const cd::EdgeArrow& a : indicator->arrows(*camera, {1280, 720}, window))
    if (a.indicatorId == 0) counted += a.count;
  int open = 0;
  for (const cd::EdgeArrow& a : indicator->arrows(*camera, {1280, 720}))
    if (a.indicatorId == 0) open += a.count;
  EXPECT_GT(counted, open) << "men on the screen but behind the scope's black";

  // The men in the window, by where the camera puts them.
  const cd::Transform& view = camera->transform();
  const float tanY = std::tan(camera->fieldOfView * 0.5f * cd::kDegToRad), tanX = tanY * 1280 / 720;
  int seen = 0, alive = 0;
  for (const cd::Json& found : ok({{"do", "find"}, {"type", "TerroristAI"}})) {
    cd::Object* man = engine->findByPath(found["path"].get<std::string>());
    if (!man || !man->activeInHierarchy() || !indicator->isRegistered(*man)) continue;
    ++alive;
    cd::Vec3 local = view.rotation().inverse() * (man->transform.position() - view.position());
    if (local.z <= 0) continue;
    cd::Vec2 at{local.x / (local.z * tanX) * 640, local.y / (local.z * tanY) * 360};
    if (at.length() <= window) ++seen;
  }
  EXPECT_EQ(counted + seen, alive);
}

}  // namespace
