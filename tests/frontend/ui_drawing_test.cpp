// What the UI pass draws beyond the layout: turned and moved widgets, radial fills and the
// immediate-mode buttons at the screen's scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frontend/ui_geometry.h"
#include "support/game_session.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace {

using cd::UiRect;
using cd::gfx::UiVertex;

// The area a triangle fan covers (the shoelace formula, fan closed back to its second corner).
float fanArea(const std::vector<UiVertex>& fan) {
  float area = 0;
  for (size_t i = 1; i + 1 < fan.size(); ++i) {
    const UiVertex &o = fan[0], &a = fan[i], &b = fan[i + 1];
    area += ((a.x - o.x) * (b.y - o.y) - (b.x - o.x) * (a.y - o.y)) / 2;
  }
  return std::abs(area);
}

TEST(UiGeometry, RadialFillCoversItsShareOfTheRectangle) {
  struct Case {
    UiRect rect;
    float fraction;
    float share;  // of the rectangle's area
  } cases[] = {
      {{0, 0, 100, 100}, 0.125f, 0.125f}, {{0, 0, 100, 100}, 0.25f, 0.25f}, {{0, 0, 100, 100}, 0.625f, 0.625f},
      {{0, 0, 100, 100}, 1, 1},           {{10, 20, 200, 100}, 0.5f, 0.5f}, {{10, 20, 200, 100}, 0.75f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    auto fan = cd::gfx::radialFan(c.rect, c.fraction, 0);
    ASSERT_GE(fan.size(), 3u);
    EXPECT_LE(fan.size(), 8u) << "more corners than the renderer's buffer holds";
    EXPECT_NEAR(fanArea(fan), c.share * c.rect.width * c.rect.height, 0.5f);
    for (const UiVertex& v : fan) {
      EXPECT_NEAR(v.u, (v.x - c.rect.x) / c.rect.width, 1e-4f) << "the picture is pinned to the rectangle";
      EXPECT_NEAR(v.v, (v.y - c.rect.y) / c.rect.height, 1e-4f);
    }
  }
  // The sweep starts at the top and runs clockwise: at a quarter it covers the top-right.
  auto quarter = cd::gfx::radialFan({0, 0, 100, 100}, 0.25f, 0);
  for (const UiVertex& v : quarter) EXPECT_TRUE(v.x >= 50 - 1e-3f && v.y <= 50 + 1e-3f) << v.x << "," << v.y;
  // The sweep goes by angle, not by area: at 0.6 of a turn (216 degrees) it ends on the bottom
  // edge, left of the middle.
  auto most = cd::gfx::radialFan({0, 0, 100, 100}, 0.6f, 0);
  EXPECT_NEAR(most.back().x, 50 - 50 * std::tan(36 * 3.14159265f / 180), 1e-2f);
  EXPECT_NEAR(most.back().y, 100, 1e-3f);
  EXPECT_TRUE(cd::gfx::radialFan({0, 0, 100, 100}, 0, 0).empty());
}

TEST(UiGeometry, TurnedQuadTurnsClockwiseAboutTheCentre) {
  auto q = cd::gfx::turnedQuad({0, 0, 200, 100}, 90);
  // The top-left corner of a wide rectangle ends up at the top right of a tall one.
  EXPECT_NEAR(q[0].x, 150, 1e-3f);
  EXPECT_NEAR(q[0].y, -50, 1e-3f);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const UiVertex& v : q) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  EXPECT_NEAR(maxX - minX, 100, 1e-3f);
  EXPECT_NEAR(maxY - minY, 200, 1e-3f);
  EXPECT_EQ(q[0].u, 0);
  EXPECT_EQ(q[3].v, 1);
}

