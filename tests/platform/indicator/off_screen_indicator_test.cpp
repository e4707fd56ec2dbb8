// Edge arrows toward registered things the camera does not see.
#include "platform/fps/kit_scene.h"

#include <nlohmann/json.hpp>
#include "platform/indicator/off_screen_indicator.h"
#include "platform/render/render_components.h"

using namespace cd;
using kittest::Json;

namespace {

struct Indicators : kittest::KitScene {
  void SetUp() override {
    KitScene::SetUp();
    auto at = [](const std::string& name, Vec3 p) { return Json{{"name", name}, {"position", {p.x, p.y, p.z}}}; };
    load(Json{{"objects",
               {{{"name", "Eye"}, {"components", {{{"type", "Camera"}, {"fieldOfView", 60}}}}},
                {{"name", "Kit"}, {"components", {{{"type", "OffScreenIndicator"}}}}},
                at("Ahead", {0, 0, 10}), at("Right", {30, 0, 2}), at("Behind", {-1, 0, -10}), at("Above", {0, 40, 5}),
                at("LeftA", {-30, 0, 3}), at("LeftB", {-32, 0, 4}), at("LeftC", {-29, 0, 1}), at("LeftLow", {-10, -30, 1})}}});
    frame();
  }
  OffScreenIndicator& kit() { return get<OffScreenIndicator>("/Kit"); }
  std::vector<EdgeArrow> arrows() { return kit().arrows(get<Camera>("/Eye"), {1280, 720}); }
};

TEST_F(Indicators, ArrowsPointFromTheEdgeTowardWhatIsOutOfView) {
  for (const char* name : {"Ahead", "Right", "Behind", "Above"}) kit().registerTarget(&at(std::string("/") + name), 0);
  kit().registerTarget(&at("/Right"), 1);  // again: the id changes, no second arrow
  EXPECT_EQ(kit().targetCount(), 4);
  auto list = arrows();
  ASSERT_EQ(list.size(), 3u) << "the one ahead is on screen";
  const float m = kit().margin;
  // Right: on the right edge, pointing right, in the pickups' colour.
  EXPECT_NEAR(list[0].position.x, 1280 - m, 0.5);
  EXPECT_NEAR(list[0].angle, 0, 0.2);
  EXPECT_EQ(list[0].indicatorId, 1);
  EXPECT_EQ(list[0].color, kit().colors[1]);
  // Behind and a little to the left: sideways, on the left edge.
  EXPECT_NEAR(list[1].position.x, m, 0.5);
  // Above: the top edge, pointing up (screen y grows down).
  EXPECT_NEAR(list[2].position.y, m, 0.5);
  EXPECT_NEAR(list[2].angle, -kPi / 2, 0.05);

  kit().unregisterTarget(&at("/Right"));
  at("/Above").setActive(false);
  EXPECT_EQ(arrows().size(), 1u);
  engine->destroy(at("/Behind"));
  frame();
  EXPECT_TRUE(arrows().empty()) << "a target that went away has no arrow";
}

TEST_F(Indicators, ArrowsThatWouldOverlapBecomeOneThatCountsThem) {
  // Three men just off the left edge, one below them, and a weapon among the three.
  for (const char* name : {"LeftA", "LeftB", "LeftC", "LeftLow"}) kit().registerTarget(&at(std::string("/") + name), 0);
  Object& weapon = engine->createObject("Weapon");
  weapon.transform.setPosition({-31, 0, 2});
  kit().registerTarget(&weapon, 1);
  kit().registerTarget(&at("/Above"), 0);
  kit().topMargin = 120;
  auto list = arrows();
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].count, 3) << "the three on the left share one arrow";
  EXPECT_NEAR(list[0].position.x, kit().margin, 0.5);
  EXPECT_NEAR(std::cos(list[0].angle), -1, 0.02) << "pointing left, between them";
  EXPECT_EQ(list[1].count, 1) << "the one below is an arrow of its own";
  EXPECT_GT(list[1].position.y - list[0].position.y, kit().mergeDistance);
  EXPECT_EQ(list[2].indicatorId, 1) << "a weapon among them keeps its own colour";
  EXPECT_EQ(list[2].count, 1);
  EXPECT_NEAR(list[3].position.y, 120, 0.5) << "the one above keeps below the top margin";

  // Through a scope only its round window shows: a man in the screen's corner gets his arrow.
  kit().unregisterTarget(&at("/Above"));
  Object& corner = engine->createObject("Corner");
  corner.transform.setPosition({10, 5.2f, 10});  // near the top right corner of a 60° view
  kit().registerTarget(&corner, 0);
  Object& middle = engine->createObject("Middle");
  middle.transform.setPosition({0.5f, 0, 10});
  kit().registerTarget(&middle, 0);
  EXPECT_EQ(arrows().size(), 3u) << "both on the open screen";
  auto scoped = kit().arrows(get<Camera>("/Eye"), {1280, 720}, 330);
  ASSERT_EQ(scoped.size(), 4u) << "the corner is behind the scope's black";
  EXPECT_GT(scoped[3].position.x, 640);
  EXPECT_LT(scoped[3].position.y, 360);
  kit().unregisterTarget(&corner);
  kit().unregisterTarget(&middle);
  kit().registerTarget(&at("/Above"), 0);

  // On a screen twice as high every distance doubles, so the layout looks the same.
  auto big = kit().arrows(get<Camera>("/Eye"), {2560, 1440});
  ASSERT_EQ(big.size(), 4u);
  EXPECT_EQ(big[0].count, 3);
  EXPECT_NEAR(big[0].position.x, 2 * kit().margin, 0.5);
  EXPECT_NEAR(big[3].position.y, 240, 0.5);
}

}  // namespace
