#pragma once
// The engine log. Every line has a level; lines go to stderr (when echo is on) and to an
// attached recorder, which is how the driver's `trace` sees them. Lines written while no recorder
// is attached are kept (the newest few hundred) for the next recorder to take: what the game said
// while it started, before a driver was there to hear it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cd {

enum class LogLevel { Debug, Info, Warning, Error };

std::string_view logLevelName(LogLevel level);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void write(LogLevel level, std::string text);
  static void debug(std::string text) { write(LogLevel::Debug, std::move(text)); }
  static void info(std::string text) { write(LogLevel::Info, std::move(text)); }
  static void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
  static void error(std::string text) { write(LogLevel::Error, std::move(text)); }

  // Lines at or above this level are echoed to stderr. Tests and the driver keep it quiet.
  static void setEchoLevel(LogLevel level);
  static void setEcho(bool on);

  // One recorder at a time; returns the previous one so that scoped recorders can nest.
  static Sink setRecorder(Sink sink);
  // The lines kept while no recorder was attached, oldest first; they are no longer kept.
  static std::vector<LogLine> takeUnrecorded();
  // Forgets them: a new game starts, and what came before it belongs to no run of it.
  static void dropUnrecorded();
};

}  // namespace cd
