/*
 * Reads a level range, drives the headless run and formats its results. The run prepares the
 * stored progress, boots the game, then alternates the bot's input with one engine step until the
 * bot finishes or the game asks to quit. The resulting list feeds the table and the JSON, while
 * progress lines are written as levels end.
 */
#include "autoplay/autoplay_run.h"

#include <cstdio>
#include <ostream>

#include <nlohmann/json.hpp>

#include "driver/boot.h"
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "progress/settings_keys.h"

namespace cd {

std::optional<std::pair<int, int>> parseLevelRange(const std::string& text, std::string& error) {
  int a = 0, b = 0;
  char dash = 0, extra = 0;
  // The number of fields read tells the forms apart: "4" gives 1 and "3-7" gives 3, while "3-"
  // gives 2 and "3-7x" gives 4, and both of those are refused.
  int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
  if (n == 1) b = a;
  if (!(n == 1 || (n == 3 && dash == '-')) || a < 1 || b > 10 || a > b) {
    error = "--levels wants FIRST-LAST within 1-10 (like 1-10 or 3-4), not \"" + text + "\"";
    return std::nullopt;
  }
  return std::make_pair(a, b);
}

std::string reportJson(const std::vector<LevelResult>& results, uint64_t seed) {
  nlohmann::json levels = nlohmann::json::array();
  for (const LevelResult& r : results) {
    // Game seconds keep two decimals: 61.237 becomes 6124 / 100 = 61.24.
    levels.push_back({{"level", r.level},
                      {"completed", r.completed},
                      {"gameSeconds", std::round(r.gameSeconds * 100) / 100},
                      {"health", std::round(r.health * 10) / 10},
                      {"shots", r.shots},
                      {"hits", r.hits},
                      {"kills", r.kills},
                      {"retries", r.retries}});
  }
  // The library's default object type sorts its keys, so "levels" is written before "seed".
  return nlohmann::json{{"seed", seed}, {"levels", levels}}.dump(2);
}

std::string progressLine(const LevelResult& r) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "level %d: %s after %.1f s of game time, health %.0f, %d shots, %d hits, %d kills, %d retries",
                r.level, r.completed ? "completed" : "NOT completed", r.gameSeconds, r.health, r.shots, r.hits, r.kills,
                r.retries);
  return buf;
}

void printReportTable(const std::vector<LevelResult>& results, std::ostream& out) {
  char buf[160];
  // The column widths in the row format follow these headings (5 for level, 9 for completed, 6 for
  // game s), so change both together.
  out << "level  completed  game s  health  shots  hits  kills  retries\n";
  for (const LevelResult& r : results) {
    std::snprintf(buf, sizeof buf, "%5d  %9s  %6.1f  %6.0f  %5d  %4d  %5d  %7d\n", r.level, r.completed ? "yes" : "no",
                  r.gameSeconds, r.health, r.shots, r.hits, r.kills, r.retries);
    out << buf;
  }
}

void openLevelsUpTo(Engine& engine, int level) {
  SettingsStore& store = engine.store();
  // Progress is raised but not lowered: for level 3 a stored 2 becomes 3, and a stored 6 stays.
  if (store.getInt(setting::kTotalLevels) < level) store.setInt(setting::kTotalLevels, level);
}

std::vector<LevelResult> runAutoplayHeadless(Engine& engine, const AutoplayOptions& options, double frameDt,
                                             std::ostream& err) {
  AutoplayBot bot(engine, options);
  bot.onLevelDone = [&](const LevelResult& r) { err << progressLine(r) << '\n' << std::flush; };
  std::string error;
  openLevelsUpTo(engine, options.firstLevel);
  // A failed boot returns no results, which the caller's count check turns into a failure.
  if (!bootGame(engine, error)) {
    err << error << '\n';
    return {};
  }
  while (!bot.finished() && !engine.services().quitRequested()) {
    // The bot goes first so that the step after it runs with the controls it has just worked.
    bot.beforeFrame();
    engine.step(frameDt);
  }
  return bot.results();
}

}  // namespace cd
