#pragma once
// The poses lately worked out from one animator controller, by the moment they stand for.
//
// A figure's pose is a pure function of its controller and, on each layer, the state it is in,
// the time into that state and the value of the state's blend parameter. Figures placed in a level
// at once play the same states in step (a row of guards idling, a patrol walking), frame after
// frame, until a hit or a death sets one apart; the first of them to be posed works the pose out
// and the others take it. Only the turn each joint's channels make is kept here: every figure
// turns its own rest pose by it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace cd {

class PoseCache {
 public:
  // Where one layer stands. Compared bit for bit: a time or a blend value a hair apart is
  // another moment.
  struct Moment {
    int32_t state = 0;
    float time = 0;
    float blend = 0;  // 0 for a state that blends nothing
  };
  // Six channels per joint (rx, ry, rz, px, py, pz) and the turn the first three make, worked
  // out by the first figure that needs it (most figures hold most joints as they were).
  struct Pose {
    std::vector<float> channels;
    std::vector<Quat> turns;
    std::vector<uint8_t> turned;
  };

  // The pose kept for these moments (one per layer), or null.
  Pose* find(const std::vector<Moment>& moments);
  // Room for the pose of these moments, in place of the oldest kept; the caller fills it in.
  Pose& keep(const std::vector<Moment>& moments, size_t joints);

 private:
  // Enough for the groups of figures in step in one frame: a pose is met again only within the
  // frame it was worked out in, since every state's time moves on with the next.
  static constexpr size_t kEntries = 8;
  struct Entry {
    bool used = false;
    std::vector<Moment> moments;
    Pose pose;
  };
  std::array<Entry, kEntries> entries_;
  size_t oldest_ = 0;
};

}  // namespace cd
