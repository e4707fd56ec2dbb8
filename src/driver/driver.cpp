/*
 * Turns JSON commands into actions on a running engine and their outcomes into JSON replies. A
 * line is parsed by executeLine, looked up by its "do" name in execute, and run by a handler from
 * the table, which the driver fills when it is made. Handlers share the engine, the path resolver
 * and the trace, and game time moves on only when a handler steps the engine by the fixed frame
 * length. Whatever goes wrong comes back as a failure reply: the interactive loop carries on after
 * one, while a script stops there.
 */
#include "driver/driver.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "driver/ads_command.h"
#include "driver/json_text.h"
#include "driver/pointer_bridge.h"
#include "platform/engine/scene_manager.h"
#include "platform/store/settings_store.h"

namespace cd {

namespace {

// hasValue keeps a value of null apart from no value at all: a "get" that reads null replies with
// "value": null, a plain "set" has no "value" key.
Json success(Json value = nullptr, bool hasValue = false) {
  Json r{{"ok", true}};
  if (hasValue) r["value"] = std::move(value);
  return r;
}
Json failure(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

Json storedValue(const StoredValue& v) {
  return std::visit([](const auto& x) { return Json(x); }, v);
}

// Numbers compare as numbers, whatever their JSON flavour.
bool jsonEquals(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) return a.get<double>() == b.get<double>();
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    // Elements go back through this function so that numbers inside lists also compare across
    // flavours: [1, 2.0] equals [1.0, 2].
    for (size_t i = 0; i < a.size(); ++i)
      if (!jsonEquals(a[i], b[i])) return false;
    return true;
  }
  return a == b;
}

// Only numbers, and lists of equal length compared element by element, can be near each other;
// strings, booleans and objects never hold, even when identical. With a tolerance of 0.0001, [1,
// 2] matches [1.00005, 2].
bool jsonApprox(const Json& a, const Json& b, double tol) {
  if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) <= tol;
  if (a.is_array() && b.is_array() && a.size() == b.size()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!jsonApprox(a[i], b[i], tol)) return false;
    return true;
  }
  return false;
}

// Looks for a substring when both are strings and for an equal element when the first is a list.
// An object does not hold, whatever is sought.
bool jsonContains(const Json& haystack, const Json& needle) {
  if (haystack.is_string() && needle.is_string())
    return haystack.get<std::string>().find(needle.get<std::string>()) != std::string::npos;
  if (haystack.is_array())
    for (const auto& e : haystack)
      if (jsonEquals(e, needle)) return true;
  return false;
}

// The pointer leads into the command itself, so it must not outlive it. Null means the key is
// absent; a key whose value is null still gives a pointer.
const Json* field(const Json& c, const char* name) {
  auto it = c.find(name);
  return it == c.end() ? nullptr : &*it;
}

// The most frames one command may run: a typo in a wait must not hang a script for days.
constexpr double kMaxFrames = 10'000'000;

}  // namespace

// The commands are registered last, once the members their handlers use have been built.
Driver::Driver(Engine& engine, double frameDt)
    : engine_(engine), frameDt_(frameDt), paths_(engine), trace_(std::make_unique<TraceRecorder>(engine)) {
  addOwnCommands();
  addAdsCommand(*this, engine_);
}

Driver::~Driver() = default;

void Driver::addCommand(const std::string& name, DriverCommand run) { commands_[name] = std::move(run); }

void Driver::removeCommand(const std::string& name) { commands_.erase(name); }

