#pragma once
// The automation driver: one JSON command a line in, one JSON reply a line out. QA scripts and
// tests drive the real game through it. The protocol is in docs/driver.md.
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "driver/boot.h"
#include "driver/json_text.h"
#include "driver/trace.h"
#include "driver/value_path.h"

namespace cd {

// One command of the protocol: takes the whole command object ({"do": name, …}) and gives the
// reply, {"ok": true[, "value": …]} or {"ok": false, "error": …}.
using DriverCommand = std::function<Json(const Json& command)>;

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

  // Adds a command to the table, or replaces the one of that name. The driver's own commands are
  // there from the start; the front end that runs it adds its own (the window's "screenshot").
  void addCommand(const std::string& name, DriverCommand run);
  void removeCommand(const std::string& name);

 private:
  void addOwnCommands();
  Json frames(int n);
  Json runStart();
  Json runFrames(const Json& c);
  Json runWait(const Json& c);
  Json runGet(const Json& c);
  Json runSet(const Json& c);
  Json runCall(const Json& c);
  Json runPointerAt(const Json& c);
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
  std::map<std::string, DriverCommand, std::less<>> commands_;
  bool quit_ = false;
};

}  // namespace cd
