#include "platform/nav/crowd_rest.h"

#include <DetourCrowd.h>
#include <DetourPathQueue.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cd {

namespace {

// A hair more than the crowd's own reach, so that rounding never lets a neighbour slip past.
constexpr float kRangeMargin = 0.01f;
// The crowd's neighbour search takes the first 32 agents it finds in the grid cells round each.
constexpr size_t kWholeNeighbourSearch = 32;
// The crowd straightens the path of one agent a step, among those whose last straightening is at
// least this many seconds ago: the first of those that waited longest.
constexpr float kStraightenAfter = 0.5f;
// The path queue frees a finished search nobody reads after this many more updates; one more for
// good measure, since a search that failed outright looks as if it were gone.
constexpr int kSearchKeptFor = 4;

bool isZero(const float* v) { return v[0] == 0 && v[1] == 0 && v[2] == 0; }

}  // namespace

bool CrowdRest::Snapshot::operator==(const Snapshot& o) const {
  // Bit for bit: an update that rounds a position differently has changed it.
  return std::memcmp(numbers.data(), o.numbers.data(), sizeof numbers) == 0 && words == o.words;
}

CrowdRest::Snapshot CrowdRest::snapshot(const dtCrowdAgent& a) {
  Snapshot s;
  float* n = s.numbers.data();
  auto put3 = [&n](const float* v) { n = std::copy(v, v + 3, n); };
  put3(a.npos);
  put3(a.vel);
  put3(a.dvel);
  put3(a.nvel);
  put3(a.corridor.getPos());
  put3(a.corridor.getTarget());
  put3(a.boundary.getCenter());
  put3(a.targetPos);
  *n++ = a.desiredSpeed;
  *n++ = a.params.radius;
  *n++ = a.params.height;
  *n++ = a.params.maxAcceleration;
  *n++ = a.params.maxSpeed;
  *n++ = a.params.collisionQueryRange;
  *n++ = a.params.pathOptimizationRange;
  *n++ = a.params.separationWeight;
  s.words = {unsigned(a.active),
             unsigned(a.state),
             unsigned(a.targetState),
             unsigned(a.params.updateFlags) | unsigned(a.params.obstacleAvoidanceType) << 8 |
                 unsigned(a.params.queryFilterType) << 16 | unsigned(a.partial) << 24,
             unsigned(a.corridor.getFirstPoly()),
             unsigned(a.corridor.getPathCount()),
             unsigned(a.boundary.getSegmentCount()),
             unsigned(a.ncorners),
             unsigned(a.targetRef)};
  int kept = std::min(a.corridor.getPathCount(), kRestingPath);
  std::copy(a.corridor.getPath(), a.corridor.getPath() + kept, s.words.end() - kRestingPath);
  return s;
}

// Standing with nowhere to go, or holding the spot it was sent to: an update that changes nothing
// about it will do so again.
bool CrowdRest::standing(const dtCrowdAgent& a) {
  if (a.state != DT_CROWDAGENT_STATE_WALKING || !isZero(a.vel) || !isZero(a.dvel) || !isZero(a.nvel)) return false;
  if (a.targetState == DT_CROWDAGENT_TARGET_NONE) return true;
  // At speed 0 it steers nowhere; a path that ends at its target is never planned again, and one
  // this short is left as it is when its turn to be straightened comes.
  return a.targetState == DT_CROWDAGENT_TARGET_VALID && a.params.maxSpeed == 0 &&
         a.corridor.getPathCount() <= kRestingPath && a.corridor.getLastPoly() == a.targetRef;
}

// Whether the crowd's path straightening counts the agent's time.
bool CrowdRest::straightened(const dtCrowdAgent& a) {
  return a.state == DT_CROWDAGENT_STATE_WALKING && a.targetState != DT_CROWDAGENT_TARGET_NONE &&
         a.targetState != DT_CROWDAGENT_TARGET_VELOCITY && (a.params.updateFlags & DT_CROWD_OPTIMIZE_TOPO);
}

// The crowd's neighbours of an agent are the others within its collision range across (and near
// enough in height); this takes the square round that circle, height left out, so that it holds
// every neighbour the crowd could find.
void CrowdRest::findNear(const Place& me, std::vector<int>& out) const {
  out.clear();
  for (const Place& other : places_)
    if (other.index != me.index && std::abs(other.x - me.x) <= me.reach && std::abs(other.z - me.z) <= me.reach)
      out.push_back(other.index);
}