void Driver::addOwnCommands() {
  using Run = Json (*)(Driver&, const Json&);
  // The table is static and shared by every driver, so its lambdas capture nothing and take the
  // driver as an argument; the loop below binds each to this one.
  static const std::pair<const char*, Run> kCommands[] = {
      {"start", [](Driver& d, const Json&) { return d.runStart(); }},
      {"load", [](Driver& d, const Json& c) { return d.runLoad(c); }},
      {"frames", [](Driver& d, const Json& c) { return d.runFrames(c); }},
      {"wait", [](Driver& d, const Json& c) { return d.runWait(c); }},
      {"get", [](Driver& d, const Json& c) { return d.runGet(c); }},
      {"set", [](Driver& d, const Json& c) { return d.runSet(c); }},
      {"call", [](Driver& d, const Json& c) { return d.runCall(c); }},
      {"store", [](Driver& d, const Json& c) { return d.runStore(c); }},
      {"click", [](Driver& d, const Json& c) { return d.runPointer(c, true, true); }},
      {"press", [](Driver& d, const Json& c) { return d.runPointer(c, true, false); }},
      {"release", [](Driver& d, const Json& c) { return d.runPointer(c, false, true); }},
      {"pointer", [](Driver& d, const Json& c) { return d.runPointerAt(c); }},
      {"find", [](Driver& d, const Json& c) { return d.runFind(c); }},
      {"trace", [](Driver& d, const Json&) { return success(d.trace_->take(), true); }},
      {"expect", [](Driver& d, const Json& c) { return d.runExpect(c); }},
      {"until", [](Driver& d, const Json& c) { return d.runUntil(c); }},
      {"quit",
       [](Driver& d, const Json&) {
         // Only marks the wish to stop: the reply to "quit" is still written, and the reading
         // loops end before taking the next line.
         d.quit_ = true;
         return success();
       }},
  };
  for (const auto& command : kCommands) {
    Run run = command.second;
    addCommand(command.first, [this, run](const Json& c) { return run(*this, c); });
  }
}

Json Driver::frames(int n) {
  for (int i = 0; i < n; ++i) engine_.step(frameDt_);
  return success();
}

Json Driver::runLoad(const Json& c) {
  const Json* scene = field(c, "scene");
  int index = -1;
  // A number written as 3.0 is not an integer to this test and ends at the last message; an
  // integer too large for an int is refused by jsonInt rather than wrapped.
  if (scene && scene->is_number_integer()) {
    auto n = jsonInt(*scene);
    if (!n) return failure("no build index " + jsonText(*scene) + " in the build list");
    index = *n;
  } else if (scene && scene->is_string()) {
    index = engine_.scenes().indexOf(scene->get<std::string>());
    if (index < 0) return failure("no scene named \"" + scene->get<std::string>() + "\" in the build list");
  } else {
    return failure("load needs \"scene\": a build index or a scene name");
  }
  std::string error;
  if (!engine_.scenes().loadNow(index, error)) return failure(error);
  // One frame runs so that the next command meets the scene after its first step, not just after
  // loading.
  return frames(1);
}

Json Driver::runStore(const Json& c) {
  SettingsStore& store = engine_.store();
  // The first of "get", "has" and "set" present decides the action; the others are then ignored.
  if (const Json* k = field(c, "get")) {
    if (!k->is_string()) return failure("store get takes a key name");
    auto v = store.get(k->get<std::string>());
    // A key that is not stored is no failure here: the reply is ok with a null value.
    return success(v ? storedValue(*v) : Json(nullptr), true);
  }
  if (const Json* k = field(c, "has")) {
    if (!k->is_string()) return failure("store has takes a key name");
    return success(store.hasKey(k->get<std::string>()), true);
  }
  if (const Json* k = field(c, "set")) {
    if (!k->is_string()) return failure("store set takes a key name");
    std::string key = k->get<std::string>();
    bool saved;
    // A field of the wrong type is passed over, not reported by name: "int": 1.5 alone falls
    // through to the last message. Where several fit, "int" wins over "float" and "float" over
    // "string".
    if (const Json* v = field(c, "int"); v && v->is_number_integer()) {
      auto n = jsonInt(*v);
      if (!n) return failure("store set \"int\" " + jsonText(*v) + " is out of range (-2147483648 to 2147483647)");
      saved = store.setInt(key, *n);
    } else if (const Json* f = field(c, "float"); f && f->is_number()) {
      auto x = jsonFloat(*f);
      if (!x) return failure("store set \"float\" " + jsonText(*f) + " is out of range for a float");
      saved = store.setFloat(key, *x);
    } else if (const Json* s = field(c, "string"); s && s->is_string()) {
      saved = store.setString(key, s->get<std::string>());
    } else {
      return failure("store set needs one of \"int\" (integer), \"float\" (number) or \"string\"");
    }
    return saved ? success() : failure("store set failed: " + store.saveError());
  }
  return failure("store needs \"get\", \"has\" or \"set\"");
}

