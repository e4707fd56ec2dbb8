/*
 * Reads animator controllers from JSON and samples the curves in them. The registered loader
 * passes the parsed document to AnimatorController::parse, which reads parameters before layers,
 * and in each layer states before transitions, because names are turned into indexes as they are
 * met. The helpers throw Bad with the path of the entry at fault, and parse turns that into an
 * error string and a null result. Animator indexes and divides by what is stored here without
 * checking again, so the checks must stay at least this strict.
 */
#include "platform/anim/animator_controller.h"

#include "platform/engine/math.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

namespace cd {

using Json = nlohmann::json;

namespace {

// Parse failures carry their message up to the asset loader.
struct Bad {
  std::string message;
};

// The reference points into j and lives no longer than it does. find on something that is not an
// object gives end, so a bare number where an object belongs is reported as a missing key.
const Json& member(const Json& j, const char* key, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) throw Bad{where + ": \"" + key + "\" is missing"};
  return *it;
}

std::string text(const Json& j, const char* key, const std::string& where) {
  const Json& v = member(j, key, where);
  if (!v.is_string() || v.get<std::string>().empty()) throw Bad{where + ": \"" + key + "\" must be a name"};
  return v.get<std::string>();
}

// The fallback covers a missing key only; a key with a null or a string is an error, so a mistyped
// value does not pass as the default.
float number(const Json& j, const char* key, float fallback, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) throw Bad{where + ": \"" + key + "\" must be a number"};
  return it->get<float>();
}

bool flag(const Json& j, const char* key, bool fallback, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) throw Bad{where + ": \"" + key + "\" must be true or false"};
  return it->get<bool>();
}

const Json& list(const Json& j, const char* key, const std::string& where) {
  // Static because a reference to it is returned and must outlive the call.
  static const Json empty = Json::array();
  auto it = j.find(key);
  if (it == j.end()) return empty;
  if (!it->is_array()) throw Bad{where + ": \"" + key + "\" must be a list"};
  return *it;
}

AnimatorConditionMode modeNamed(const std::string& m, const std::string& where) {
  if (m == "greater") return AnimatorConditionMode::Greater;
  if (m == "less") return AnimatorConditionMode::Less;
  if (m == "equals") return AnimatorConditionMode::Equals;
  if (m == "notEquals") return AnimatorConditionMode::NotEquals;
  if (m == "true") return AnimatorConditionMode::True;
  if (m == "false") return AnimatorConditionMode::False;
  if (m == "trigger") return AnimatorConditionMode::Trigger;
  throw Bad{where + ": unknown condition mode \"" + m + "\" (greater, less, equals, notEquals, true, false, trigger)"};
}

// Keeps each mode on the half of the value that its parameter type sets: comparisons read the
// number, while true, false and trigger read the flag.
bool modeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
  switch (mode) {
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEquals: return type == AnimatorParameterType::Float;
    case AnimatorConditionMode::True:
    case AnimatorConditionMode::False: return type == AnimatorParameterType::Bool;
    case AnimatorConditionMode::Trigger: return type == AnimatorParameterType::Trigger;
  }
  return false;
}

int channelNamed(const std::string& name, const std::string& where) {
  // The order is the layout of a pose: slots 0 to 2 are read as degrees of rotation and 3 to 5 as
  // a position offset, so reordering the names would move the wrong channels.
  static const char* const kChannels[] = {"rx", "ry", "rz", "px", "py", "pz"};
  for (int i = 0; i < 6; ++i)
    if (name == kChannels[i]) return i;
  throw Bad{where + ": unknown channel \"" + name + "\" (rx, ry, rz, px, py, pz)"};
}

