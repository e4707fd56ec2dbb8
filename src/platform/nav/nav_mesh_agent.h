#pragma once
// A walker on the navmesh. Give it a destination and it finds its way there through the crowd,
// turning to face where it goes; its object follows it every step. Moving the object by hand
// (setting its transform) warps the agent to the nearest point of the navmesh.
#include <optional>

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/nav/nav_mesh.h"

struct dtCrowdAgentParams;

namespace cd {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;          // metres per second at most
  float acceleration = 8.0f;   // metres per second squared
  float angularSpeed = 120.0f; // degrees per second the object turns towards its heading
  float stoppingDistance = 0;  // it stops this far short of its destination
  float radius = 0.4f;
  float height = 1.8f;
  int areaMask = int(kAllAreas);
  bool isStopped = false;      // true holds the agent where it is; false lets it walk on
  bool updateRotation = true;

  void onEnable() override;
  void onDisable() override;

  // Sets where to walk to; false when no navmesh is near it. The point is moved onto the
  // navmesh, and destination() reads it back so.
  bool setDestination(Vec3 target);
  Vec3 destination() const { return destination_; }
  void resetPath();
  void stop() { isStopped = true; }
  void resume() { isStopped = false; }
  // Moves the agent to a point at once, without walking, and forgets its path.
  bool warp(Vec3 position);

  // Distance still to walk along the path (0 without one).
  float remainingDistance() const;
  Vec3 desiredVelocity() const;
  Vec3 velocity() const;
  bool hasPath() const;
  bool pathPending() const;
  bool onNavMesh() const { return crowdIndex_ >= 0; }

  static void reflect(TypeBuilder<NavMeshAgent>& t);

 private:
  friend class NavMesh;
  NavMesh* nav() const;
  // Called by the navmesh: joining and leaving the crowd, and the work around each crowd update.
  void joinCrowd(NavMesh& nav);
  void leftCrowd() { crowdIndex_ = -1; }
  void beforeCrowdUpdate(NavMesh& nav);
  void afterCrowdUpdate(NavMesh& nav, float dt);
  bool requestPath(NavMesh& nav);
  void pushParameters(NavMesh& nav);
  dtCrowdAgentParams crowdParameters(NavMesh& nav);
  bool enterAt(NavMesh& nav, const float* point);
  // Puts the object where the crowd has its agent.
  void place(Vec3 at);

  int crowdIndex_ = -1;
  Vec3 destination_{};
  bool hasDestination_ = false;
  bool walking_ = false;  // a move request is with the crowd
  bool appliedStop_ = false;
  uint64_t seenStamp_ = 0;  // the object's pose stamp as the agent last left it
  Vec3 placed_{};           // where the agent last put its object
  float pushed_[5] = {};
};

}  // namespace cd
