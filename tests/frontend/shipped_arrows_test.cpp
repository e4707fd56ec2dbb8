// The edge arrows of the shipped first level as the window would draw them once the player has
// turned his back on the valley: the guards, standing in groups up the road, are a few arrows
// that count them, not a pile of arrows on one another, and none hides under the heads-up bar.
#include "frontend/combat_overlay.h"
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

}  // namespace
