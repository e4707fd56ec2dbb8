/*
 * Sends a line to stderr if the echo settings allow it, then either to the attached recorder or,
 * without one, into a bounded queue. Attaching a recorder does not replay that queue: the caller
 * fetches it with takeUnrecorded().
 */
#include "platform/services/log.h"

#include <cstdio>
#include <deque>

namespace cd {

namespace {
constexpr size_t kUnrecordedKept = 256;

struct LogState {
  LogLevel echoLevel = LogLevel::Info;
  bool echo = true;
  Log::Sink recorder;
  std::deque<LogLine> unrecorded;
};
// Built on first use, so a line logged from another file's static initialiser finds it ready.
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

std::string_view logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string text) {
  auto& s = state();
  if (s.echo && level >= s.echoLevel) {
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(logLevelName(level).size()),
                 logLevelName(level).data(), text.c_str());
  }
  // The echo level does not apply from here on: a Debug line that stderr skips still reaches the
  // recorder or the queue.
  if (s.recorder) {
    s.recorder(LogLine{level, std::move(text)});
    return;
  }
  s.unrecorded.push_back(LogLine{level, std::move(text)});
  // The 257th line pushes out the oldest.
  if (s.unrecorded.size() > kUnrecordedKept) s.unrecorded.pop_front();
}

std::vector<LogLine> Log::takeUnrecorded() {
  auto& kept = state().unrecorded;
  std::vector<LogLine> out(std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()));
  kept.clear();
  return out;
}

void Log::dropUnrecorded() { state().unrecorded.clear(); }

void Log::setEchoLevel(LogLevel level) { state().echoLevel = level; }
void Log::setEcho(bool on) { state().echo = on; }

Log::Sink Log::setRecorder(Sink sink) {
  auto previous = std::move(state().recorder);
  state().recorder = std::move(sink);
  return previous;
}

}  // namespace cd