// Joints new to the controller are appended to c.joints as they appear. That list serves all
// layers and states, so one path has one index throughout.
AnimatorMotion parseMotion(const Json& j, AnimatorController& c, const std::string& where) {
  if (!j.is_object()) throw Bad{where + ": a motion is an object with \"tracks\""};
  AnimatorMotion m;
  m.threshold = number(j, "threshold", 0, where);
  // A length of 0 is allowed and means the motion runs over its state's length.
  m.length = number(j, "length", 0, where);
  if (m.length < 0) throw Bad{where + ": \"length\" must not be below 0 seconds"};
  const Json& tracks = list(j, "tracks", where);
  for (size_t i = 0; i < tracks.size(); ++i) {
    std::string at = where + ".tracks[" + std::to_string(i) + "]";
    const Json& tj = tracks[i];
    AnimatorTrack t;
    std::string joint = text(tj, "joint", at);
    auto found = std::find(c.joints.begin(), c.joints.end(), joint);
    // Taken before the push, which may invalidate the iterator. For a joint not yet listed, the
    // distance to the end is the very index the push will give it.
    t.joint = int(found - c.joints.begin());
    if (found == c.joints.end()) c.joints.push_back(joint);
    t.channel = channelNamed(text(tj, "channel", at), at);
    t.offset = number(tj, "offset", 0, at);
    t.swing = number(tj, "swing", 0, at);
    t.phase = number(tj, "phase", 0, at);
    const Json& keys = list(tj, "keys", at);
    for (size_t k = 0; k < keys.size(); ++k) {
      const Json& key = keys[k];
      if (!key.is_array() || key.size() != 2 || !key[0].is_number() || !key[1].is_number())
        throw Bad{at + ".keys[" + std::to_string(k) + "]: a key is [time, value]"};
      float time = key[0].get<float>();
      // Equal times are let through and make a step: with keys [0.5, 0] and [0.5, 10], the value
      // is 0 up to 0.5 and heads on from 10 after it.
      if (!t.keys.empty() && time < t.keys.back().first)
        throw Bad{at + ".keys[" + std::to_string(k) + "]: keys go forward in time"};
      t.keys.emplace_back(time, key[1].get<float>());
    }
    m.tracks.push_back(std::move(t));
  }
  return m;
}

// A state with neither key is valid; its motions stay empty and it adds nothing to the pose.
void parseStateMotion(const Json& j, AnimatorState& s, AnimatorController& c, const std::string& at) {
  if (j.contains("motion") && j.contains("blend")) throw Bad{at + ": a state has a \"motion\" or a \"blend\", not both"};
  if (j.contains("motion")) s.motions.push_back(parseMotion(j["motion"], c, at + ".motion"));
  if (!j.contains("blend")) return;
  const Json& blend = j["blend"];
  std::string bat = at + ".blend";
  if (!blend.is_object()) throw Bad{bat + ": a blend is an object with \"parameter\" and \"motions\""};
  std::string param = text(blend, "parameter", bat);
  s.blendParameter = c.parameterIndex(param);
  // Only a float will do, since the blend reads the parameter's number.
  if (s.blendParameter < 0 || c.parameters[size_t(s.blendParameter)].type != AnimatorParameterType::Float)
    throw Bad{bat + ": no float parameter named \"" + param + "\""};
  const Json& motions = list(blend, "motions", bat);
  if (motions.empty()) throw Bad{bat + ": a blend needs at least one motion"};
  for (size_t i = 0; i < motions.size(); ++i)
    s.motions.push_back(parseMotion(motions[i], c, bat + ".motions[" + std::to_string(i) + "]"));
  // Blending looks for the first threshold at or above the value, which needs rising order. The
  // stable sort keeps motions with equal thresholds in file order.
  std::stable_sort(s.motions.begin(), s.motions.end(),
                   [](const AnimatorMotion& a, const AnimatorMotion& b) { return a.threshold < b.threshold; });
}