Json Driver::runFind(const Json& c) {
  Json out = Json::array();
  const Json* tag = field(c, "tag");
  const Json* name = field(c, "name");
  const Json* type = field(c, "type");
  const TypeInfo* t = nullptr;
  if (type) {
    // The type is looked up before the walk, so a misspelt one fails instead of giving an empty
    // list.
    if (!type->is_string() || !(t = TypeRegistry::find(type->get<std::string>())))
      return failure("unknown type " + jsonText(*type));
  } else if (!(tag && tag->is_string()) && !(name && name->is_string())) {
    return failure("find needs \"tag\", \"name\" or \"type\"");
  }
  // Every filter given must match. Inactive objects are listed too, marked by "active", while
  // those waiting to be destroyed are left out.
  engine_.forEachObject([&](Object& o) {
    if (o.pendingDestroy()) return;
    if (tag && (!tag->is_string() || o.tag != tag->get<std::string>())) return;
    if (name && (!name->is_string() || o.name != name->get<std::string>())) return;
    if (t && !o.getComponent(*t)) return;
    out.push_back({{"path", o.path()}, {"active", o.activeInHierarchy()}});
  });
  return success(out, true);
}

// Reads a value and tests it once. The verdict goes to holds and the reason to error; resolved
// tells runUntil whether waiting could help. The caller must start holds at false, since the early
// returns leave it untouched.
Json Driver::expectation(const Json& c, bool& holds, std::string& error, bool* resolved) {
  if (resolved) *resolved = false;
  Json actual;
  std::string what;
  if (const Json* p = field(c, "path")) {
    if (!p->is_string()) {
      error = "\"path\" must be a string";
      return nullptr;
    }
    what = p->get<std::string>();
    auto v = paths_.get(what, error);
    if (!v) return nullptr;
    actual = *v;
  } else if (const Json* k = field(c, "store")) {
    if (!k->is_string()) {
      error = "\"store\" must be a key name";
      return nullptr;
    }
    what = "store " + k->get<std::string>();
    auto v = engine_.store().get(k->get<std::string>());
    // A key not yet stored reads as null and still counts as resolved, so "until" can wait for the
    // game to write it.
    actual = v ? storedValue(*v) : Json(nullptr);
  } else {
    error = "needs \"path\" or \"store\"";
    return nullptr;
  }
  if (resolved) *resolved = true;
  // Only the first of "equals", "approx" and "contains" is tested when a command has several.
  if (const Json* e = field(c, "equals")) {
    holds = jsonEquals(actual, *e);
    if (!holds) error = what + " is " + jsonText(actual) + ", expected " + jsonText(*e);
  } else if (const Json* a = field(c, "approx")) {
    double tol = c.value("tol", 1e-4);
    holds = jsonApprox(actual, *a, tol);
    if (!holds) error = what + " is " + jsonText(actual) + ", expected " + jsonText(*a) + " within " + std::to_string(tol);
  } else if (const Json* s = field(c, "contains")) {
    holds = jsonContains(actual, *s);
    if (!holds) error = what + " is " + jsonText(actual) + ", which does not contain " + jsonText(*s);
  } else {
    error = "needs \"equals\", \"approx\" or \"contains\"";
    holds = false;
    return nullptr;
  }
  return actual;
}

Json Driver::runExpect(const Json& c) {
  bool holds = false;
  std::string error;
  Json actual = expectation(c, holds, error, nullptr);
  if (!holds) return failure(error);
  return success(actual, true);
}

Json Driver::runUntil(const Json& c) {
  const Json* timeout = field(c, "timeout");
  if (!timeout || !timeout->is_number() || timeout->get<double>() < 0 || timeout->get<double>() > 1e6)
    return failure("until needs \"timeout\" in seconds (0 to 1000000)");
  // The cap on seconds is not enough by itself: at 60 frames a second, 200000 s passes the check
  // above but would need 12 million frames.
  if (timeout->get<double>() / frameDt_ > kMaxFrames)
    return failure("until: a timeout of " + jsonText(*timeout) + " s is more than " +
                   std::to_string(static_cast<long>(kMaxFrames)) + " frames");
  double deadline = engine_.time().realtimeSinceStartup + timeout->get<double>();
  for (;;) {
    bool holds = false, resolved = false;
    std::string error;
    Json actual = expectation(c, holds, error, &resolved);
    // Tested before any step, so an expectation that already holds costs no frame, and a timeout
    // of 0 means a single look.
    if (holds) return success(actual, true);
    // A malformed expectation, or a path or key that does not resolve, fails at once rather
    // than after the timeout.
    if (!resolved || (!field(c, "equals") && !field(c, "approx") && !field(c, "contains"))) return failure(error);
    // The small margin absorbs rounding in the summed frame times, which could otherwise run one
    // frame past the deadline.
    if (engine_.time().realtimeSinceStartup + 1e-9 >= deadline)
      return failure("timed out after " + std::to_string(timeout->get<double>()) + " s: " + error);
    engine_.step(frameDt_);
  }
}

