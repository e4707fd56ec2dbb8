// Driver command lines from anywhere (a QA script, a socket client, a typo): every line gets one
// reply that is valid JSON, and nothing crashes, leaks or hangs. Each input is a few lines run
// against a fresh game on the manual clock, with the shipped assets.
#include <cstddef>
#include <cstdint>
#include <string>

#include "driver/boot.h"
#include "driver/driver.h"
#include "platform/services/log.h"

namespace {

// Commands that may run up to ten million frames are cut to a few, so that one input stays well
// inside the fuzzer's time limit; values out of range go through untouched, to be refused.
std::string bounded(const std::string& line) {
  cd::Json c = cd::Json::parse(line, nullptr, false);
  if (!c.is_object()) return line;
  bool changed = false;
  for (auto [key, most] : {std::pair{"n", 120.0}, {"seconds", 2.0}, {"timeout", 2.0}}) {
    auto it = c.find(key);
    if (it != c.end() && it->is_number() && it->get<double>() > most && it->get<double>() <= 1e7) {
      *it = most;
      changed = true;
    }
  }
  return changed ? cd::jsonText(c) : line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    cd::Log::setEcho(false);
    return true;
  }();
  (void)quiet;
  cd::BootOptions options;
  options.memoryStore = true;
  options.manualClock = true;
  std::string error;
  auto engine = cd::makeEngine(options, error);
  if (!engine) __builtin_trap();
  cd::Driver driver(*engine);

  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  for (int lines = 0; start <= text.size() && lines < 16 && !driver.quitRequested(); ++lines) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string reply = cd::jsonText(driver.executeLine(bounded(text.substr(start, end - start))));
    cd::Json parsed = cd::Json::parse(reply, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("ok")) __builtin_trap();
    start = end + 1;
  }
  return 0;
}
