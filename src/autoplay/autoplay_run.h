#pragma once
// Running the autoplay bot: its options from the command line, the headless run as fast as the
// machine goes, and the report.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/autoplay_bot.h"

namespace cd {

class Engine;

// "3-7" or "4" (one level); nullopt with error when it is not a range within 1..10.
std::optional<std::pair<int, int>> parseLevelRange(const std::string& text, std::string& error);

// The report as JSON: {"seed":…,"levels":[{"level":…,"completed":…,…}]}.
std::string reportJson(const std::vector<LevelResult>& results, uint64_t seed);
// The same as a table for a person.
void printReportTable(const std::vector<LevelResult>& results, std::ostream& out);
// The progress line of one level.
std::string progressLine(const LevelResult& r);

// Before the start-up scene: a profile that has not reached the first level of the range yet has
// it opened, as a player who played up to it would have.
void openLevelsUpTo(Engine& engine, int level);

// Boots the game and lets the bot play on the manual clock, frameDt a frame, until it is done.
// Progress lines go to err. Returns the bot's results.
std::vector<LevelResult> runAutoplayHeadless(Engine& engine, const AutoplayOptions& options, double frameDt,
                                             std::ostream& err);

}  // namespace cd