// Serves three commands: "click" sends down and up, "press" only down, "release" only up. After a
// press the finger stays down until something lifts it.
Json Driver::runPointer(const Json& c, bool down, bool up) {
  const Json* p = field(c, "path");
  if (!p || !p->is_string()) return failure("needs \"path\" of a widget object");
  std::string error;
  // Any path to a widget will do, a field that refers to one included.
  Object* widget = paths_.resolveObject(p->get<std::string>(), error);
  // A click "if shown" is for what may or may not be on screen by then, such as an advertisement
  // that closes itself: it clicks what shows and passes over what does not, running no frame.
  const Json* ifShown = field(c, "ifShown");
  if (ifShown && !ifShown->is_boolean()) return failure("\"ifShown\" must be true or false, not " + jsonText(*ifShown));
  const bool onlyIfShown = ifShown && ifShown->get<bool>();
  // A path that leads to no object counts as not shown as well, so its error is dropped and the
  // value is false.
  if (onlyIfShown && (!widget || !widget->activeInHierarchy())) return success(false, true);
  if (!widget) return failure(error);
  auto rect = widgetRect(engine_, *widget, error);
  if (!rect) return failure(error);
  float x = rect->x + rect->width / 2, y = rect->y + rect->height / 2;
  if (down && !sendPointer(engine_, "down", x, y, 0, error)) return failure(error);
  // The press needs a frame of its own to be routed before the release is sent, so a click takes
  // two frames in all, a press or a release one.
  if (down && up) engine_.step(frameDt_);
  if (up && !sendPointer(engine_, "up", x, y, 0, error)) return failure(error);
  // The event is routed in the next frame's input phase, as a real touch would be.
  engine_.step(frameDt_);
  // The value tells a caller using "ifShown" whether the click took place; without it there is
  // nothing to tell.
  return onlyIfShown ? success(true, true) : success();
}

Json Driver::runStart() {
  std::string error;
  if (!bootGame(engine_, error)) return failure(error);
  return frames(1);
}

Json Driver::runFrames(const Json& c) {
  const Json* n = field(c, "n");
  if (!n || !n->is_number_integer() || n->get<int64_t>() < 0 || n->get<int64_t>() > 10'000'000)
    return failure("frames needs \"n\", a whole number of frames");
  // The range check above keeps the count within an int.
  return frames(n->get<int>());
}

Json Driver::runWait(const Json& c) {
  const Json* s = field(c, "seconds");
  if (!s || !s->is_number() || s->get<double>() < 0 || s->get<double>() > 1e6)
    return failure("wait needs \"seconds\" of real time (0 to 1000000)");
  // Part of a frame counts as a whole one: at 60 frames a second 0.04 s is 2.4 frames and runs 3.
  // The subtraction keeps a quotient such as 3.0000000001, off by rounding alone, at 3 instead of
  // 4.
  double n = std::ceil(s->get<double>() / frameDt_ - 1e-9);
  // Compared while still a double, because converting a number too large for an int is undefined.
  if (n > kMaxFrames)
    return failure("wait: " + jsonText(*s) + " s is more than " + std::to_string(static_cast<long>(kMaxFrames)) +
                   " frames");
  return frames(static_cast<int>(std::max(n, 0.0)));
}

Json Driver::runGet(const Json& c) {
  const Json* p = field(c, "path");
  if (!p || !p->is_string()) return failure("get needs \"path\"");
  std::string error;
  auto v = paths_.get(p->get<std::string>(), error);
  return v ? success(*v, true) : failure(error);
}

Json Driver::runSet(const Json& c) {
  const Json* p = field(c, "path");
  const Json* v = field(c, "value");
  if (!p || !p->is_string() || !v) return failure("set needs \"path\" and \"value\"");
  std::string error;
  return paths_.set(p->get<std::string>(), *v, error) ? success() : failure(error);
}