// The others within range, into nearNow, unless one of them is no candidate: false then.
bool CrowdRest::findRestingNear(Agent& a, const Place& me) {
  a.nearNow.clear();
  for (const Place& other : places_) {
    if (other.index == me.index || std::abs(other.x - me.x) > me.reach || std::abs(other.z - me.z) > me.reach) continue;
    const Agent& near = agents_[size_t(other.index)];
    if (!near.candidate || near.update != a.update) return false;
    a.nearNow.push_back(other.index);
  }
  return true;
}

// For one that sat out the last update: the others within its range are still those it had then,
// since none of them has moved, unless one of those who have (or are no candidates) has come
// within range. Those it had must still be candidates, resting since the same update.
bool CrowdRest::keepsItsGroup(const Agent& a, const Place& me) const {
  for (int j : a.nearNow) {
    const Agent& near = agents_[size_t(j)];
    if (near.seen != updates_ || !near.candidate || near.update != a.update) return false;
  }
  for (const Place& other : unsettled_)
    if (other.index != me.index && std::abs(other.x - me.x) <= me.reach && std::abs(other.z - me.z) <= me.reach) return false;
  return true;
}

// Everyone within range now rests since the same update, and nobody else was within range then.
bool CrowdRest::groupUnchanged(const Agent& a) const {
  if (int(a.nearNow.size()) != a.withinRange) return false;
  for (int j : a.nearNow) {
    const Agent& other = agents_[size_t(j)];
    if (!other.candidate || other.update != a.update) return false;
  }
  return true;
}

// With more agents in the crowd than a search takes, an agent can be among those a search takes
// only if its box in the grid comes within a cell of the search's box.
void CrowdRest::markWholeSearches(const dtCrowd& crowd) {
  float cell = crowd.getGrid()->getCellSize();
  for (const Place& me : places_) {
    Agent& a = agents_[size_t(me.index)];
    if (!a.standingBefore) continue;
    size_t inCells = 0;
    for (const Place& other : places_) {
      float span = me.reach + other.radius + cell;
      inCells += std::abs(other.x - me.x) <= span && std::abs(other.z - me.z) <= span;
    }
    a.wholeSearch = inCells <= kWholeNeighbourSearch;  // itself included, as the search has it
  }
}

// The agent whose path this update will straighten (as the crowd picks it), or -1.
int CrowdRest::nextStraightened(dtCrowd& crowd, float dt) const {
  int next = -1;
  float longest = 0;
  for (const dtCrowdAgent* ag : active_) {
    if (!straightened(*ag)) continue;
    float waited = ag->topologyOptTime + dt;
    if (waited >= kStraightenAfter && (next < 0 || waited > longest)) {
      next = int(ag - crowd.getAgent(0));
      longest = waited;
    }
  }
  return next;
}

void CrowdRest::drop(Agent& a) {
  a.candidate = false;
  a.before = a.after;  // it is as that update left it
}

void CrowdRest::holdOut(dtCrowd& crowd, float dt) {
  ++updates_;
  agents_.resize(size_t(crowd.getAgentCount()));
  active_.resize(agents_.size());
  active_.resize(size_t(crowd.getActiveAgents(active_.data(), int(active_.size()))));
  places_.clear();
  heldNow_ = 0;
  // With few agents in the crowd every search is whole.
  bool few = active_.size() <= kWholeNeighbourSearch;
  bool anyCandidate = false;
  for (dtCrowdAgent* ag : active_) {
    int i = int(ag - crowd.getAgent(0));
    Agent& a = agents_[size_t(i)];
    places_.push_back({i, ag->npos[0], ag->npos[2], ag->params.collisionQueryRange + kRangeMargin, ag->params.radius});
    a.heldBefore = a.held;
    a.held = false;
    a.wholeSearch = few;
    // One on its way cannot rest in this update: it need not be looked at closer.
    a.standingBefore = standing(*ag);
    if (!a.standingBefore) {
      a.candidate = a.resting = false;
      a.seen = updates_;
      continue;
    }
    Snapshot now = snapshot(*ag);
    // Only an agent that was in the last update too can have rested through it.
    a.candidate = a.resting && a.seen + 1 == updates_ && now == a.after;
    a.seen = updates_;
    anyCandidate = anyCandidate || a.candidate;
    if (!a.candidate) a.before = now;
  }
  if (!few) markWholeSearches(crowd);
  if (!anyCandidate) return;
  unsettled_.clear();
  for (const Place& p : places_)
    if (const Agent& a = agents_[size_t(p.index)]; !(a.heldBefore && a.candidate)) unsettled_.push_back(p);
  // Most candidates stand beside one that is on its way: the first such neighbour settles it.
  // One that sat out the last update need only look at those who have moved since.
  for (const Place& p : places_)
    if (Agent& a = agents_[size_t(p.index)];
        a.candidate && (!a.wholeSearch || !(a.heldBefore ? keepsItsGroup(a, p) : findRestingNear(a, p))))
      drop(a);
  // The one whose path is straightened goes through the update, and so does its group.
  if (int next = nextStraightened(crowd, dt); next >= 0 && agents_[size_t(next)].candidate) drop(agents_[size_t(next)]);
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (const Place& p : places_)
      if (Agent& a = agents_[size_t(p.index)]; a.candidate && !groupUnchanged(a)) {
        drop(a);
        dropped = true;
      }
  }
  for (const Place& p : places_)
    if (Agent& a = agents_[size_t(p.index)]; a.candidate) {
      dtCrowdAgent* ag = crowd.getEditableAgent(p.index);
      // Its clocks run on as the update would have run them.
      ag->targetReplanTime += dt;
      if (straightened(*ag)) ag->topologyOptTime += dt;
      // Every loop of the update passes over an agent that is not walking.
      ag->state = DT_CROWDAGENT_STATE_INVALID;
      a.held = true;
      ++heldNow_;
    }
  if (few && heldNow_ > 0 && heldNow_ < int(places_.size())) hideFromWalkers(crowd);
}

