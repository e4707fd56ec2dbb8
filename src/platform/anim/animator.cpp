/*
 * Runs a controller's state machines and turns where they stand into joint transforms. onUpdate
 * hands the frame's time to advance, which moves each layer's clock, takes at most one transition
 * per layer, and then lets applyPose sum the motions' channels and write the joints. The
 * controller holds the shared definition and the pose cache, while parameter values and layer
 * states live in vectors here, indexed like the controller's own lists. prepare rebuilds those
 * vectors when the controller pointer changes, so the calls that index them go through it first.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"

namespace cd {

namespace {

// Half the angle's sine and cosine, as Quat::axisAngle takes them; an angle of nothing (most
// channels of most poses) costs no trigonometry.
void halfTurn(float degrees, float& s, float& c) {
  float h = degrees * kDegToRad * 0.5f;
  if (h == 0) {
    s = h;  // the sine of a zero keeps its sign
    c = 1;
    return;
  }
  s = std::sin(h);
  c = std::cos(h);
}

// Quat::euler of a joint's three rotation channels, to the same bits: its axes are the unit
// axes, which normalise to themselves, so they are not normalised again.
Quat jointTurn(const float* degrees) {
  float sx, cx, sy, cy, sz, cz;
  halfTurn(degrees[0], sx, cx);
  halfTurn(degrees[1], sy, cy);
  halfTurn(degrees[2], sz, cz);
  // The products with 0.0f stay written out: zero times a negative sine is negative zero, and a
  // plain 0 would change the bits.
  Quat yaw{0.0f * sy, sy, 0.0f * sy, cy};
  Quat pitch{sx, 0.0f * sx, 0.0f * sx, cx};
  Quat roll{0.0f * sz, 0.0f * sz, sz, cz};
  return yaw * pitch * roll;
}

const char* kindName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "";
}
}  // namespace

// Const with mutable state, so that getters can call it too. Only the pointer is compared: a new
// controller drops the old parameter values and puts its layers in their default states at time 0,
// while a null one leaves both vectors empty.
void Animator::prepare() const {
  const AnimatorController* c = controller.get();
  if (c == prepared_) return;
  prepared_ = c;
  values_.clear();
  layers_.clear();
  if (!c) return;
  for (const auto& p : c->parameters) values_.push_back({p.defaultFloat, p.defaultBool});
  for (const auto& l : c->layers) layers_.push_back({l.defaultState, 0});
}

void Animator::onEnable() { prepare(); }

void Animator::onUpdate() { advance(float(engine().time().deltaTime)); }

// Gives an index good for both the controller's parameters and values_, since prepare pushes one
// value per parameter in the same order. Having no controller gives -1 silently; an unknown name
// or another type also logs a warning.
int Animator::parameter(const std::string& name, AnimatorParameterType type) const {
  prepare();
  if (!prepared_) return -1;
  int i = prepared_->parameterIndex(name);
  if (i < 0 || prepared_->parameters[size_t(i)].type != type) {
    Log::warning(object().path() + ": Animator has no " + kindName(type) + " parameter \"" + name + "\"");
    return -1;
  }
  return i;
}

void Animator::setFloat(std::string name, float value) {
  if (int i = parameter(name, AnimatorParameterType::Float); i >= 0) values_[size_t(i)].number = value;
}
void Animator::setBool(std::string name, bool value) {
  if (int i = parameter(name, AnimatorParameterType::Bool); i >= 0) values_[size_t(i)].on = value;
}
void Animator::setTrigger(std::string name) {
  // A trigger shares the flag that bools use. It stays up over any number of frames until a
  // transition conditioned on it fires or resetTrigger lowers it.
  if (int i = parameter(name, AnimatorParameterType::Trigger); i >= 0) values_[size_t(i)].on = true;
}
void Animator::resetTrigger(std::string name) {
  if (int i = parameter(name, AnimatorParameterType::Trigger); i >= 0) values_[size_t(i)].on = false;
}
float Animator::getFloat(std::string name) const {
  int i = parameter(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[size_t(i)].number : 0.0f;
}
bool Animator::getBool(std::string name) const {
  int i = parameter(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[size_t(i)].on;
}

Animator::ParameterId Animator::parameterId(const std::string& name, AnimatorParameterType type) const {
  int i = parameter(name, type);
  return i >= 0 ? ParameterId{prepared_, i} : ParameterId{};
}

Animator::Value* Animator::valueOf(ParameterId id) const {
  prepare();
  // The null test comes first because a default id and an animator without a controller would
  // otherwise match, null against null, and index an empty vector. The pointer returned goes stale
  // when prepare next rebuilds values_.
  return id.controller && id.controller == prepared_ ? &values_[size_t(id.index)] : nullptr;
}

void Animator::setFloat(ParameterId id, float value) {
  if (Value* v = valueOf(id)) v->number = value;
}
void Animator::setBool(ParameterId id, bool value) {
  if (Value* v = valueOf(id)) v->on = value;
}
bool Animator::getBool(ParameterId id) const {
  const Value* v = valueOf(id);
  return v && v->on;
}

void Animator::playOn(const std::string& stateName, int layer, float normalizedTime) {
  prepare();
  if (!prepared_ || layer < 0 || size_t(layer) >= layers_.size()) return;
  const AnimatorLayer& l = prepared_->layers[size_t(layer)];
  int s = l.stateIndex(stateName);
  if (s < 0) {
    Log::warning(object().path() + ": Animator has no state \"" + stateName + "\" on layer " + l.name);
    return;
  }
  // Layer time is kept in seconds, so the fraction is scaled by the state's length: 0.25 of a 2
  // second state starts at 0.5. Joints follow at the next advance.
  layers_[size_t(layer)] = {s, normalizedTime * l.states[size_t(s)].length};
}

std::string Animator::currentStateName(int layer) const {
  prepare();
  if (!prepared_ || layer < 0 || size_t(layer) >= layers_.size()) return {};
  return prepared_->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].state)].name;
}

float Animator::normalizedTime(int layer) const {
  prepare();
  if (!prepared_ || layer < 0 || size_t(layer) >= layers_.size()) return 0;
  const LayerState& ls = layers_[size_t(layer)];
  // Not wrapped for loops: 3 seconds into a 2 second looping state gives 1.5. The parser refuses
  // lengths that are not above 0, which keeps this division sound.
  return ls.time / prepared_->layers[size_t(layer)].states[size_t(ls.state)].length;
}

// Reading a trigger here does not use it up; fire does that, so a transition that fails on another
// condition leaves the trigger set.
bool Animator::holds(const AnimatorCondition& c) const {
  const Value& v = values_[size_t(c.parameter)];
  switch (c.mode) {
    case AnimatorConditionMode::Greater: return v.number > c.threshold;
    case AnimatorConditionMode::Less: return v.number < c.threshold;
    case AnimatorConditionMode::Equals: return v.number == c.threshold;
    case AnimatorConditionMode::NotEquals: return v.number != c.threshold;
    case AnimatorConditionMode::True: return v.on;
    case AnimatorConditionMode::False: return !v.on;
    case AnimatorConditionMode::Trigger: return v.on;
  }
  return false;
}

bool Animator::exitReached(const AnimatorTransition& t, const AnimatorState& s, float before, float after) const {
  if (!t.exitTime) return true;
  float e = *t.exitTime;
  // A looping state offers an exit below 1 once in every loop, as the time passes it.
  if (s.loop && e < 1) return std::floor(after - e) > std::floor(before - e);
  return after >= e;
}

void Animator::fire(const AnimatorTransition& t, LayerState& layer) {
  for (const auto& c : t.conditions)
    if (c.mode == AnimatorConditionMode::Trigger) values_[size_t(c.parameter)].on = false;
  // The new state starts at exactly 0; time run past the exit point is not carried over.
  layer = {t.to, 0};
}

void Animator::advance(float dt) {
  prepare();
  if (!prepared_) return;
  // Layers go in order and share the parameters, so a trigger used up by one layer is already down
  // when the next layer tests it.
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorLayer& l = prepared_->layers[li];
    LayerState& ls = layers_[li];
    const AnimatorState& s = l.states[size_t(ls.state)];
    float before = ls.time / s.length;
    // The clock moves before transitions are tested, so an exit time crossed in this step counts
    // in this step.
    ls.time += dt * speed * s.speed;
    float after = ls.time / s.length;
    auto ready = [&](const AnimatorTransition& t) {
      for (const auto& c : t.conditions)
        if (!holds(c)) return false;
      return exitReached(t, s, before, after);
    };
    // Transitions from any state come first, then the current state's own; one per frame.
    const AnimatorTransition* chosen = nullptr;
    // A negative from marks a transition from any state. Unless it may go to itself, it is skipped
    // while its target is current, or a condition that stays true would restart that state each
    // frame. Among ready transitions the first in the list wins.
    for (const auto& t : l.transitions)
      if (t.from < 0 && (t.to != ls.state || t.canTransitionToSelf) && ready(t)) {
        chosen = &t;
        break;
      }
    if (!chosen)
      for (const auto& t : l.transitions)
        if (t.from == ls.state && ready(t)) {
          chosen = &t;
          break;
        }
    if (chosen) fire(*chosen, ls);
  }
  // Runs after all layers have moved, so the pose shows the states just entered.
  if (!prepared_->joints.empty()) applyPose();
}

void Animator::bindJoints() {
  boundFor_ = prepared_;
  joints_.clear();
  // A path that finds nothing still gets an entry, because an index into joints_ must equal the
  // controller's joint index. applyPose skips such entries.
  for (const std::string& path : prepared_->joints) {
    Object* joint = object().find(path);
    if (!joint) Log::warning(object().path() + ": Animator finds no joint \"" + path + "\"");
    Joint j;
    j.object = joint;
    j.restRotation = joint ? joint->transform.localRotation() : Quat{};
    j.restPosition = joint ? joint->transform.localPosition() : Vec3{};
    joints_.push_back(j);
  }
}

void Animator::momentsNow() {
  moments_.resize(layers_.size());
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorState& s = prepared_->layers[li].states[size_t(layers_[li].state)];
    // The parameter goes into the key only where it shapes the pose; otherwise 0 stands in, so a
    // change to it does not cost a new cache entry. The test must agree with the one in
    // workOutPose.
    bool blends = s.blendParameter >= 0 && s.motions.size() > 1;
    moments_[li] = {layers_[li].state, layers_[li].time, blends ? values_[size_t(s.blendParameter)].number : 0.0f};
  }
}

// Only adds to the channels, so they must start at zero; layers that move the same joint sum up.
void Animator::workOutPose(PoseCache::Pose& pose) const {
  std::vector<float>& channels = pose.channels;
  auto add = [&](const AnimatorMotion& m, const AnimatorState& s, float stateTime, float weight) {
    if (weight <= 0) return;
    float cycle = m.length > 0 ? m.length : s.length;
    // With a 2 second cycle, 2.5 seconds into the state gives 0.25 when looping and 1, the held
    // end, when not.
    float u = s.loop ? std::fmod(stateTime, cycle) / cycle : clamp01(stateTime / cycle);
    // Six channels lie together per joint: joint 2, channel 4 is slot 16.
    for (const AnimatorTrack& t : m.tracks) channels[size_t(t.joint) * 6 + size_t(t.channel)] += weight * t.sample(u);
  };
  for (size_t li = 0; li < layers_.size(); ++li) {
    const AnimatorState& s = prepared_->layers[li].states[size_t(layers_[li].state)];
    if (s.motions.empty()) continue;
    float time = layers_[li].time;
    if (s.blendParameter < 0 || s.motions.size() == 1) {
      add(s.motions.front(), s, time, 1);
      continue;
    }
    float v = values_[size_t(s.blendParameter)].number;
    const auto& ms = s.motions;
    // Counts on motions sorted by rising threshold, as the parser leaves them. Values outside the
    // range take the end motion at full weight.
    if (v <= ms.front().threshold) add(ms.front(), s, time, 1);
    else if (v >= ms.back().threshold) add(ms.back(), s, time, 1);
    else
      for (size_t i = 1; i < ms.size(); ++i)
        if (v <= ms[i].threshold) {
          float span = ms[i].threshold - ms[i - 1].threshold;
          // With thresholds 0 and 4 and a value of 1, w is 0.25: the lower motion weighs 0.75 and
          // the upper 0.25.
          float w = span > 0 ? (v - ms[i - 1].threshold) / span : 1;
          add(ms[i - 1], s, time, 1 - w);
          add(ms[i], s, time, w);
          break;
        }
  }
}

void Animator::applyPose() {
  if (boundFor_ != prepared_) bindJoints();
  momentsNow();
  // The cache belongs to the controller, so animators playing it at equal moments share one
  // worked-out pose.
  PoseCache::Pose* pose = prepared_->poses.find(moments_);
  if (!pose) {
    PoseCache::Pose& fresh = prepared_->poses.keep(moments_, joints_.size());
    workOutPose(fresh);
    pose = &fresh;
  }
  for (size_t j = 0; j < joints_.size(); ++j) {
    Joint& jt = joints_[j];
    Object* joint = jt.object.get();
    if (!joint) continue;
    const float* c = &pose->channels[j * 6];
    // A joint whose channels are what they were (a limb the pose leaves alone, a held aim) has
    // the pose it had.
    if (!jt.posed || std::memcmp(c, jt.channels, sizeof jt.channels) != 0) {
      std::memcpy(jt.channels, c, sizeof jt.channels);
      // Turns are worked out when a joint first needs them and kept in the cached pose, sparing
      // the next user the trigonometry.
      if (!pose->turned[j]) {
        pose->turns[j] = jointTurn(c);
        pose->turned[j] = 1;
      }
      // Channels are offsets from the rest pose, so six zeros give the rest pose back.
      jt.rotation = jt.restRotation * pose->turns[j];
      jt.position = jt.restPosition + Vec3{c[3], c[4], c[5]};
      jt.posed = true;
    }
    // A joint already so (bit for bit) is not written: physics re-places the colliders of every
    // object written to, and the figures standing about would have all theirs re-placed for
    // nothing each step. A joint someone else turned is put back.
    Transform& tr = joint->transform;
    Quat rotation = tr.localRotation();
    Vec3 position = tr.localPosition();
    if (std::memcmp(&rotation, &jt.rotation, sizeof rotation) != 0) tr.setLocalRotation(jt.rotation);
    if (std::memcmp(&position, &jt.position, sizeof position) != 0) tr.setLocalPosition(jt.position);
  }
}

void Animator::reflect(TypeBuilder<Animator>& t) {
  // Scripts and the driver reach parameters by name.
  using SetFloat = void (Animator::*)(std::string, float);
  using SetBool = void (Animator::*)(std::string, bool);
  using GetBool = bool (Animator::*)(std::string) const;
  // The casts choose the overloads that take a name over those that take a ParameterId.
  t.field("controller", &Animator::controller)
      .field("speed", &Animator::speed)
      .op("SetFloat", SetFloat(&Animator::setFloat))
      .op("SetBool", SetBool(&Animator::setBool))
      .op("SetTrigger", &Animator::setTrigger)
      .op("ResetTrigger", &Animator::resetTrigger)
      .op("GetFloat", &Animator::getFloat)
      .op("GetBool", GetBool(&Animator::getBool))
      .op("Play", &Animator::play)
      .op("IsInState", &Animator::isInState)
      .op("CurrentStateName", &Animator::currentStateName)
      .op("NormalizedTime", &Animator::normalizedTime);
}

}  // namespace cd
