// The autoplay bot on the shipped game: from the start-up scene through the menus, the drop and
// a level, with the player's controls only; and the parts of its command line.
#include <gtest/gtest.h>

#include <sstream>

#include "autoplay/autoplay_run.h"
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

BotRun play(int first, int last, uint64_t seed) {
  cd::Log::setEcho(false);
  // A fresh install starts a fresh run: the class-wide flags of the one before do not carry.
  GameplayController::noAcess = false;
  GameplayController::touchPressed = false;
  GameplayController::tutorialEnd = false;
  GameplayController::updateCall = false;
  GameplayController::deadCounter = 0;
  GameplayController::next = false;
  TerroristAI::Mykills = 0;
  TerroristAI::giveReward = false;
  cd::BootOptions o;
  o.memoryStore = true;
  o.manualClock = true;
  o.seed = seed;
  std::string error;
  auto engine = cd::makeEngine(o, error);
  EXPECT_TRUE(engine) << error;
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