AnimatorLayer parseLayer(const Json& j, AnimatorController& c, const std::string& where) {
  AnimatorLayer layer;
  layer.name = j.contains("name") ? text(j, "name", where) : "Base";
  const Json& states = list(j, "states", where);
  if (states.empty()) throw Bad{where + ": a layer needs at least one state"};
  for (size_t i = 0; i < states.size(); ++i) {
    std::string at = where + ".states[" + std::to_string(i) + "]";
    AnimatorState s;
    s.name = text(states[i], "name", at);
    s.length = number(states[i], "length", 1.0f, at);
    s.speed = number(states[i], "speed", 1.0f, at);
    s.loop = flag(states[i], "loop", false, at);
    // Animator divides by the length to get normalised time, so 0 must not get through.
    if (!(s.length > 0)) throw Bad{at + ": \"length\" must be above 0 seconds"};
    parseStateMotion(states[i], s, c, at);
    // Checked before the push, so the state cannot find itself. Transitions name states, and a
    // duplicate would leave the second out of reach by name.
    if (layer.stateIndex(s.name) >= 0) throw Bad{at + ": a second state named \"" + s.name + "\""};
    layer.states.push_back(s);
  }
  if (j.contains("defaultState")) {
    std::string name = text(j, "defaultState", where);
    // Looked up after all states are in, so the default may be any of them.
    layer.defaultState = layer.stateIndex(name);
    if (layer.defaultState < 0) throw Bad{where + ": \"defaultState\" names no state (\"" + name + "\")"};
  }
  const Json& transitions = list(j, "transitions", where);
  for (size_t i = 0; i < transitions.size(); ++i) {
    std::string at = where + ".transitions[" + std::to_string(i) + "]";
    const Json& tj = transitions[i];
    AnimatorTransition t;
    std::string from = text(tj, "from", at), to = text(tj, "to", at);
    // -1 means any state, but it is also what a failed lookup returns, hence the second test on
    // the name below. The word is reserved here: a state called "Any" could be a target, but not a
    // source by name.
    t.from = from == "Any" ? -1 : layer.stateIndex(from);
    if (from != "Any" && t.from < 0) throw Bad{at + ": \"from\" names no state (\"" + from + "\")"};
    t.to = layer.stateIndex(to);
    if (t.to < 0) throw Bad{at + ": \"to\" names no state (\"" + to + "\")"};
    // Presence matters apart from the value: an exitTime of 0 is a real exit and satisfies the
    // check below, while a missing one leaves only the conditions.
    if (tj.contains("exitTime")) t.exitTime = number(tj, "exitTime", 0, at);
    t.canTransitionToSelf = flag(tj, "canTransitionToSelf", false, at);
    const Json& conditions = list(tj, "conditions", at);
    for (size_t k = 0; k < conditions.size(); ++k) {
      std::string cat = at + ".conditions[" + std::to_string(k) + "]";
      AnimatorCondition cond;
      std::string param = text(conditions[k], "parameter", cat);
      cond.parameter = c.parameterIndex(param);
      if (cond.parameter < 0) throw Bad{cat + ": no parameter named \"" + param + "\""};
      cond.mode = modeNamed(text(conditions[k], "mode", cat), cat);
      cond.threshold = number(conditions[k], "threshold", 0, cat);
      // Waits for both the parameter and the mode to be known, and turns down pairs such as
      // "greater" on a bool.
      if (!modeFits(cond.mode, c.parameters[size_t(cond.parameter)].type))
        throw Bad{cat + ": mode does not suit the type of parameter \"" + param + "\""};
      t.conditions.push_back(cond);
    }
    // Without either it would fire on every frame.
    if (t.conditions.empty() && !t.exitTime) throw Bad{at + ": a transition needs conditions or an exitTime"};
    layer.transitions.push_back(std::move(t));
  }
  return layer;
}

}  // namespace

void registerAnimatorAssetKind() {
  AssetDB::registerKind(AssetKind{
      "animator", "animators", {".json"},
      [](const std::filesystem::path& file, std::string& error) -> std::unique_ptr<AssetBase> {
        std::ifstream in(file);
        // With exceptions turned off, bad input comes back as a discarded value. A file that
        // cannot be opened reads as empty and gets the same message.
        auto doc = Json::parse(in, nullptr, false);
        if (doc.is_discarded()) {
          error = file.string() + ": not valid JSON";
          return nullptr;
        }
        return AnimatorController::parse(doc, file.string(), error);
      },
      nullptr});
}

