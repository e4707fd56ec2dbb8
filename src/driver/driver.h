#pragma once
// The automation driver: one JSON command a line in, one JSON reply a line out. QA scripts and
// tests drive the real game through it. The protocol is in docs/driver.md.
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "driver/boot.h"
#include "driver/json_text.h"
#include "driver/trace.h"
#include "driver/value_path.h"

namespace cd {

class Driver {
 public:
  // The engine must run on a manual clock; every frame advances it by frameDt.
  Driver(Engine& engine, double frameDt = 1.0 / 60.0);
  ~Driver();

  // Runs one command; the reply is {"ok": true[, "value": …]} or {"ok": false, "error": …}.
  Json execute(const Json& command);
  Json executeLine(const std::string& line);
  bool quitRequested() const { return quit_; }

  // Reads commands until end of input or "quit"; flushes after every reply.
  int runInteractive(std::istream& in, std::ostream& out);
  // Stops at the first failure, reporting its line number; 0 when every line passed.
  int runScript(std::istream& in, std::ostream& out, std::ostream& err);

  TraceRecorder& trace() { return *trace_; }

  // Commands of the front end that runs the driver (the window's "screenshot"): asked about
  // every command the driver does not know; a reply, or nothing to leave it unknown.
  std::function<std::optional<Json>(const std::string& command, const Json& c)> extraCommands;

 private:
  Json frames(int n);
  // resolved, when given, says whether the path or key named something.
  Json expectation(const Json& c, bool& holds, std::string& error, bool* resolved);
  Json runExpect(const Json& c);
  Json runUntil(const Json& c);
  Json runStore(const Json& c);
  Json runFind(const Json& c);
  Json runPointer(const Json& c, bool down, bool up);
  Json runLoad(const Json& c);

  Engine& engine_;
  double frameDt_;
  ValuePath paths_;
  std::unique_ptr<TraceRecorder> trace_;
  bool quit_ = false;
};

}  // namespace cd
