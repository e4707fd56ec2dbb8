// The edge arrows of the shipped first level as the window would draw them once the player has
// turned his back on the valley: the guards, standing in groups up the road, are a few arrows
// that count them, not a pile of arrows on one another, and none hides under the heads-up bar.
#include "frontend/combat_overlay.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/indicator/off_screen_indicator.h"
#include "platform/render/render_components.h"
#include "platform/ui/rect_transform.h"
#include "support/game_session.h"

namespace {

struct ShippedArrows : cdtest::GameSession {
  void pointer(const std::string& phase, double x, double y) {
    ok({{"do", "pointer"}, {"phase", phase}, {"x", x}, {"y", y}, {"id", 2}});
  }
  double yaw() { return get("/FPS Player/FPS Camera:CameraLook.yaw").get<double>(); }
  // Looks up or down to this pitch; the look shows a pitch it was given with the next turn.
  void lookAtPitch(double pitch) {
    set("/FPS Player/FPS Camera:CameraLook.pitch", pitch);
    pointer("down", 900, 400);
    pointer("move", 901, 400);
    pointer("up", 901, 400);
  }
  // Swipes across the look pad until the view has turned at least this far to the right.
  void turnRight(double degrees) {
    const double until = yaw() + degrees;
    while (yaw() < until) {
      pointer("down", 700, 400);
      pointer("move", 1200, 400);
      pointer("up", 1200, 400);
    }
  }
};

TEST_F(ShippedArrows, AGroupOffToOneSideIsOneArrowThatCountsIt) {
  store("TotalLevels", 3);
  store("SelectedLevel", 0);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(1);
  turnRight(180);  // the valley behind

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

// Whichever edge an arrow sits on, the number of men it stands for is written upright beside it,
// on the screen's side of it, in the font: not turned with the arrow, where a 3 on the left edge
// read as an E and figures on the bottom edge stood on their heads.
TEST_F(ShippedArrows, AGroupsCountIsWrittenUprightBesideItsArrowOnEveryEdge) {
  store("TotalLevels", 3);
  store("SelectedLevel", 0);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(1);
  // A swipe at a time round to the right, looking level or down at the feet (as to take a
  // weapon), until the guards up the road stand off each edge in turn.
  struct View {
    double pitch;
    const char* edge;
  };
  for (const View& view : {View{0, "left"}, View{-70, "bottom"}, View{0, "right"}, View{-70, "top"}}) {
    SCOPED_TRACE(view.edge);
    std::set<std::string> edges;
    turnRight(60);
    lookAtPitch(view.pitch);
    auto* indicator = engine->findObjectOfType<cd::OffScreenIndicator>();
    cd::Camera* camera = cd::Camera::active(*engine);
    ASSERT_TRUE(indicator && camera);
    cd::gfx::CombatOverlay overlay;
    overlay.build(*engine, 1280, 720);
    std::vector<cd::gfx::OverlayLabel> labels = overlay.labels();
    for (const cd::EdgeArrow& a : indicator->arrows(*camera, {1280, 720})) {
      if (a.count < 2) continue;
      edges.insert(a.position.x < 100 ? "left" : a.position.x > 1180 ? "right" : a.position.y > 620 ? "bottom" : "top");
      auto label = std::find_if(labels.begin(), labels.end(), [&](const cd::gfx::OverlayLabel& l) {
        return (l.centre - a.position).length() < 40;
      });
      ASSERT_NE(label, labels.end()) << "an arrow for " << a.count << " men without its count";
      EXPECT_EQ(label->text, std::to_string(a.count));
      EXPECT_GE(label->pixelSize, 16);
      // Toward the middle of the screen, clear of the arrow's own point.
      const cd::Vec2 middle{640, 360};
      EXPECT_LT((label->centre - middle).length(), (a.position - middle).length());
      EXPECT_GT((label->centre - a.position).length(), 20);
      labels.erase(label);
    }
    EXPECT_TRUE(labels.empty()) << "a count beside no arrow";
    EXPECT_TRUE(edges.count(view.edge)) << "no group's arrow on this edge";
  }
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

// On the canyon level, turning round on the spot and looking level or down at the feet, as a
// player does to take a weapon: no arrow and no count lies on the heads-up display's panels and
// buttons (the weapon and its rounds, CROUCH, the kills bar) or on another arrow or its count.
TEST_F(ShippedArrows, NoArrowLiesOnTheHeadsUpDisplayOrOnAnotherArrow) {
  storeTutorialDone();
  store("TotalLevels", 10);
  store("SelectedLevel", 5);
  load(3);
  click("/Canvas/LevelObjective/Start");
  seconds(1);
  std::vector<std::pair<std::string, cd::UiRect>> widgets;
  for (const char* path : {"/Canvas/HUD/TopShade", "/Canvas/HUD/HealthBack", "/Canvas/HUD/PauseBtn", "/Canvas/HUD/Gun",
                           "/Canvas/Controls/CrouchBtn", "/Canvas/Controls/JumpBtn", "/Canvas/Controls/FireBtn",
                           "/Canvas/Controls/Joystick"}) {
    cd::Object* o = engine->findByPath(path);
    ASSERT_TRUE(o && o->activeInHierarchy()) << path;
    widgets.emplace_back(path, cd::screenRect(*o, {1280, 720}));
  }
  auto box = [](cd::Vec2 c, float halfX, float halfY) { return cd::UiRect{c.x - halfX, c.y - halfY, 2 * halfX, 2 * halfY}; };
  auto meets = [](const cd::UiRect& a, const cd::UiRect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
  };
  int topRow = 0;
  for (double pitch : {0.0, -70.0})
    for (int turn = 0; turn < 8; ++turn) {
      SCOPED_TRACE("pitch " + std::to_string(int(pitch)) + ", turned " + std::to_string(turn * 45));
      turnRight(45);
      lookAtPitch(pitch);
      auto* indicator = engine->findObjectOfType<cd::OffScreenIndicator>();
      cd::Camera* camera = cd::Camera::active(*engine);
      ASSERT_TRUE(indicator && camera);
      // What each arrow covers as the window draws it: its triangle, and the count beside it.
      const float text = float(cd::countTextPixels(720));
      std::vector<std::vector<cd::UiRect>> covered;
      for (const cd::EdgeArrow& a : indicator->arrows(*camera, {1280, 720})) {
        covered.push_back({box(a.position, 12, 12)});
        if (a.count > 1) covered.back().push_back(box(a.labelAt, 0.3f * text * (a.count > 9 ? 2 : 1), 0.4f * text));
        topRow += a.position.y < 200;
      }
      for (size_t i = 0; i < covered.size(); ++i)
        for (const cd::UiRect& r : covered[i]) {
          for (const auto& [path, rect] : widgets) EXPECT_FALSE(meets(r, rect)) << "an arrow or count on " << path;
          for (size_t j = 0; j < i; ++j)
            for (const cd::UiRect& other : covered[j]) EXPECT_FALSE(meets(r, other)) << "two arrows or counts on one another";
        }
    }
  EXPECT_GT(topRow, 0) << "the check saw no arrow along the top";
}

}  // namespace
