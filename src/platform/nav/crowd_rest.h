#pragma once
// Agents at rest sit out the crowd's update.
//
// Guards at their posts have no target and no speed, and the crowd's update leaves them exactly
// as they were; yet it still checks their boundaries, looks for their neighbours, resolves their
// collisions and moves them along the navmesh by nothing, every step. So does a gunman holding
// the spot he was sent to with his speed at 0: his corners, his steering and his move along the
// surface all come out as they were. An agent's update reads only its own state and that of the
// agents within its collision range. So once an update has left a group of agents as it found
// them (each agent's neighbours all in the group), the next update would leave them so again, as
// long as none of them was stirred (a new target, new parameters, a warp) and nobody else came
// within range of any of them. Until then the group sits the update out. The others still see
// its members as neighbours, since the crowd registers every active agent in its grid whatever
// its state.
//
// Two things an update does are not the agent's own: its clocks (the time since its path was
// planned and since it was last straightened) run on, and one agent a step, the one whose path
// has waited longest, has its path straightened. A sitting agent's clocks are run here as the
// crowd would run them, and a group whose member would be the one straightened goes through.
//
// A sitting agent out of the range of everyone who goes through the update is not even looked at
// by it, and is taken out of the crowd for its length (see hideFromWalkers).
//
// When every agent sits out, the update has nothing left to do but work on the searches in the
// crowd's path queue; with none there (and the navmesh has no off-mesh links to carry anyone
// over) it is not run at all.
#include <array>
#include <cstdint>
#include <vector>

class dtCrowd;
struct dtCrowdAgent;

namespace cd {

class CrowdRest {
 public:
  // Takes the groups that rest, and that nothing has stirred, out of this update of dt seconds.
  void holdOut(dtCrowd& crowd, float dt);
  // Whether the update of this step would change anything: false when every active agent sits
  // it out and no path search is left in the crowd's queue.
  bool updateNeeded() const;
  // How many path searches it keeps watch on, until the crowd's queue has let them go.
  int searchesWatched() const { return int(searches_.size()); }
  // Puts them back, and notes which of the others this update left as they were; updated is
  // whether the crowd's update ran.
  void takeBack(dtCrowd& crowd, bool updated = true);
  // The crowd was made anew (another navmesh): nobody rests yet, and its path queue is empty.
  void newCrowd() {
    agents_.clear();
    searches_.clear();
    searchesKnown_ = true;
    unseenSearchFor_ = 0;
  }
  // The crowd was updated without this: nobody rests yet, and searches may have been queued
  // unseen, so the update is never left out again in this crowd.
  void forgetAll() {
    agents_.clear();
    searchesKnown_ = false;
  }
  // How many agents sat out the last update.
  int heldCount() const { return heldNow_; }

 private:
  // The longest path a resting agent holding a target may have: the crowd's straightening
  // leaves a path this short as it is.
  static constexpr int kRestingPath = 2;
  // What an update reads of an agent and may change: compared bit for bit.
  struct Snapshot {
    std::array<float, 32> numbers{};  // position, velocities, corridor, boundary, target, speed, parameters
    std::array<unsigned, 9 + kRestingPath> words{};  // states, flags, polygons, counts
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
    bool wholeSearch = false;    // this update's neighbour search sees every agent near it
    bool candidate = false;
    bool held = false;
    bool heldBefore = false;     // it sat out the last update
    bool hidden = false;         // and was out of the crowd's sight for it
  };
  // Where an active agent stood as the update began, and how far it looks for neighbours.
  struct Place {
    int index = 0;
    float x = 0, z = 0, reach = 0, radius = 0;
  };
  static Snapshot snapshot(const dtCrowdAgent& agent);
  static bool standing(const dtCrowdAgent& agent);
  static bool straightened(const dtCrowdAgent& agent);
  // The others within an agent's range, at the places the update began with.
  void findNear(const Place& me, std::vector<int>& out) const;
  bool findRestingNear(Agent& a, const Place& me);
  bool keepsItsGroup(const Agent& a, const Place& me) const;
  bool groupUnchanged(const Agent& a) const;
  void markWholeSearches(const dtCrowd& crowd);
  int nextStraightened(dtCrowd& crowd, float dt) const;
  void drop(Agent& a);
  void noteSearches(const dtCrowd& crowd);
  void hideFromWalkers(dtCrowd& crowd);

  // A path search the crowd queued for an agent. It stays in the queue until it is read, or a few
  // updates after it is done: the agent may have been given another target meanwhile.
  struct Search {
    unsigned ref = 0;
    int goneFor = 0;  // updates since the queue last showed it
  };

  std::vector<Agent> agents_;  // by crowd index
  std::vector<Place> places_;  // of the active agents
  std::vector<int> near_;
  std::vector<Place> walkers_;    // of those who go through the update
  std::vector<Place> unsettled_;  // the places of those who did not sit the last update out, or are stirred
  std::vector<dtCrowdAgent*> active_;
  std::vector<Search> searches_;
  bool searchesKnown_ = true;
  // Updates to go before a search that may have failed as it was queued is surely out of the queue.
  int unseenSearchFor_ = 0;
  int heldNow_ = 0;
  uint64_t updates_ = 0;
};

}  // namespace cd