struct ShippedUiDrawing : cdtest::GameSession {
  const cd::UiDrawItem* item(const std::string& path) {
    cd::Object* o = engine->findByPath(path);
    EXPECT_NE(o, nullptr) << path;
    items = engine->system<cd::UiSystem>()->drawList();
    for (const auto& i : items)
      if (i.object == o) return &i;
    ADD_FAILURE() << path << " is not drawn";
    return nullptr;
  }
  std::vector<cd::UiDrawItem> items;
};

TEST_F(ShippedUiDrawing, TheLoadingSpinnerTurns) {
  ok({{"do", "load"}, {"scene", 0}});
  const cd::UiDrawItem* first = item("/Canvas/Spinner");
  ASSERT_NE(first, nullptr);
  float before = first->angle;
  frames(5);
  const cd::UiDrawItem* later = item("/Canvas/Spinner");
  ASSERT_NE(later, nullptr);
  EXPECT_GT(std::abs(std::remainder(later->angle - before, 360.0f)), 1.0f);
}

TEST_F(ShippedUiDrawing, TheJoystickKnobFollowsTheFinger) {
  store("SelectedLevel", 1);  // the first level is the tutorial, which brings the stick in later
  store("TotalLevels", 10);
  ok({{"do", "load"}, {"scene", "Gameplay"}});
  const std::string stick = "/Canvas/Controls/Joystick";
  // The controls take the finger once the objective has been read and the player has landed.
  click("/Canvas/LevelObjective/Start");
  ok({{"do", "until"}, {"path", "/Canvas/Controls.activeInHierarchy"}, {"equals", true}, {"timeout", 60}});
  frames(2);
  cd::Vec2 c = engine->system<cd::UiSystem>()->screenRect(*engine->findByPath(stick)).center();
  ok({{"do", "pointer"}, {"phase", "down"}, {"x", c.x}, {"y", c.y}});
  ok({{"do", "pointer"}, {"phase", "move"}, {"x", c.x + 30}, {"y", c.y - 20}});
  frames(1);
  const cd::UiDrawItem* knob = item(stick + "/Knob");
  ASSERT_NE(knob, nullptr);
  EXPECT_NEAR(knob->offset.x, 30, 0.5f);
  EXPECT_NEAR(knob->offset.y, -20, 0.5f) << "up the screen is up the knob";
  ok({{"do", "pointer"}, {"phase", "up"}, {"x", c.x + 30}, {"y", c.y - 20}});
  frames(1);
  knob = item(stick + "/Knob");
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->offset.x, 0);
  EXPECT_EQ(knob->offset.y, 0);
}