Json Driver::runCall(const Json& c) {
  const Json* p = field(c, "path");
  if (!p || !p->is_string()) return failure("call needs \"path\" of an operation");
  // Without "args" the operation is called with an empty list.
  std::vector<Json> args;
  if (const Json* a = field(c, "args")) {
    if (!a->is_array()) return failure("\"args\" must be a list");
    args = a->get<std::vector<Json>>();
  }
  std::string error;
  auto v = paths_.call(p->get<std::string>(), args, error);
  return v ? success(*v, true) : failure(error);
}

Json Driver::runPointerAt(const Json& c) {
  const Json* phase = field(c, "phase");
  const Json* x = field(c, "x");
  const Json* y = field(c, "y");
  if (!phase || !phase->is_string() || !x || !x->is_number() || !y || !y->is_number())
    return failure("pointer needs \"phase\" (down, move, up), \"x\" and \"y\"");
  auto px = jsonFloat(*x), py = jsonFloat(*y);
  // Names the first coordinate that failed: y only when x was good.
  if (!px || !py) return failure("pointer \"x\" and \"y\" must be screen pixels, not " + jsonText(*(px ? y : x)));
  // Finger 0 is also the one "click", "press" and "release" use, so a "pointer" down without an id
  // can be ended by "release".
  int id = 0;
  if (const Json* i = field(c, "id")) {
    auto n = jsonInt(*i);
    if (!n) return failure("pointer \"id\" must be a whole number, not " + jsonText(*i));
    id = *n;
  }
  std::string error;
  if (!sendPointer(engine_, phase->get<std::string>(), *px, *py, id, error)) return failure(error);
  return frames(1);
}

// The one gate to the handlers. They lean on its catch for JSON of an unexpected type, such as a
// "tol" given as text, which makes the library throw; the script then sees a failed command, not a
// crash.
Json Driver::execute(const Json& c) {
  try {
    if (!c.is_object()) return failure("a command is a JSON object");
    const Json* d = field(c, "do");
    if (!d || !d->is_string()) return failure("a command needs \"do\"");
    const std::string cmd = d->get<std::string>();
    auto command = commands_.find(cmd);
    if (command == commands_.end()) return failure("unknown command \"" + cmd + "\"");
    return command->second(c);
  } catch (const std::exception& e) {
    return failure(std::string("command failed: ") + e.what());
  }
}

Json Driver::executeLine(const std::string& line) {
  // With exceptions turned off, bad text yields a discarded value to test for. Valid JSON that is
  // not an object gets through and is refused by execute.
  Json c = Json::parse(line, nullptr, false);
  // The quoted line is cut at 200 bytes, which may split a character; jsonText replaces the broken
  // bytes when the reply is written.
  if (c.is_discarded()) return failure("not a JSON object: " + line.substr(0, 200));
  return execute(c);
}

namespace {
// Blank lines and those starting with # get no reply. Counting \r as blank lets a script with
// Windows line ends keep its empty lines.
bool skippable(const std::string& line) {
  auto first = line.find_first_not_of(" \t\r");
  return first == std::string::npos || line[first] == '#';
}
}  // namespace

// A failed command does not end the session or change the result; only "quit" or the end of input
// stops it.
int Driver::runInteractive(std::istream& in, std::ostream& out) {
  std::string line;
  while (!quit_ && std::getline(in, line)) {
    if (skippable(line)) continue;
    // Flushed each time because a program on the other end of a pipe may wait for this reply
    // before it sends more.
    out << jsonText(executeLine(line)) << '\n' << std::flush;
  }
  return 0;
}

int Driver::runScript(std::istream& in, std::ostream& out, std::ostream& err) {
  std::string line;
  int number = 0;
  while (!quit_ && std::getline(in, line)) {
    // Skipped lines are counted too, so the number reported matches the one an editor shows.
    ++number;
    if (skippable(line)) continue;
    Json reply = executeLine(line);
    out << jsonText(reply) << '\n';
    if (!reply.value("ok", false)) {
      err << "line " << number << ": " << reply.value("error", std::string("failed")) << '\n';
      // Later lines are not run, since they may depend on what the failed one should have set up.
      return 1;
    }
  }
  out << std::flush;
  return 0;
}

}  // namespace cd