// Sums a constant, a sine and the keyed curve. With offset 5, swing 10 and phase 0.25, time 0
// gives 5 + 10 * sin(pi / 2) = 15. The phase is in cycles, not radians.
float AnimatorTrack::sample(float cycleTime) const {
  float value = offset;
  if (swing != 0) value += swing * std::sin(2 * kPi * (cycleTime + phase));
  if (keys.empty()) return value;
  // Before the first key its value holds, and past the last key the last one does; the curve does
  // not wrap from end to start.
  if (cycleTime <= keys.front().first) return value + keys.front().second;
  for (size_t i = 1; i < keys.size(); ++i)
    if (cycleTime <= keys[i].first) {
      auto [t0, v0] = keys[i - 1];
      auto [t1, v1] = keys[i];
      // Keys [0, 0] and [0.5, 20] at time 0.25 give u = 0.5 and a keyed value of 10. Two keys at
      // one time would divide by 0, so the later value is taken instead.
      float u = t1 > t0 ? (cycleTime - t0) / (t1 - t0) : 1;
      return value + v0 + (v1 - v0) * u;
    }
  return value + keys.back().second;
}

// Returns -1 when no state has the name. The parser also calls this on a half-filled layer, where
// it sees the states read so far.
int AnimatorLayer::stateIndex(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return int(i);
  return -1;
}

int AnimatorController::parameterIndex(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return int(i);
  return -1;
}

// Gives either a whole controller or null with error filled in; error is left alone on success. A
// controller half built when something throws is freed by its unique_ptr.
std::unique_ptr<AnimatorController> AnimatorController::parse(const Json& doc, const std::string& where,
                                                              std::string& error) {
  try {
    if (!doc.is_object()) throw Bad{where + ": an animator controller is one JSON object"};
    auto c = std::make_unique<AnimatorController>();
    // Must come before the layers, whose blends and conditions look parameters up by name and
    // check their types.
    const Json& params = list(doc, "parameters", where);
    for (size_t i = 0; i < params.size(); ++i) {
      std::string at = where + ".parameters[" + std::to_string(i) + "]";
      AnimatorParameter p;
      p.name = text(params[i], "name", at);
      std::string type = text(params[i], "type", at);
      if (type == "float") p.type = AnimatorParameterType::Float;
      else if (type == "bool") p.type = AnimatorParameterType::Bool;
      else if (type == "trigger") p.type = AnimatorParameterType::Trigger;
      else throw Bad{at + ": \"type\" is float, bool or trigger, not \"" + type + "\""};
      // A default is read for floats and bools only; one given for a trigger is ignored.
      if (p.type == AnimatorParameterType::Float) p.defaultFloat = number(params[i], "default", 0, at);
      if (p.type == AnimatorParameterType::Bool) p.defaultBool = flag(params[i], "default", false, at);
      if (c->parameterIndex(p.name) >= 0) throw Bad{at + ": a second parameter named \"" + p.name + "\""};
      c->parameters.push_back(p);
    }
    // Two shapes are accepted: a "layers" list, or a document that is itself the one layer, with
    // its states and transitions at the top. Either way the result has at least one layer.
    if (doc.contains("layers")) {
      const Json& layers = list(doc, "layers", where);
      for (size_t i = 0; i < layers.size(); ++i)
        c->layers.push_back(parseLayer(layers[i], *c, where + ".layers[" + std::to_string(i) + "]"));
      if (c->layers.empty()) throw Bad{where + ": \"layers\" is empty"};
    } else {
      c->layers.push_back(parseLayer(doc, *c, where));
    }
    return c;
  } catch (const Bad& bad) {
    error = bad.message;
  } catch (const Json::exception& e) {
    error = where + ": " + e.what();
  }
  return nullptr;
}

}  // namespace cd