// The stick's travel scales with the screen as its base does: a push far past the base carries
// the knob to the base's edge at most, on a small screen as on a large one, and a push of half the
// travel still reads half.
TEST_F(ShippedUiDrawing, TheJoystickKnobStaysOnItsBaseAtEverySize) {
  store("SelectedLevel", 1);
  store("TotalLevels", 10);
  ok({{"do", "load"}, {"scene", "Gameplay"}});
  click("/Canvas/LevelObjective/Start");
  ok({{"do", "until"}, {"path", "/Canvas/Controls.activeInHierarchy"}, {"equals", true}, {"timeout", 60}});
  const std::string stick = "/Canvas/Controls/Joystick";
  auto* ui = engine->system<cd::UiSystem>();
  for (auto [w, h] : {std::pair{800, 480}, std::pair{1280, 720}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ui->setScreenSize(w, h);
    frames(1);
    cd::UiRect base = ui->screenRect(*engine->findByPath(stick));
    cd::Vec2 c = base.center();
    ok({{"do", "pointer"}, {"phase", "down"}, {"x", c.x}, {"y", c.y}});
    ok({{"do", "pointer"}, {"phase", "move"}, {"x", c.x + base.width}, {"y", c.y}});
    const cd::UiDrawItem* knob = item(stick + "/Knob");
    ASSERT_NE(knob, nullptr);
    EXPECT_NEAR(get(stick + ":TouchJoystick.horizontalValue").get<double>(), 1.0, 1e-4);
    EXPECT_LE(knob->offset.x, base.width / 2) << "the knob's centre leaves the base";
    EXPECT_NEAR(knob->offset.x, 110 * h / 720.0f, 0.5f) << "the travel is the same share of the screen";
    float travel = knob->offset.x;
    ok({{"do", "pointer"}, {"phase", "move"}, {"x", c.x}, {"y", c.y + travel / 2}});
    EXPECT_NEAR(get(stick + ":TouchJoystick.verticalValue").get<double>(), -0.5, 1e-3);
    ok({{"do", "pointer"}, {"phase", "up"}, {"x", c.x}, {"y", c.y}});
  }
}

// The snow falls behind the menus and leaves the ground between its flakes as it was, so the
// buttons stand out in it as they do without it.
TEST_F(ShippedUiDrawing, TheSnowFallsBehindTheMenus) {
  ok({{"do", "load"}, {"scene", "MainMenu"}});
  seconds(1);
  auto* ui = engine->system<cd::UiSystem>();
  for (const auto& g : ui->guiItems())
    if (g.text == "Snow") {
      cd::Vec2 p = g.rect.center();
      ok({{"do", "pointer"}, {"phase", "down"}, {"x", p.x}, {"y", p.y}});
      ok({{"do", "pointer"}, {"phase", "up"}, {"x", p.x}, {"y", p.y}});
    }
  frames(1);
  const cd::UiDrawItem* snow = item("/Canvas/Weather/Snow");
  ASSERT_NE(snow, nullptr) << "the Snow button lets it snow";
  size_t at = size_t(snow - items.data());
  int buttons = 0;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].object->getComponent<cd::Button>() && items[i].object->path().rfind("/Canvas/Menus/MainMenu/", 0) == 0) {
      ++buttons;
      EXPECT_GT(i, at) << items[i].object->path() << " is drawn under the snow";
    }
  EXPECT_GE(buttons, 9);
  auto* image = dynamic_cast<cd::Image*>(snow->graphic);
  ASSERT_NE(image, nullptr);
  auto sprite = image->activeSprite();
  ASSERT_TRUE(sprite) << "flakes, not a wash of colour";
  double cover = 0;
  for (size_t i = 3; i < sprite->pixels.size(); i += 4) cover += sprite->pixels[i] / 255.0;
  EXPECT_LT(cover / (sprite->width * sprite->height) * image->color.a, 0.05) << "the ground shows between the flakes";
}

TEST_F(ShippedUiDrawing, WeatherButtonsScaleWithTheScreen) {
  ok({{"do", "load"}, {"scene", "MainMenu"}});
  auto* ui = engine->system<cd::UiSystem>();
  auto rain = [&](int w, int h) {
    ui->setScreenSize(w, h);
    frames(1);
    for (const auto& g : ui->guiItems())
      if (g.text == "Rain") return g.rect;
    ADD_FAILURE() << "no Rain button at " << w << "x" << h;
    return UiRect{};
  };
  UiRect small = rain(800, 480), reference = rain(1280, 720), large = rain(1920, 1080);
  EXPECT_FLOAT_EQ(reference.height, cd::GuiLayout::kButtonHeight);
  EXPECT_NEAR(large.height / reference.height, 1.5f, 1e-4f);
  EXPECT_NEAR(small.height / reference.height, 480.0f / 720.0f, 1e-4f);
  EXPECT_NEAR(large.y / reference.y, 1.5f, 1e-4f);
  // Still clicked where it is drawn: near its far corner, which the unscaled button never reached.
  cd::Vec2 p{large.xMax() - 2, large.yMax() - 2};
  ok({{"do", "pointer"}, {"phase", "down"}, {"x", p.x}, {"y", p.y}});
  ok({{"do", "pointer"}, {"phase", "up"}, {"x", p.x}, {"y", p.y}});
  frames(2);
  EXPECT_EQ(get("/Canvas/Weather/Rain.active"), true);
}

}  // namespace
