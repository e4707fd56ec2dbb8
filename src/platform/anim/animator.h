#pragma once
// Plays an animator controller on its object: parameters set by game code drive the states'
// transitions, and each state's normalised time (0 at its start, 1 at its end, counting on
// through the loops of a looping state) tells game code where it stands. Time is scaled time,
// times the animator's speed; a disabled animator holds still.
#include <string>
#include <vector>

#include "platform/anim/animator_controller.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace cd {

class Animator : public Component {
 public:
  Asset<AnimatorController> controller;
  float speed = 1.0f;

  void onEnable() override;
  void onUpdate() override;

  void setFloat(std::string name, float value);
  void setBool(std::string name, bool value);
  void setTrigger(std::string name);
  void resetTrigger(std::string name);
  float getFloat(std::string name) const;
  bool getBool(std::string name) const;

  // A parameter found once by name, for game code that sets it every frame; the calls by name
  // above look it up on each call. An id found for another controller than the one now playing
  // (or for none) sets nothing.
  struct ParameterId {
    const AnimatorController* controller = nullptr;
    int index = -1;
  };
  ParameterId parameterId(const std::string& name, AnimatorParameterType type) const;
  void setFloat(ParameterId id, float value);
  void setBool(ParameterId id, bool value);
  bool getBool(ParameterId id) const;

  // Jumps straight to a state, from its start (layer 0 unless told).
  void play(std::string stateName) { playOn(stateName, 0, 0); }
  void playOn(const std::string& stateName, int layer, float normalizedTime);

  std::string currentStateName(int layer = 0) const;
  float normalizedTime(int layer = 0) const;
  bool isInState(std::string name) const { return currentStateName(0) == name; }
  int layerCount() const { return int(layers_.size()); }

  // Advances by dt seconds of animator time (before the animator's own speed); onUpdate calls
  // this with the frame's scaled time.
  void advance(float dt);

  static void reflect(TypeBuilder<Animator>& t);

 private:
  struct LayerState {
    int state = 0;
    float time = 0;  // seconds into the state, at the state's speed
  };
  struct Value {
    float number = 0;
    bool on = false;
  };
  void prepare() const;
  int parameter(const std::string& name, AnimatorParameterType type) const;
  Value* valueOf(ParameterId id) const;
  bool holds(const AnimatorCondition& c) const;
  bool exitReached(const AnimatorTransition& t, const AnimatorState& s, float before, float after) const;
  void fire(const AnimatorTransition& t, LayerState& layer);
  // Puts the figure's joints in the pose of the current states.
  void applyPose();
  // Where each layer stands now, as the key of the pose it makes.
  void momentsNow();
  // The channels of the current states, into a pose of the right size.
  void workOutPose(PoseCache::Pose& pose) const;
  void bindJoints();

  // Rebuilt whenever the controller field points at another controller.
  mutable const AnimatorController* prepared_ = nullptr;
  mutable std::vector<Value> values_;
  mutable std::vector<LayerState> layers_;
  // The joints the controller moves, with the rest pose each had when first found.
  struct Joint {
    Ref<Object> object;
    Quat restRotation;
    Vec3 restPosition;
    // The pose last worked out, and the six channels it came from.
    bool posed = false;
    float channels[6] = {};
    Quat rotation;
    Vec3 position;
  };
  const AnimatorController* boundFor_ = nullptr;
  std::vector<Joint> joints_;
  std::vector<PoseCache::Moment> moments_;  // reused every frame
};

}  // namespace cd
