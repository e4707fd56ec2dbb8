// The autoplay bot on the shipped game: from the start-up scene through the menus, the drop and
// a level, with the player's controls only; and the parts of its command line.
#include <gtest/gtest.h>

#include <sstream>

#include "autoplay/autoplay_run.h"
#include "autoplay/fresh_install.h"
#include "platform/adsdk/ad_screens.h"
#include "driver/boot.h"
#include "driver/trace.h"
#include "platform/engine/engine.h"
#include "platform/services/log.h"
#include "platform/store/settings_store.h"
#include "enemies/terrorist_ai.h"
#include "play/gameplay_controller.h"

namespace {

struct BotRun {
  std::vector<cd::LevelResult> results;
  std::vector<std::string> scenes;
  std::string progress;
  int totalLevels = 0;
};

using cdtest::freshInstall;

BotRun play(int first, int last, uint64_t seed) {
  cd::Log::setEcho(false);
  auto engine = freshInstall(seed);
  BotRun run;
  if (!engine) return run;
  cd::TraceRecorder trace(*engine);
  cd::AutoplayOptions options;
  options.firstLevel = first;
  options.lastLevel = last;
  options.seed = seed;
  std::ostringstream err;
  run.results = cd::runAutoplayHeadless(*engine, options, 1.0 / 60, err);
  run.progress = err.str();
  cd::Json seen = trace.take();
  for (const auto& s : seen["scenes"]) run.scenes.push_back(s["name"]);
  run.totalLevels = engine->store().getInt("TotalLevels");
  cd::Log::setEcho(true);
  return run;
}

std::string key(const cd::LevelResult& r) {
  std::ostringstream s;
  s << r.level << r.completed << r.gameSeconds << r.health << r.shots << r.hits << r.kills << r.retries;
  return s.str();
}

// A fresh install: the bot finds its way from start-up to the first level, wins it by shooting,
// presses Continue, and wins the second the same way. Its score is the game's own.
TEST(AutoplayShipped, AFreshInstallPlaysTheFirstTwoLevelsThroughTheMenus) {
  BotRun run = play(1, 2, 1);
  ASSERT_EQ(run.results.size(), 2u) << run.progress;
  for (const cd::LevelResult& r : run.results) {
    SCOPED_TRACE(r.level);
    EXPECT_TRUE(r.completed);
    EXPECT_GT(r.kills, 0);
    EXPECT_GT(r.health, 0);
    EXPECT_GE(r.shots, r.hits);
    EXPECT_GE(r.hits, r.kills);  // every kill is at least one hit
    EXPECT_GT(r.gameSeconds, 0);
  }
  // The way a player goes: each level through level selection, the drop and its loading screen.
  std::vector<std::string> way = {"Startup", "MainMenu", "CutScene", "Loading 1", "Gameplay",
                                  "MainMenu", "CutScene", "Loading 1", "Gameplay"};
  EXPECT_EQ(run.scenes, way);
  EXPECT_EQ(run.totalLevels, 3) << "both completions were counted by the game";
  EXPECT_NE(run.progress.find("level 2: completed"), std::string::npos) << run.progress;

  // The same seed plays the same game.
  BotRun again = play(1, 2, 1);
  ASSERT_EQ(again.results.size(), 2u) << again.progress;
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(key(again.results[i]), key(run.results[i]));
}

// A range that starts further on opens the levels up to it first, as a profile that got there.
TEST(AutoplayShipped, ARangeStartsAtItsFirstLevel) {
  BotRun run = play(3, 3, 2);
  ASSERT_EQ(run.results.size(), 1u) << run.progress;
  EXPECT_EQ(run.results[0].level, 3);
  EXPECT_TRUE(run.results[0].completed) << run.progress;
}

// The attract mode, with the advertisements on screen as the window has them: the bot closes an
// interstitial with its button long before it would close by itself, and after the last level of
// the range it starts again from the first.
TEST(AutoplayShipped, TheAttractModeClosesAdvertisementsAndPlaysTheRangeAgain) {
  cd::Log::setEcho(false);
  auto engine = freshInstall(3);
  ASSERT_TRUE(engine);
  cd::adsdk::presentAdsOnScreen(*engine, 5, 8);
  cd::TraceRecorder trace(*engine);
  cd::AutoplayOptions options;
  options.firstLevel = options.lastLevel = 1;
  options.loop = true;
  cd::AutoplayBot bot(*engine, options);
  std::string error;
  ASSERT_TRUE(cd::bootGame(*engine, error)) << error;
  int wins = 0;
  double onScreen = 0, longest = 0;
  int interstitials = 0;
  std::string secondRound;
  for (int frame = 0; frame < 60 * 600 && wins < 2 && !bot.finished(); ++frame) {
    bot.beforeFrame();
    engine->step(1.0 / 60);
    cd::Object* ad = engine->findByPath("/Advertisement");
    if (ad && !engine->findByPath("/Advertisement/Backdrop/Close")) ad = nullptr;  // a video, not asked for
    if (ad && onScreen == 0) ++interstitials;
    onScreen = ad ? onScreen + 1.0 / 60 : 0;
    longest = std::max(longest, onScreen);
    wins = int(std::count_if(bot.results().begin(), bot.results().end(), [](const cd::LevelResult& r) { return r.completed; }));
    if (wins == 1 && secondRound.empty()) secondRound = bot.caption();
  }
  cd::Log::setEcho(true);
  EXPECT_EQ(wins, 2) << bot.caption();
  EXPECT_FALSE(bot.finished());
  ASSERT_EQ(bot.results().size(), 2u);
  EXPECT_EQ(bot.results()[1].level, 1);
  EXPECT_NE(secondRound.find("round 2"), std::string::npos) << secondRound;
  EXPECT_GT(interstitials, 0) << "no interstitial came up to close";
  EXPECT_LT(longest, 2.5) << "an interstitial stayed up until it closed by itself";
  cd::Json seen = trace.take();  // kept: a loop over a part of a temporary outlives it
  for (const auto& shown : seen["ads"]) {
    if (shown["kind"] != "interstitial") continue;
    EXPECT_EQ(shown["result"], "finished");
  }
}

// A level whose view is taken from the player before it is won (another camera on screen) still
// ends when the attempt's time is up: the run stops with the level not completed, not never.
TEST(AutoplayShipped, AnAttemptWithoutAViewEndsWhenItsTimeIsUp) {
  cd::Log::setEcho(false);
  auto engine = freshInstall(2);
  ASSERT_TRUE(engine);
  cd::AutoplayOptions options;
  options.firstLevel = options.lastLevel = 1;
  options.attemptSeconds = 30;
  cd::AutoplayBot bot(*engine, options);
  std::string error;
  ASSERT_TRUE(cd::bootGame(*engine, error)) << error;
  bool blinded = false;
  for (int frame = 0; frame < 60 * 240 && !bot.finished(); ++frame) {
    bot.beforeFrame();
    engine->step(1.0 / 60);
    cd::Object* camera = engine->findByPath("/FPS Player/FPS Camera");
    cd::Object* objective = engine->findByPath("/Canvas/LevelObjective");
    if (!blinded && camera && objective && !objective->activeInHierarchy() && engine->activeScene().name == "Gameplay" &&
        engine->time().time > 5) {
      camera->setActive(false);
      blinded = true;
    }
  }
  cd::Log::setEcho(true);
  ASSERT_TRUE(blinded);
  EXPECT_TRUE(bot.finished()) << bot.caption();
  ASSERT_EQ(bot.results().size(), 1u);
  EXPECT_FALSE(bot.results()[0].completed);
  EXPECT_GE(bot.results()[0].gameSeconds, 30);
}

TEST(AutoplayLevels, RangesWithinTheTenLevels) {
  struct Case {
    const char* text;
    int first, last;  // 0: refused
  };
  for (const Case& c : {Case{"1-10", 1, 10}, Case{"4", 4, 4}, Case{"3-4", 3, 4}, Case{"0-2", 0, 0}, Case{"5-11", 0, 0},
                        Case{"6-2", 0, 0}, Case{"1-", 0, 0}, Case{"1-2x", 0, 0}, Case{"", 0, 0}, Case{"a", 0, 0}}) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto r = cd::parseLevelRange(c.text, error);
    if (c.first == 0) {
      EXPECT_FALSE(r);
      EXPECT_NE(error.find("--levels"), std::string::npos);
    } else {
      ASSERT_TRUE(r) << error;
      EXPECT_EQ(r->first, c.first);
      EXPECT_EQ(r->second, c.last);
    }
  }
}

TEST(AutoplayReport, JsonHasEveryFieldOfEveryLevel) {
  cd::LevelResult a{1, true, 93.456, 64.04f, 40, 22, 5, 1};
  cd::LevelResult b{2, false, 12, 0, 3, 1, 0, 6};
  auto j = nlohmann::json::parse(cd::reportJson({a, b}, 7));
  EXPECT_EQ(j["seed"], 7);
  ASSERT_EQ(j["levels"].size(), 2u);
  EXPECT_EQ(j["levels"][0], (nlohmann::json{{"level", 1}, {"completed", true}, {"gameSeconds", 93.46}, {"health", 64.0},
                                           {"shots", 40}, {"hits", 22}, {"kills", 5}, {"retries", 1}}));
  EXPECT_EQ(j["levels"][1]["completed"], false);
  std::ostringstream table;
  cd::printReportTable({a, b}, table);
  EXPECT_NE(table.str().find("    2         no"), std::string::npos) << table.str();
}

}  // namespace
