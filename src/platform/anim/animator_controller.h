#pragma once
// Animator controllers: state machines written as JSON in assets/animators/<name>.json.
//
//   {
//     "parameters": [{"name": "Speed", "type": "float", "default": 0},
//                    {"name": "Armed", "type": "bool"}, {"name": "Fire", "type": "trigger"}],
//     "defaultState": "Idle",
//     "states": [{"name": "Idle", "length": 1.0, "loop": true},
//                {"name": "Shoot", "length": 0.4, "speed": 1.5}],
//     "transitions": [
//       {"from": "Any", "to": "Shoot", "conditions": [{"parameter": "Fire", "mode": "trigger"}]},
//       {"from": "Shoot", "to": "Idle", "exitTime": 1.0},
//       {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]}]
//   }
//
// A file may instead list "layers": [{"name", "defaultState", "states", "transitions"}, ...];
// without it the file is one layer. States last `length` seconds (at `speed`, default 1) and
// either loop or stop at their end. A transition fires when all its conditions hold and, if it
// has an exitTime, once the state's normalised time has reached it (each loop, for a looping
// state with an exit time below 1). Condition modes: greater, less, equals, notEquals (floats),
// true, false (bools), trigger (consumed when its transition fires). "from": "Any" transitions
// are checked before the current state's own, and do not re-enter the state they lead to
// unless "canTransitionToSelf" is true.
//
// States may move the joints of the figure they animate, children of the animator's object:
//   {"name": "Walk", "length": 0.8, "loop": true, "motion": {"tracks": [
//      {"joint": "Body/LegL", "channel": "rx", "swing": 25},
//      {"joint": "Body/LegR", "channel": "rx", "swing": 25, "phase": 0.5}]}}
//   {"name": "Locomotion", "loop": true, "blend": {"parameter": "Speed", "motions": [
//      {"threshold": 0, "tracks": [...]}, {"threshold": 1, "length": 0.8, "tracks": [...]}]}}
//   {"name": "Fall", "length": 0.6, "motion": {"tracks": [
//      {"joint": "Body", "channel": "rx", "keys": [[0, 0], [1, 90]]}]}}
// Channels: rx, ry, rz (degrees) and px, py, pz (metres), added to the joint's rest pose.
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/pose_cache.h"
#include "platform/engine/assets.h"

namespace cd {

enum class AnimatorParameterType { Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { Greater, Less, Equals, NotEquals, True, False, Trigger };

struct AnimatorCondition {
  int parameter = -1;  // index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::True;
  float threshold = 0;
};

// One joint's channel over a state: an angle in degrees (rx, ry, rz) or a distance in metres
// (px, py, pz) added to the joint's rest pose. The value is `offset`, plus a swing of `swing`
// around it (a sine over one cycle, shifted by `phase` cycles), plus the `keys` [time, value]
// read at the cycle's normalised time, straight lines between them.
struct AnimatorTrack {
  int joint = -1;    // index into the controller's joints
  int channel = 0;   // 0..2 rotation about x, y, z; 3..5 position along x, y, z
  float offset = 0;
  float swing = 0;
  float phase = 0;
  std::vector<std::pair<float, float>> keys;
  float sample(float cycleTime) const;
};

// A pose that moves over time: tracks on the joints of the animated figure.
struct AnimatorMotion {
  float threshold = 0;  // where it sits on the blend parameter
  float length = 0;     // seconds per cycle; 0: the state's length
  std::vector<AnimatorTrack> tracks;
};

struct AnimatorState {
  std::string name;
  float length = 1.0f;  // seconds
  float speed = 1.0f;
  bool loop = false;
  // What the state does to the figure's joints: one motion, or several blended by a float
  // parameter (the two whose thresholds surround its value, weighted by how close each is).
  std::vector<AnimatorMotion> motions;  // sorted by threshold
  int blendParameter = -1;
};

struct AnimatorTransition {
  int from = -1;  // -1: any state
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;  // normalised
  bool canTransitionToSelf = false;
};

struct AnimatorLayer {
  std::string name;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int stateIndex(std::string_view name) const;
};

class AnimatorController : public AssetBase {
 public:
  static constexpr const char* kAssetKind = "animator";
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  // Paths of the joints the states move, below the animator's own object ("Body/LegL").
  std::vector<std::string> joints;
  int parameterIndex(std::string_view name) const;
  // Poses of these states lately worked out, for the figures that play them in step. The
  // controller is never changed once read, so a pose kept for a moment stays true.
  mutable PoseCache poses;

  // Reads a controller; on failure returns null and says what is wrong and where in `error`.
  static std::unique_ptr<AnimatorController> parse(const nlohmann::json& doc, const std::string& where,
                                                   std::string& error);
};

// The "animator" asset kind (controllers under animators/); called from the folder's
// register_types.cpp.
void registerAnimatorAssetKind();

}  // namespace cd
