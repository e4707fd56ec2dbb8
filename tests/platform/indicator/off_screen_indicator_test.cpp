// Edge arrows toward registered things the camera does not see.
#include "platform/fps/kit_scene.h"

#include <nlohmann/json.hpp>
#include "platform/indicator/off_screen_indicator.h"
#include "platform/render/render_components.h"
#include "platform/ui/rect_transform.h"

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

// An arrow never lies on a shown widget of the heads-up display nor on an arrow of another
// colour or its figure: it slides along its edge to the nearest clear spot. A man at one's back
// has his arrow on a side edge, however high he stands.
TEST_F(Indicators, AnArrowStandsClearOfTheWidgetsItKeepsOffAndOfOtherArrows) {
  // A panel over the middle of the right edge, another (hidden) over the left edge.
  Object& canvas = engine->createObject("Canvas");
  engine->addComponent<cd::Canvas>(canvas);
  auto widget = [&](const char* name, Vec2 anchor, Vec2 size) -> Object& {
    Object& o = engine->createObject(name, &canvas);
    auto& r = engine->addComponent<RectTransform>(o);
    r.anchorMin = r.anchorMax = r.pivot = anchor;
    r.sizeDelta = size;
    return o;
  };
  Object& panel = widget("Panel", {1, 0.5f}, {120, 200});
  Object& hidden = widget("Hidden", {0, 0.5f}, {120, 700});
  hidden.setActive(false);
  frame();
  kit().keepClearOf = {&panel, &hidden};
  auto box = [](cd::Vec2 c, float half) { return UiRect{c.x - half, c.y - half, 2 * half, 2 * half}; };
  auto meets = [](const UiRect& a, const UiRect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
  };
  const UiRect panelRect{1280 - 120, 360 - 100, 120, 200};
  const float m = kit().margin;

  struct Case {
    const char* what;
    std::vector<std::pair<Vec3, int>> targets;  // where, indicator id
  };
  for (const Case& c : {
           Case{"one off the right, level with the panel", {{{30, 0, 2}, 0}}},
           Case{"two men and a weapon just off the left", {{{-30, 0, 3}, 0}, {{-32, 0, 4}, 0}, {{-31, 0, 3.5f}, 1}}},
           Case{"men and weapons off the right", {{{30, 0, 2}, 0}, {{31, 0, 2}, 0}, {{30, 0, 2.2f}, 1}, {{30, 1, 2}, 1}}},
       }) {
    SCOPED_TRACE(c.what);
    std::vector<Object*> made;
    for (const auto& [where, id] : c.targets) {
      Object& o = engine->createObject("Target");
      o.transform.setPosition(where);
      kit().registerTarget(&o, id);
      made.push_back(&o);
    }
    std::vector<EdgeArrow> list = arrows();
    ASSERT_FALSE(list.empty());
    // What each arrow covers: its triangle and, when it counts more than one, its figure.
    std::vector<std::vector<UiRect>> covered;
    for (const EdgeArrow& a : list) {
      EXPECT_TRUE(std::abs(a.position.x - m) < 0.5f || std::abs(a.position.x - (1280 - m)) < 0.5f)
          << "an arrow left its side edge: " << a.position.x;
      covered.push_back({box(a.position, 12)});
      if (a.count > 1) covered.back().push_back(box(a.labelAt, 10));
    }
    for (size_t i = 0; i < covered.size(); ++i)
      for (const UiRect& r : covered[i]) {
        EXPECT_FALSE(meets(r, panelRect)) << "arrow " << i << " on the panel at y " << r.y;
        for (size_t j = 0; j < i; ++j)
          for (const UiRect& other : covered[j]) EXPECT_FALSE(meets(r, other)) << "arrows " << j << " and " << i << " overlap";
      }
    for (Object* o : made) kit().unregisterTarget(o), engine->destroy(*o);
    frame();
  }

  // Behind, a little right and well above the eye (a man up a slope at one's back): the right
  // edge, not the top.
  Object& back = engine->createObject("Back");
  back.transform.setPosition({0.5f, 6, -20});
  kit().registerTarget(&back, 0);
  std::vector<EdgeArrow> list = arrows();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NEAR(list[0].position.x, 1280 - m, 0.5);
}

}  // namespace