// The update's neighbour search takes everyone in the grid cells round a walker, at most 32, and
// keeps those within his range. With no more than 32 agents in the crowd it never stops short, so
// a sitting agent out of every walker's range is never kept: it is taken out of the crowd while
// the update runs, which then neither puts it in the grid nor passes over it in each of its loops.
void CrowdRest::hideFromWalkers(dtCrowd& crowd) {
  walkers_.clear();
  for (const Place& p : places_)
    if (!agents_[size_t(p.index)].held) walkers_.push_back(p);
  for (const Place& p : places_) {
    Agent& a = agents_[size_t(p.index)];
    if (!a.held) continue;
    a.hidden = std::none_of(walkers_.begin(), walkers_.end(), [&p](const Place& w) {
      return std::abs(p.x - w.x) <= w.reach && std::abs(p.z - w.z) <= w.reach;
    });
    if (a.hidden) crowd.getEditableAgent(p.index)->active = false;
  }
}

bool CrowdRest::updateNeeded() const {
  if (heldNow_ < int(places_.size()) || !searchesKnown_) return true;
  return !searches_.empty() || unseenSearchFor_ > 0;
}

void CrowdRest::noteSearches(const dtCrowd& crowd) {
  const dtPathQueue& queue = *crowd.getPathQueue();
  for (Search& s : searches_) s.goneFor = queue.getRequestStatus(s.ref) == DT_FAILURE ? s.goneFor + 1 : 0;
  std::erase_if(searches_, [](const Search& s) { return s.goneFor >= kSearchKeptFor; });
  if (unseenSearchFor_ > 0) --unseenSearchFor_;
  for (const dtCrowdAgent* ag : active_) {
    if (ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH &&
        std::none_of(searches_.begin(), searches_.end(), [ag](const Search& s) { return s.ref == ag->targetPathqRef; }))
      searches_.push_back({ag->targetPathqRef, 0});
    // Still asking after an update: its search failed at once (and waits in the queue under a
    // number the agent no longer holds), or the queue was full.
    if (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE)
      unseenSearchFor_ = kSearchKeptFor;
  }
}

void CrowdRest::takeBack(dtCrowd& crowd, bool updated) {
  if (updated) noteSearches(crowd);
  // The agents active as the update began are the ones it worked on: none joins or leaves meanwhile.
  for (const Place& p : places_) {
    Agent& a = agents_[size_t(p.index)];
    dtCrowdAgent* ag = crowd.getEditableAgent(p.index);
    if (a.held) {
      ag->state = DT_CROWDAGENT_STATE_WALKING;
      if (a.hidden) ag->active = true;
      a.hidden = false;
      continue;
    }
    a.update = updates_;
    if (!a.standingBefore) continue;
    a.after = snapshot(*ag);
    a.resting = a.after == a.before && standing(*ag) && a.wholeSearch;
    if (a.resting) {
      findNear(p, near_);
      a.withinRange = int(near_.size());
    }
  }
}

}  // namespace cd
