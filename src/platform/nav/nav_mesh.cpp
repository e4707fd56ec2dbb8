/*
 * Owns the level's Detour mesh, query and crowd, and moves the agents over it each fixed step.
 * Baking waits until a query or a step with agents needs it; it then keeps the mesh at hand if the
 * level's hash is unchanged, takes a cached tile, or bakes a new one. Agents are held as handles:
 * agents_ has everyone registered, pending_ those still to join the crowd. Replacing the mesh
 * replaces the crowd too, so everyone goes back to pending_ and joins again on the next step.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/engine.h"
#include "platform/nav/nav_geometry.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/services/log.h"

namespace cd {

namespace {

constexpr int kMaxAgents = 128;
constexpr float kMaxAgentRadius = 2.0f;
// The node pool of query_ alone; the crowd plans its paths with queries of its own.
constexpr int kQueryNodes = 2048;

// The casts check nothing, so only handles taken from a NavMeshAgent may come here. Callers test
// for null, as an agent may be gone.
NavMeshAgent* resolveAgent(Handle h) {
  return static_cast<NavMeshAgent*>(static_cast<Component*>(HandleTable::resolve(h)));
}

// Bit n of the mask lets in area n, matching the flag the bake gave its polygons: mask 5 admits
// areas 0 and 2.
dtQueryFilter makeFilter(uint32_t areaMask) {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & kAllAreas));
  f.setExcludeFlags(0);
  return f;
}

}  // namespace

void NavMesh::DtNavMeshDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
void NavMesh::DtQueryDeleter::operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
void NavMesh::DtCrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavMesh::NavMesh(Engine& engine) : engine_(engine) {}

NavMesh::~NavMesh() {
  for (Handle h : agents_)
    if (auto* a = resolveAgent(h)) a->leftCrowd();
}

bool NavMesh::bake() {
  TriangleSoup level = collectNavGeometry(engine_);
  uint64_t hash = navBakeHash(level, settings_);
  // Set before the outcome is known, so a level that will not bake is not tried again every step.
  bakedForScene_ = true;
  // The mesh is tested too, because a failed bake leaves its hash behind without one.
  if (mesh_ && hash == hash_) return true;  // the same level as before
  hash_ = hash;
  NavMeshSource from = NavMeshSource::None;
  if (auto cached = cache_.find(hash, from)) {
    if (install(cached)) {
      source_ = from;
      return true;
    }
    Log::warning("navmesh cache: a cached navmesh would not load; baking again");
  }
  auto baked = std::make_shared<NavMeshData>(bakeNavMesh(level, settings_));
  ++bakes_;
  // The previous level's mesh may still be in place when the bake comes out empty, so it is
  // dropped here. A scene with neither triangles nor agents gets no warning.
  if (baked->empty() || !install(baked)) {
    dropMesh();
    source_ = NavMeshSource::None;
    if (!level.indices.empty() || !agents_.empty())
      Log::warning("navmesh: nothing to walk on (mark the level's ground colliders navigationStatic)");
    return false;
  }
  cache_.store(hash, baked);
  source_ = NavMeshSource::Baked;
  return true;
}

bool NavMesh::ensureBaked() {
  if (!bakedForScene_) bake();
  return mesh_ != nullptr;
}

// Everything is built in locals and moved into the members once all of it has worked. The old mesh
// goes first, so a failure leaves no mesh at all and the agents waiting in pending_.
bool NavMesh::install(std::shared_ptr<const NavMeshData> data) {
  dropMesh();
  // The mesh writes into its tile and frees it with dtFree, so it needs its own copy from dtAlloc;
  // the cached bytes are shared and stay as they are.
  auto* copy = static_cast<unsigned char*>(dtAlloc(int(data->size()), DT_ALLOC_PERM));
  std::memcpy(copy, data->data(), data->size());
  std::unique_ptr<dtNavMesh, DtNavMeshDeleter> mesh(dtAllocNavMesh());
  if (dtStatusFailed(mesh->init(copy, int(data->size()), DT_TILE_FREE_DATA))) {
    // A failed init has not taken the copy over, so it is freed here.
    dtFree(copy);
    return false;
  }
  std::unique_ptr<dtNavMeshQuery, DtQueryDeleter> query(dtAllocNavMeshQuery());
  std::unique_ptr<dtCrowd, DtCrowdDeleter> crowd(dtAllocCrowd());
  if (dtStatusFailed(query->init(mesh.get(), kQueryNodes)) || !crowd->init(kMaxAgents, kMaxAgentRadius, mesh.get()))
    return false;
  // Steering round each other: Detour's out-of-the-box sampling looks five levels deep, which
  // made the crowd the dearest part of a firefight; two levels keep walkers clear of each other
  // at well under half the cost.
  dtObstacleAvoidanceParams avoidance = *crowd->getObstacleAvoidanceParams(0);
  avoidance.adaptiveDivs = 5;
  avoidance.adaptiveRings = 2;
  avoidance.adaptiveDepth = 2;
  crowd->setObstacleAvoidanceParams(0, &avoidance);
  mesh_ = std::move(mesh);
  query_ = std::move(query);
  crowd_ = std::move(crowd);
  rest_.newCrowd();
  // The new crowd's filters are unset. Asking for kAllAreas first gives it slot 0, which filterFor
  // falls back on.
  filterMasks_.clear();
  filterFor(kAllAreas);
  pending_ = agents_;
  return true;
}

// Agents leave while the crowd still exists. The crowd and the query point into the mesh, so it
// goes last.
void NavMesh::dropMesh() {
  for (Handle h : agents_)
    if (auto* a = resolveAgent(h)) a->leftCrowd();
  pending_ = agents_;
  crowd_.reset();
  query_.reset();
  mesh_.reset();
}

// A mask's place in filterMasks_ is its filter slot in the crowd, so masks are only added until
// the next mesh. Once the slots run out, a new mask gets slot 0 and with it every area.
int NavMesh::filterFor(uint32_t areaMask) {
  areaMask &= kAllAreas;
  auto it = std::find(filterMasks_.begin(), filterMasks_.end(), areaMask);
  if (it != filterMasks_.end()) return int(it - filterMasks_.begin());
  if (!crowd_ || filterMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) return 0;
  *crowd_->getEditableFilter(int(filterMasks_.size())) = makeFilter(areaMask);
  filterMasks_.push_back(areaMask);
  return int(filterMasks_.size() - 1);
}

// Needs a crowd, so a mesh must be installed. The reference lasts until that mesh is dropped.
const dtQueryFilter& NavMesh::filter(uint32_t areaMask) { return *crowd_->getFilter(filterFor(areaMask)); }

std::optional<NavMeshHit> NavMesh::samplePosition(Vec3 point, float maxDistance, uint32_t areaMask) {
  // Written this way round, the test turns away NaN as well as negative distances.
  if (!(maxDistance >= 0) || !ensureBaked()) return std::nullopt;
  dtQueryFilter f = makeFilter(areaMask);
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // Finding nothing in the box still counts as success, with ref left at 0.
  if (dtStatusFailed(query_->findNearestPoly(&point.x, extents, &f, &ref, nearest)) || !ref) return std::nullopt;
  NavMeshHit hit;
  hit.position = {nearest[0], nearest[1], nearest[2]};
  hit.distance = Vec3::distance(point, hit.position);
  // The search covers a box, whose corners lie farther off than its sides: with a maxDistance of
  // 1, a point 0.9 away on each axis is in the box but 1.56 away.
  if (hit.distance > maxDistance) return std::nullopt;
  unsigned char area = 0;
  mesh_->getPolyArea(ref, &area);
  hit.area = std::max(0, int(area) - 1);
  return hit;
}

void NavMesh::addAgent(NavMeshAgent& agent) {
  agents_.push_back(agent.handle());
  pending_.push_back(agent.handle());
}

void NavMesh::removeAgent(NavMeshAgent& agent) {
  // The crowd needs the index, so this comes before the agent is told it has left.
  if (agent.crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(agent.crowdIndex_);
  agent.leftCrowd();
  std::erase(agents_, agent.handle());
  std::erase(pending_, agent.handle());
}

void NavMesh::enrolPending() {
  if (pending_.empty()) return;
  std::vector<Handle> list;
  // Swapped out first, so an agent added during the loop waits in pending_ for the next step. One
  // that is inactive now is not put back.
  list.swap(pending_);
  for (Handle h : list)
    if (auto* a = resolveAgent(h); a && a->isActiveAndEnabled() && a->crowdIndex_ < 0) a->joinCrowd(*this);
}

void NavMesh::onFixedStep(Engine&, double dt) {
  if (agents_.empty() || !ensureBaked()) return;
  enrolPending();
  for (Handle h : agents_)
    if (auto* a = resolveAgent(h); a && a->crowdIndex_ >= 0) a->beforeCrowdUpdate(*this);
  // Read once, so that holdOut and takeBack pair up. It comes after the agents' own preparations,
  // so holdOut sees what those changed in the crowd.
  bool sitOut = restingAgentsSitOut;
  if (sitOut) rest_.holdOut(*crowd_, float(dt));
  else rest_.forgetAll();
  crowdUpdated_ = !sitOut || rest_.updateNeeded();
  if (crowdUpdated_) crowd_->update(float(dt), nullptr);
  // Runs even when the update was left out, since the agents held out have to be back in the crowd
  // before afterCrowdUpdate.
  if (sitOut) rest_.takeBack(*crowd_, crowdUpdated_);
  for (Handle h : agents_)
    if (auto* a = resolveAgent(h); a && a->crowdIndex_ >= 0) a->afterCrowdUpdate(*this, float(dt));
}

void NavMesh::onSceneUnloaded(Engine&, Scene&) {
  // The next level bakes (or loads) its own navmesh when first needed; if it is the same level,
  // the current one stays.
  bakedForScene_ = false;
}

}  // namespace cd
