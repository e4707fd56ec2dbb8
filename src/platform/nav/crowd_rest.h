#pragma once
// Agents at rest sit out the crowd's update.
//
// Guards at their posts have no target and no speed, and the crowd's update leaves them exactly
// as they were; yet it still checks their boundaries, looks for their neighbours, resolves their
// collisions and moves them along the navmesh by nothing, every step. An agent's update reads
// only its own state and that of the agents within its collision range. So once an update has
// left a group of agents as it found them (each agent's neighbours all in the group), the next
// update would leave them so again, as long as none of them was stirred (a new target, new
// parameters, a warp) and nobody else came within range of any of them. Until then the group
// sits the update out. The others still see its members as neighbours, since the crowd
// registers every active agent in its grid whatever its state.
#include <array>
#include <cstdint>
#include <vector>

class dtCrowd;
struct dtCrowdAgent;

namespace cd {

class CrowdRest {
 public:
  // Takes the groups that rest, and that nothing has stirred, out of this update.
  void holdOut(dtCrowd& crowd);
  // Puts them back, and notes which of the others this update left as they were.
  void takeBack(dtCrowd& crowd);
  // The crowd was made anew (another navmesh), or was updated without this: nobody rests yet.
  void forgetAll() { agents_.clear(); }
  // How many agents sat out the last update.
  int heldCount() const;

 private:
  // What an update reads of an agent and may change: compared bit for bit.
  struct Snapshot {
    std::array<float, 29> numbers{};  // position, velocities, corridor, boundary, speed, parameters
    std::array<unsigned, 8> words{};  // states, flags, polygons, counts
    bool operator==(const Snapshot&) const;
  };
  struct Agent {
    Snapshot before;  // as the last update it went through found it
    Snapshot after;   // as that update left it
    uint64_t update = 0;         // which update that was
    uint64_t seen = 0;           // the last update it was active in
    int withinRange = 0;         // how many others were within its range then
    std::vector<int> nearNow;    // the others within its range now
    bool resting = false;        // that update left it as it was, standing with nowhere to go
    bool standingBefore = false;  // as this update began
    bool candidate = false;
    bool held = false;
  };
  // Where an active agent stood as the update began, and how far it looks for neighbours.
  struct Place {
    int index = 0;
    float x = 0, z = 0, reach = 0;
  };
  static Snapshot snapshot(const dtCrowdAgent& agent);
  static bool standing(const dtCrowdAgent& agent);
  // The others within an agent's range, at the places the update began with.
  void findNear(const Place& me, std::vector<int>& out) const;
  bool findRestingNear(Agent& a, const Place& me);
  bool groupUnchanged(const Agent& a) const;

  std::vector<Agent> agents_;  // by crowd index
  std::vector<Place> places_;  // of the active agents
  std::vector<int> near_;
  std::vector<dtCrowdAgent*> active_;
  uint64_t updates_ = 0;
};

}  // namespace cd
