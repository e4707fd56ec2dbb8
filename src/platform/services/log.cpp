#include "platform/services/log.h"

#include <cstdio>

namespace cd {

namespace {
struct LogState {
  LogLevel echoLevel = LogLevel::Info;
  bool echo = true;
  Log::Sink recorder;
};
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
  if (s.recorder) s.recorder(LogLine{level, std::move(text)});
}

void Log::setEchoLevel(LogLevel level) { state().echoLevel = level; }
void Log::setEcho(bool on) { state().echo = on; }

Log::Sink Log::setRecorder(Sink sink) {
  auto previous = std::move(state().recorder);
  state().recorder = std::move(sink);
  return previous;
}

}  // namespace cd
