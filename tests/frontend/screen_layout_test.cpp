// Every shipped screen at the sizes the game is tried at, reached through the driver as a player
// reaches it (the journeys of tools/screens/screens.json), checked for what a player would see
// wrong: overlapping or overflowing texts, and anything cut by the screen's edge or under the
// advertising banner strip (support/layout_check.h). Texts are measured with the window's font.
#ifdef COMMANDO_HAS_FRONTEND
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "driver/boot.h"
#include "driver/driver.h"
#include "platform/adsdk/ad_screens.h"
#include "platform/engine/engine.h"
#include "platform/services/log.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_fixture.h"
#include "support/layout_check.h"

using cd::Json;

namespace {

// Faults being fixed, as "screen at WxH: fault". Empty: every screen passes at every size.
const std::set<std::string> kKnownFaults = {};

Json screensFile() {
  std::ifstream in(COMMANDO_SCREENS_FILE);
  return Json::parse(in);
}

TEST(ScreenLayout, EveryScreenAtEverySizeShowsNothingAPlayerWouldSeeWrong) {
  const Json file = screensFile();
  cd::gfx::TextMetrics metrics;
  cd::Log::setEcho(false);
  int screens = 0, expected = 0;
  for (const Json& journey : file["journeys"])
    for (const Json& step : journey["steps"]) expected += int(file["sizes"].size()) * step.contains("screen");
  for (const Json& size : file["sizes"]) {
    const int width = size[0], height = size[1];
    for (const Json& journey : file["journeys"]) {
      SCOPED_TRACE(journey["name"].get<std::string>() + " at " + std::to_string(width) + "x" + std::to_string(height));
      cd::BootOptions options;
      options.memoryStore = true;
      options.manualClock = true;
      std::string error;
      auto engine = cd::makeEngine(options, error);
      ASSERT_TRUE(engine) << error;
      // As the window shows the game: advertisements on screen, the banner as its strip. The
      // journeys close every interstitial by its Close button; one shown as a level starts to load
      // must still be up when the load is done, whatever the level's size, so it stays 30 s here
      // instead of closing by itself after 5 (the videos keep their 8, which a journey waits out).
      cd::adsdk::presentAdsOnScreen(*engine, 30, 8);
      engine->system<cd::UiSystem>()->setScreenSize(width, height);
      cd::Driver driver(*engine);
      for (const Json& step : journey["steps"]) {
        if (!step.contains("screen")) {
          Json reply = driver.execute(step);
          if (!reply.value("ok", false)) {
            ADD_FAILURE() << step.dump() << " -> " << reply.dump();
            break;
          }
          continue;
        }
        ++screens;
        const std::string where =
            step["screen"].get<std::string>() + " at " + std::to_string(width) + "x" + std::to_string(height);
        for (const std::string& fault : cdtest::layoutFaults(*engine, metrics))
          if (!kKnownFaults.count(where + ": " + fault)) ADD_FAILURE() << where << ": " << fault;
      }
    }
  }
  cd::Log::setEcho(true);
  EXPECT_EQ(screens, expected) << "every journey reached all its screens";
}

// What the check finds on small screens built for the purpose, one fault each, and nothing where
// a panel or the edge of the screen is no trouble to the player.
struct LayoutCheck : cd::uitest::UiFixture {
  static Json label(const std::string& name, float x, float y, float w, float h, const std::string& text,
                    int fontSize = 24) {
    return cd::uitest::box(name, x, y, w, h,
                           Json::array({Json{{"type", "Text"}, {"text", text}, {"fontSize", fontSize},
                                             {"alignment", "MiddleCenter"}}}));
  }
  static Json panel(const std::string& name, float alpha) {
    return Json{{"name", name},
                {"components", Json::array({Json{{"type", "RectTransform"}, {"anchorMin", {0, 0}},
                                                 {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                                            Json{{"type", "Image"}, {"color", {0, 0, 0, alpha}}}})}};
  }
  cd::gfx::TextMetrics metrics;
};

TEST_F(LayoutCheck, FindsWhatAPlayerWouldSeeWrongAndOnlyThat) {
  const Json overlapping = Json::array({label("A", 0, 0, 300, 40, "Choose a level"), label("B", 0, 10, 300, 40, "Mission")});
  struct Case {
    const char* what;
    Json widgets;
    std::vector<std::string> faults;
  } cases[] = {
      {"two labels on one spot", overlapping,
       {"texts overlap: /Canvas/A \"Choose a level\" and /Canvas/B \"Mission\""}},
      {"an opaque panel between them", Json::array({overlapping[0], panel("Panel", 1), overlapping[1]}), {}},
      {"a see-through panel between them", Json::array({overlapping[0], panel("Panel", 0.5f), overlapping[1]}),
       {"texts overlap: /Canvas/A \"Choose a level\" and /Canvas/B \"Mission\""}},
      {"labels side by side", Json::array({label("A", -200, 0, 300, 40, "Left"), label("B", 200, 0, 300, 40, "Right")}), {}},
      {"a text wrapped taller than its box",
       Json::array({label("Long", 0, 0, 200, 40, "Drop into the valley and clear the zone")}),
       {"text overflows its rectangle: /Canvas/Long \"Drop into the valley and clear the zone\" needs 200x"}},
      {"a word wider than its box", Json::array({label("Word", 0, 0, 60, 40, "PARACHUTE")}),
       {"text overflows its rectangle: /Canvas/Word \"PARACHUTE\" needs "}},
      {"a button past the right edge", Json::array({cd::uitest::box("Map", 600, 0, 140, 50, cd::uitest::button("map"))}),
       {"widget off screen: /Canvas/Map"}},
      {"a button inside the edge", Json::array({cd::uitest::box("Map", 560, 0, 140, 50, cd::uitest::button("map"))}), {}},
      {"a button hidden under an opaque panel",
       Json::array({cd::uitest::box("Map", 600, 0, 140, 50, cd::uitest::button("map")), panel("Panel", 1)}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    load(cd::uitest::scene(Json::array({cd::uitest::canvas("Canvas", 0, c.widgets)})));
    std::vector<std::string> found = cdtest::layoutFaults(*engine, metrics);
    ASSERT_EQ(found.size(), c.faults.size()) << (found.empty() ? "" : found.front());
    for (size_t i = 0; i < found.size(); ++i) EXPECT_EQ(found[i].rfind(c.faults[i], 0), 0u) << found[i];
  }
}

// The banner strip covers the top of the screen while it shows: a title or a button there is
// under it, one just below it is clear, and nothing is under it once it has gone.
TEST_F(LayoutCheck, NothingUnderTheBannerStripWhileItShows) {
  Json banner = Json{{"name", "Banner"},
                     {"components", Json::array({Json{{"type", "Canvas"}, {"sortOrder", 9999}},
                                                 Json{{"type", "BannerStrip"}, {"strip", "/Banner/Strip"}}})},
                     {"children", Json::array({Json{{"name", "Strip"},
                                                    {"components", Json::array({Json{{"type", "RectTransform"},
                                                                                     {"anchorMin", {0, 1}},
                                                                                     {"anchorMax", {1, 1}},
                                                                                     {"anchoredPosition", {0, -25}},
                                                                                     {"sizeDelta", {0, 50}}},
                                                                                Json{{"type", "Image"}}})}}})}};
  load(cd::uitest::scene(Json::array(
      {cd::uitest::canvas("Canvas", 0,
                          Json::array({label("Title", 0, 320, 600, 50, "Mission map"),
                                       cd::uitest::box("Map", 500, 330, 140, 50, cd::uitest::button("map")),
                                       label("Below", 0, 280, 600, 50, "Choose a level")})),
       banner})));
  // No banner has been shown, so the strip is away.
  EXPECT_EQ(cdtest::layoutFaults(*engine, metrics), std::vector<std::string>{});
  at("/Banner/Strip").setActive(true);
  EXPECT_EQ(cdtest::layoutFaults(*engine, metrics),
            (std::vector<std::string>{"text under the banner strip: /Canvas/Title \"Mission map\"",
                                      "widget under the banner strip: /Canvas/Map"}));
}

}  // namespace
#endif
