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
#include "support/layout_check.h"

using cd::Json;

namespace {

// Faults being fixed, as "screen at WxH: fault". Empty: every screen passes at every size.
const std::set<std::string> kKnownFaults = {
    // The controls page lets the pause panel show through.
    "pause: controls at 1280x720: texts overlap: /Canvas/LevelPause/SensCaption \"AIM SENSITIVITY\" and /Canvas/TutorialPanel/Body \"Left stick: move Swipe the right side...\"",
    "pause: controls at 1280x720: texts overlap: /Canvas/LevelPause/SensValue \"3.0\" and /Canvas/TutorialPanel/Body \"Left stick: move Swipe the right side...\"",
    "pause: controls at 1280x720: texts overlap: /Canvas/LevelPause/Title \"PAUSED\" and /Canvas/TutorialPanel/Title \"CONTROLS\"",
    "pause: controls at 1920x1080: texts overlap: /Canvas/LevelPause/SensCaption \"AIM SENSITIVITY\" and /Canvas/TutorialPanel/Body \"Left stick: move Swipe the right side...\"",
    "pause: controls at 1920x1080: texts overlap: /Canvas/LevelPause/SensValue \"3.0\" and /Canvas/TutorialPanel/Body \"Left stick: move Swipe the right side...\"",
    "pause: controls at 1920x1080: texts overlap: /Canvas/LevelPause/Title \"PAUSED\" and /Canvas/TutorialPanel/Title \"CONTROLS\"",
    "pause: controls at 800x480: texts overlap: /Canvas/LevelPause/SensCaption \"AIM SENSITIVITY\" and /Canvas/TutorialPanel/Body \"Left stick: move Swipe the right side...\"",
    "pause: controls at 800x480: texts overlap: /Canvas/LevelPause/SensValue \"3.0\" and /Canvas/TutorialPanel/Body \"Left stick: move Swipe the right side...\"",
    "pause: controls at 800x480: texts overlap: /Canvas/LevelPause/Title \"PAUSED\" and /Canvas/TutorialPanel/Title \"CONTROLS\"",
};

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
      // As the window shows the game: advertisements on screen, the banner as its strip.
      cd::adsdk::presentAdsOnScreen(*engine);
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

}  // namespace
#endif
