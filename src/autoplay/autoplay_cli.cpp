/*
 * Turns the command-line flags into bot options, runs the bot headless or in a window, and reports
 * what came of it. Either run parses its level range first and stops with code 1 if that fails,
 * before the engine is touched. Results then go through one shared reporting step, whose code
 * decides the headless exit but not the windowed one.
 */
#include "autoplay/autoplay_cli.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>

#include <CLI/CLI.hpp>

#include "autoplay/autoplay_run.h"
#include "driver/boot.h"
#include "platform/engine/engine.h"
#include "platform/services/log.h"

#ifdef COMMANDO_HAS_FRONTEND
#include "frontend/window_app.h"
#endif

namespace cd {

namespace {

// On a bad range o is left as it was; on success the fields not set here keep the values the
// caller gave them.
bool optionsFrom(const AutoplayFlags& flags, AutoplayOptions& o) {
  std::string error;
  auto range = parseLevelRange(flags.levels, error);
  if (!range) {
    std::cerr << error << '\n';
    return false;
  }
  o.firstLevel = range->first;
  o.lastLevel = range->second;
  o.seed = flags.seed;
  return true;
}

int finish(const std::vector<LevelResult>& results, const AutoplayFlags& flags, const AutoplayOptions& o) {
  printReportTable(results, std::cout);
  if (!flags.report.empty()) {
    std::ofstream out(flags.report);
    out << reportJson(results, flags.seed) << '\n';
    // A file that could not be opened leaves the stream failed, so this test after writing catches
    // that too.
    if (!out) {
      std::cerr << "cannot write the report to " << flags.report << '\n';
      return 1;
    }
  }
  // The count matters as well as the flags: 3-7 needs 5 results, so a run that quit early fails,
  // and so does an empty list, which the loop alone would pass.
  bool all = int(results.size()) == o.lastLevel - o.firstLevel + 1;
  for (const LevelResult& r : results) all = all && r.completed;
  return all ? 0 : 1;
}

}  // namespace

void addAutoplayFlags(CLI::App& app, AutoplayFlags& flags) {
  // The options below need this flag, so the parser refuses --levels or --report without it. The
  // parser writes into flags later, so flags must outlive the parsing.
  auto* on = app.add_flag("--autoplay", flags.on, "A bot plays the game through its controls (headless with --headless)");
  app.add_option("--levels", flags.levels, "With --autoplay: the levels to play, FIRST-LAST (default 1-10)")->needs(on);
  app.add_option("--report", flags.report, "With --autoplay: write the report as JSON to FILE")->needs(on);
}

int runAutoplay(Engine& engine, const AutoplayFlags& flags, double frameDt) {
  AutoplayOptions o;
  if (!optionsFrom(flags, o)) return 1;
  // The game's own log stays out of the way of the progress lines.
  Log::setEchoLevel(LogLevel::Error);
  const auto start = std::chrono::steady_clock::now();
  auto results = runAutoplayHeadless(engine, o, frameDt, std::cerr);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double played = engine.time().realtimeSinceStartup;
  char buf[160];
  // 600 s played in 12 s prints 50x; a wall time of zero prints 0x instead of dividing by it.
  std::snprintf(buf, sizeof buf, "played %.0f s of game time in %.2f s: %.0fx real time", played, wall,
                wall > 0 ? played / wall : 0.0);
  std::cerr << buf << '\n';
  return finish(results, flags, o);
}

#ifdef COMMANDO_HAS_FRONTEND
// The callbacks hold the bot by reference, so it must outlive the window's run. They replace these
// three in a copy; the caller's other options carry over.
WindowOptions attractWindow(const WindowOptions& window, AutoplayBot& bot) {
  WindowOptions w = window;
  w.beforeFrame = [&bot] { bot.beforeFrame(); };
  w.caption = [&bot] { return bot.caption(); };
  w.done = [&bot] { return bot.finished(); };
  return w;
}

int runAutoplayWindowed(Engine& engine, const WindowOptions& window, const AutoplayFlags& flags) {
  AutoplayOptions o;
  if (!optionsFrom(flags, o)) return 1;
  // Someone watching: the range over and over until the window is closed, each level played
  // until it is won, as a player would.
  o.loop = true;
  o.maxRetries = std::numeric_limits<int>::max();
  AutoplayBot bot(engine, o);
  bot.onLevelDone = [](const LevelResult& r) { std::cerr << progressLine(r) << '\n' << std::flush; };
  openLevelsUpTo(engine, o.firstLevel);
  int code = runWindowed(engine, attractWindow(window, bot));
  if (code != 0) return code;
  // Closed by whoever watched: the levels played so far, and no failure for the one under way.
  finish(bot.results(), flags, o);
  return 0;
}
#endif

}  // namespace cd
