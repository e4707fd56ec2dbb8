/*
 * Ties a component to an agent slot in the Detour crowd. joinCrowd() snaps the object onto the
 * navmesh and takes a slot; around a crowd update, beforeCrowdUpdate() feeds in object moves,
 * changed settings and the stop flag, and afterCrowdUpdate() writes position and heading back. A
 * destination is stored first and becomes a crowd request in requestPath() once there is a mesh
 * and a slot, so it can be set before either exists. A crowdIndex_ of -1 means no slot, and the
 * getters then answer without asking the crowd.
 */
#include "platform/nav/nav_mesh_agent.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"

namespace cd {

namespace {

// How far from the navmesh an agent or a destination may be and still be put on it.
constexpr float kSnapExtents[3] = {2.0f, 4.0f, 2.0f};
constexpr int kMaxStraightPath = 256;

Vec3 toVec(const float* p) { return {p[0], p[1], p[2]}; }

// Sums the versions up the parent chain, so a moved parent shows as well as a moved object. Stamps
// are only compared for equality.
uint64_t poseStamp(const Object& object) {
  uint64_t s = 0;
  for (const Object* o = &object; o; o = o->parent()) s += o->transform.version();
  return s;
}

// True while the crowd is still working on a requested path.
bool pendingState(unsigned char s) {
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// std::remainder folds the difference into -180 to 180, so the turn goes the short way: from 350
// to 10 the delta is 20, and a maxStep of 5 gives 355. The result is not wrapped.
float turnTowards(float current, float target, float maxStep) {
  float delta = std::remainder(target - current, 360.0f);
  if (std::abs(delta) <= maxStep) return target;
  return current + (delta > 0 ? maxStep : -maxStep);
}

}  // namespace

NavMesh* NavMeshAgent::nav() const { return engine().system<NavMesh>(); }

void NavMeshAgent::onEnable() {
  if (auto* n = nav()) n->addAgent(*this);
}

void NavMeshAgent::onDisable() {
  if (auto* n = nav()) n->removeAgent(*this);
}

// Also records the settings in pushed_, in the order pushParameters() compares them; a new setting
// has to go into both lists.
dtCrowdAgentParams NavMeshAgent::crowdParameters(NavMesh& n) {
  pushed_[0] = radius;
  pushed_[1] = height;
  pushed_[2] = acceleration;
  pushed_[3] = speed;
  // Cut to 16 bits, which a float holds exactly, so different masks never compare equal.
  pushed_[4] = float(areaMask & int(kAllAreas));
  dtCrowdAgentParams p{};
  p.radius = radius;
  p.height = height;
  p.maxAcceleration = acceleration;
  p.maxSpeed = speed;
  // Both ranges grow with the agent: a radius of 0.4 gives 4.8 for neighbours and 12 for path
  // shortcuts.
  p.collisionQueryRange = radius * 12.0f;
  p.pathOptimizationRange = radius * 30.0f;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  // Steering round the others is the crowd's dearest work; an agent held at speed 0 (a guard at
  // his post, a gunman holding position) has nowhere to steer.
  if (speed > 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  p.obstacleAvoidanceType = 0;
  p.separationWeight = 2.0f;
  p.queryFilterType = static_cast<unsigned char>(n.filterFor(uint32_t(areaMask)));
  return p;
}

// Needs a valid crowdIndex_. Unchanged settings cost no call to the crowd, and since speed is
// compared too, a change to or from 0 also switches obstacle avoidance.
void NavMeshAgent::pushParameters(NavMesh& n) {
  const float now[5] = {radius, height, acceleration, speed, float(areaMask & int(kAllAreas))};
  if (std::memcmp(now, pushed_, sizeof now) == 0) return;
  dtCrowdAgentParams p = crowdParameters(n);
  n.crowd()->updateAgentParameters(crowdIndex_, &p);
}

// The point must already lie on the navmesh. The stamp is taken after the object is moved, or the
// next beforeCrowdUpdate() would take this write for someone else's move.
bool NavMeshAgent::enterAt(NavMesh& n, const float* point) {
  dtCrowdAgentParams p = crowdParameters(n);
  crowdIndex_ = n.crowd()->addAgent(point, &p);
  if (crowdIndex_ < 0) {
    Log::warning(object().path() + ": the crowd is full; NavMeshAgent stays put");
    return false;
  }
  transform().setPosition(toVec(point));
  placed_ = toVec(point);
  seenStamp_ = poseStamp(object());
  return true;
}

void NavMeshAgent::place(Vec3 at) {
  // An agent standing where it last put its object, the object unmoved since, would put it there
  // again to the same bits. It is not written: physics re-places the colliders of every object
  // written to, and a guard at his post would have his re-placed for nothing each step.
  if (std::memcmp(&at, &placed_, sizeof at) == 0 && poseStamp(object()) == seenStamp_) return;
  // The stamp is left alone here; afterCrowdUpdate() takes it once the rotation is written too.
  transform().setPosition(at);
  placed_ = at;
}

void NavMeshAgent::joinCrowd(NavMesh& n) {
  Vec3 at = transform().position();
  dtPolyRef ref = 0;
  float nearest[3];
  // ref stays 0 when no polygon the filter allows lies within the box, which reaches 2 to each
  // side and 4 up and down.
  n.query()->findNearestPoly(&at.x, kSnapExtents, &n.filter(uint32_t(areaMask)), &ref, nearest);
  if (!ref) {
    Log::warning(object().path() + ": NavMeshAgent is not close enough to the navmesh to walk");
    return;
  }
  if (!enterAt(n, nearest)) return;
  appliedStop_ = false;
  // A destination set before the agent had a slot is sent now.
  if (walking_) requestPath(n);
}

// With no slot, or while stopped, the snapped destination is kept and nothing is sent; joinCrowd()
// or beforeCrowdUpdate() calls this again later.
bool NavMeshAgent::requestPath(NavMesh& n) {
  dtPolyRef ref = 0;
  float nearest[3];
  n.query()->findNearestPoly(&destination_.x, kSnapExtents, &n.filter(uint32_t(areaMask)), &ref, nearest);
  if (!ref) {
    walking_ = false;
    return false;
  }
  destination_ = toVec(nearest);
  walking_ = true;
  appliedStop_ = isStopped;
  if (crowdIndex_ >= 0 && !isStopped) n.crowd()->requestMoveTarget(crowdIndex_, ref, nearest);
  return true;
}

// Without a mesh this returns false but leaves walking_ set, so joinCrowd() still picks the
// destination up.
bool NavMeshAgent::setDestination(Vec3 target) {
  destination_ = target;
  walking_ = true;
  NavMesh* n = nav();
  if (!n || !n->ensureBaked()) return false;
  return requestPath(*n);
}

void NavMeshAgent::resetPath() {
  walking_ = false;
  if (NavMesh* n = nav(); n && crowdIndex_ >= 0) n->crowd()->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::warp(Vec3 position) {
  NavMesh* n = nav();
  // Cleared before joinCrowd() runs, which would otherwise send the old destination.
  walking_ = false;
  if (!n || crowdIndex_ < 0) {
    // Not walking yet (or never got onto the navmesh): try again from the new place.
    transform().setPosition(position);
    if (n && n->ready() && isActiveAndEnabled()) joinCrowd(*n);
    return crowdIndex_ >= 0;
  }
  dtPolyRef ref = 0;
  float nearest[3];
  n->query()->findNearestPoly(&position.x, kSnapExtents, &n->filter(uint32_t(areaMask)), &ref, nearest);
  if (!ref) return false;
  // A jump is made by leaving the crowd and entering again: the agent starts without velocity or
  // path, and its index may change.
  n->crowd()->removeAgent(crowdIndex_);
  crowdIndex_ = -1;
  return enterAt(*n, nearest);
}

void NavMeshAgent::beforeCrowdUpdate(NavMesh& n) {
  if (poseStamp(object()) != seenStamp_) {
    // Someone moved the object: the agent goes there, and carries on to where it was going.
    bool wasWalking = walking_;
    // warp() clears walking_, hence the copy above. If the new place is too far from the navmesh
    // the agent keeps its slot, and afterCrowdUpdate() puts the object back.
    warp(transform().position());
    if (wasWalking && crowdIndex_ >= 0) {
      walking_ = true;
      requestPath(n);
    }
    if (crowdIndex_ < 0) return;
  }
  pushParameters(n);
  // isStopped is a plain field, so a change is noticed only here. Stopping drops the crowd's
  // target but keeps walking_, which lets a resume ask for the path again.
  if (isStopped != appliedStop_) {
    appliedStop_ = isStopped;
    if (isStopped) n.crowd()->resetMoveTarget(crowdIndex_);
    else if (walking_) requestPath(n);
  }
}

void NavMeshAgent::afterCrowdUpdate(NavMesh& n, float dt) {
  const dtCrowdAgent* ag = n.crowd()->getAgent(crowdIndex_);
  place(toVec(ag->npos));
  Vec3 v = toVec(ag->vel);
  // Under 0.1 metres per second over the ground the heading is left alone, so a nearly still agent
  // does not twitch.
  if (updateRotation && v.x * v.x + v.z * v.z > 0.01f) {
    // atan2(x, z) is 0 along +z and 90 along +x. The rotation is rebuilt from yaw alone, so pitch
    // and roll become 0.
    float yaw = std::atan2(v.x, v.z) * kRadToDeg;
    float current = transform().eulerAngles().y;
    transform().setRotation(Quat::euler(0, turnTowards(current, yaw, angularSpeed * dt), 0));
  }
  // Braking starts early enough to come to rest at the stopping distance.
  float speedNow = v.length();
  // Braking takes v * v / 2a: at speed 3.5 and acceleration 8 that is 12.25 / 16, about 0.77, so a
  // stoppingDistance of 1 brakes at 1.77. The floor of 0.1 prevents a division by zero.
  float brakeAt = stoppingDistance + speedNow * speedNow / (2 * std::max(acceleration, 0.1f));
  if (walking_ && !isStopped && stoppingDistance > 0 && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      remainingDistance() <= brakeAt) {
    n.crowd()->resetMoveTarget(crowdIndex_);
    walking_ = false;
  }
  // Taken after the writes above, or the next step would see them as a move from outside.
  seenStamp_ = poseStamp(object());
}

// While a path is pending or the agent is stopped this is the straight line to the destination,
// which can be shorter than the walk.
float NavMeshAgent::remainingDistance() const {
  NavMesh* n = nav();
  if (!n || crowdIndex_ < 0 || !n->crowd()) return walking_ ? Vec3::distance(transform().position(), destination_) : 0;
  const dtCrowdAgent* ag = n->crowd()->getAgent(crowdIndex_);
  Vec3 at = toVec(ag->npos);
  if (!walking_ || isStopped || pendingState(ag->targetState) || ag->targetState != DT_CROWDAGENT_TARGET_VALID)
    return walking_ || isStopped ? Vec3::distance(at, destination_) : 0;
  // The crowd keeps the next few corners; when the last of them is the end, they are the path.
  if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    float d = 0;
    Vec3 prev = at;
    for (int i = 0; i < ag->ncorners; ++i) {
      Vec3 c = toVec(&ag->cornerVerts[i * 3]);
      d += Vec3::distance(prev, c);
      prev = c;
    }
    return d;
  }
  float straight[kMaxStraightPath * 3];
  int count = 0;
  // The end lies beyond the corners the crowd keeps, so the whole corridor is straightened. Past
  // 256 corners the path is cut off and the sum comes out short.
  n->query()->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(), ag->corridor.getPathCount(),
                               straight, nullptr, nullptr, &count, kMaxStraightPath);
  float d = 0;
  Vec3 prev = at;
  for (int i = 0; i < count; ++i) {
    Vec3 c = toVec(&straight[i * 3]);
    d += Vec3::distance(prev, c);
    prev = c;
  }
  return d;
}

Vec3 NavMeshAgent::desiredVelocity() const {
  NavMesh* n = nav();
  if (!n || crowdIndex_ < 0 || !n->crowd()) return {};
  return toVec(n->crowd()->getAgent(crowdIndex_)->dvel);
}

Vec3 NavMeshAgent::velocity() const {
  NavMesh* n = nav();
  if (!n || crowdIndex_ < 0 || !n->crowd()) return {};
  return toVec(n->crowd()->getAgent(crowdIndex_)->vel);
}

bool NavMeshAgent::hasPath() const {
  NavMesh* n = nav();
  if (!walking_ || !n || crowdIndex_ < 0 || !n->crowd()) return false;
  const dtCrowdAgent* ag = n->crowd()->getAgent(crowdIndex_);
  return ag->corridor.getPathCount() > 0 &&
         (ag->targetState == DT_CROWDAGENT_TARGET_VALID || pendingState(ag->targetState));
}

// A destination still waiting for a slot counts as pending, so a caller does not take it for an
// arrival.
bool NavMeshAgent::pathPending() const {
  NavMesh* n = nav();
  if (!walking_) return false;
  if (!n || crowdIndex_ < 0 || !n->crowd()) return true;
  return pendingState(n->crowd()->getAgent(crowdIndex_)->targetState);
}

void NavMeshAgent::reflect(TypeBuilder<NavMeshAgent>& t) {
  t.field("speed", &NavMeshAgent::speed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("angularSpeed", &NavMeshAgent::angularSpeed)
      .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .field("radius", &NavMeshAgent::radius)
      .field("height", &NavMeshAgent::height)
      .field("areaMask", &NavMeshAgent::areaMask)
      .field("isStopped", &NavMeshAgent::isStopped)
      .field("updateRotation", &NavMeshAgent::updateRotation)
      .op("SetDestination", &NavMeshAgent::setDestination)
      .op("GetDestination", &NavMeshAgent::destination)
      .op("ResetPath", &NavMeshAgent::resetPath)
      .op("Stop", &NavMeshAgent::stop)
      .op("Resume", &NavMeshAgent::resume)
      .op("Warp", &NavMeshAgent::warp)
      .op("RemainingDistance", &NavMeshAgent::remainingDistance)
      .op("DesiredVelocity", &NavMeshAgent::desiredVelocity)
      .op("Velocity", &NavMeshAgent::velocity)
      .op("HasPath", &NavMeshAgent::hasPath)
      .op("PathPending", &NavMeshAgent::pathPending);
}

}  // namespace cd
