#pragma once
// Navigation: the navmesh of the loaded level and the crowd of agents walking on it.
//
// The navmesh is baked from the static colliders (no Rigidbody) whose navigationStatic flag is
// set: their flat enough tops are ground, everything else is in the way. It is baked when the
// first agent or query needs it after a scene load, or when bake() is called, and is looked up
// first by the hash of that geometry in memory and on disk (see NavMeshCache), so an unchanged
// level loads its navmesh instead of baking it.
//
// Agents walk in the fixed step: the crowd moves them, then each agent's object is put where its
// agent stands (the object's origin is at the agent's feet).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/nav/crowd_rest.h"
#include "platform/nav/nav_cache.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace cd {

class NavMeshAgent;

constexpr uint32_t kAllAreas = 0xFFFFu;

struct NavMeshHit {
  Vec3 position{};
  float distance = 0;
  int area = 0;  // the navigationArea of the ground found
};

class NavMesh : public EngineSystem {
 public:
  explicit NavMesh(Engine& engine);
  ~NavMesh() override;

  // Collects the level's geometry now and bakes it (or takes it from the cache).
  // False when there is nothing to walk on.
  bool bake();
  // Bakes unless this scene's navmesh is there already.
  bool ensureBaked();
  bool ready() const { return mesh_ != nullptr; }
  // Where the last navmesh came from, the hash of its geometry, and how many bakes this ran.
  NavMeshSource source() const { return source_; }
  uint64_t geometryHash() const { return hash_; }
  int bakeCount() const { return bakes_; }

  NavBakeSettings& settings() { return settings_; }
  // Agents at rest sit out the crowd's update (see CrowdRest); off, every agent goes through it,
  // which moves them all the same, only slower.
  bool restingAgentsSitOut = true;
  int agentsSatOutLastStep() const { return rest_.heldCount(); }
  // Whether the last step ran the crowd's update; with every agent at rest it may not need to.
  bool crowdUpdatedLastStep() const { return crowdUpdated_; }
  int pathSearchesWatched() const { return rest_.searchesWatched(); }
  NavMeshCache& cache() { return cache_; }

  // The nearest point of the navmesh within maxDistance of a point, on an area in areaMask
  // (bit n: navigationArea n).
  std::optional<NavMeshHit> samplePosition(Vec3 point, float maxDistance, uint32_t areaMask = kAllAreas);

  void onFixedStep(Engine& engine, double dt) override;
  void onSceneUnloaded(Engine& engine, Scene& scene) override;

  // For agents.
  void addAgent(NavMeshAgent& agent);
  void removeAgent(NavMeshAgent& agent);
  dtCrowd* crowd() { return crowd_.get(); }
  dtNavMeshQuery* query() { return query_.get(); }
  dtNavMesh* mesh() { return mesh_.get(); }
  // The crowd's filter slot for an area mask (the crowd has sixteen).
  int filterFor(uint32_t areaMask);
  const dtQueryFilter& filter(uint32_t areaMask);

 private:
  bool install(std::shared_ptr<const NavMeshData> data);
  void dropMesh();
  void enrolPending();

  Engine& engine_;
  NavBakeSettings settings_;
  NavMeshCache cache_;
  struct DtNavMeshDeleter {
    void operator()(dtNavMesh* m) const;
  };
  struct DtQueryDeleter {
    void operator()(dtNavMeshQuery* q) const;
  };
  struct DtCrowdDeleter {
    void operator()(dtCrowd* c) const;
  };
  std::unique_ptr<dtNavMesh, DtNavMeshDeleter> mesh_;
  std::unique_ptr<dtNavMeshQuery, DtQueryDeleter> query_;
  std::unique_ptr<dtCrowd, DtCrowdDeleter> crowd_;
  CrowdRest rest_;
  std::vector<uint32_t> filterMasks_;
  bool bakedForScene_ = false;
  bool crowdUpdated_ = false;
  NavMeshSource source_ = NavMeshSource::None;
  uint64_t hash_ = 0;
  int bakes_ = 0;
  std::vector<Handle> agents_;   // every enabled agent
  std::vector<Handle> pending_;  // enabled but not yet in the crowd
};

}  // namespace cd
