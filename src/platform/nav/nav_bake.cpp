/*
 * Turns level triangles into the bytes of one Detour tile, and hashes the same input so that the
 * tile can be found again. The bake runs Recast's stages in a fixed order: mark, rasterize,
 * filter, compact, erode, split into regions, trace contours, build polygons and their height
 * detail, then pack for Detour. Each stage reads what earlier ones made, and the first that fails
 * ends the bake with empty data. The hash takes in the settings and the triangles but cannot see
 * the code, which is why the format number goes in first.
 */
#include "platform/nav/nav_bake.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "platform/services/log.h"

namespace cd {

namespace {

// Bumped whenever the bake changes what it makes from the same input.
constexpr uint32_t kBakeFormat = 1;

// The free function is part of the type, so these pointers carry nothing extra, and each early
// return in the bake frees whatever was allocated by then.
template <class T, void (*Free)(T*)>
struct RcDeleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RcDeleter<rcHeightfield, rcFreeHeightField>>;
using Compact = std::unique_ptr<rcCompactHeightfield, RcDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using Contours = std::unique_ptr<rcContourSet, RcDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RcDeleter<rcPolyMesh, rcFreePolyMesh>>;
using Detail = std::unique_ptr<rcPolyMeshDetail, RcDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

// Eight bytes a step: a level's ground is some hundred thousand vertices, hashed on every load
// to find its navmesh in the cache, and a byte a step made the hash dearer than the look-up.
// The shift folds the high bits back down, which a word-wide multiply alone never carries there.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void mix(uint64_t w) {
    h = (h ^ w) * 1099511628211ull;
    h ^= h >> 32;
  }
  // Whole words first, then the tail a byte at a time, then the length: 11 bytes make one word,
  // three single bytes and the number 11, five mixes in all. Mixing in the length keeps apart
  // arrays that would otherwise run together. The copy into w lets p have any alignment.
  void bytes(const void* p, size_t n) {
    auto* c = static_cast<const unsigned char*>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, c + i, 8);
      mix(w);
    }
    for (; i < n; ++i) mix(c[i]);
    mix(n);
  }
};

}  // namespace

// A field added to NavBakeSettings must be listed here too, or changing it would still find the
// old navmesh. Floats are hashed by their bits, so 0 and -0 count as different.
uint64_t navBakeHash(const TriangleSoup& level, const NavBakeSettings& s) {
  Fnv f;
  f.bytes(&kBakeFormat, sizeof kBakeFormat);
  const float settings[] = {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope};
  f.bytes(settings, sizeof settings);
  f.bytes(level.vertices.data(), level.vertices.size() * sizeof(float));
  f.bytes(level.indices.data(), level.indices.size() * sizeof(int));
  f.bytes(level.areas.data(), level.areas.size());
  return f.h;
}

// Expects three floats a vertex, three indices a triangle and one entry in level.areas for each
// triangle.
NavMeshData bakeNavMesh(const TriangleSoup& level, const NavBakeSettings& s) {
  const int nverts = int(level.vertices.size() / 3), ntris = int(level.indices.size() / 3);
  if (ntris == 0) return {};
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Headroom and radius round up and climb rounds down, so rounding never grants an agent more
  // than was asked. At the defaults that is 9 cells of height, 2 of climb (0.4 / 0.2) and 2 of
  // radius (0.4 / 0.3 is 1.33), which keeps agents 0.6 m from walls.
  cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = int(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region sizes are in cells, so they grow with the cell size: at 0.3 m, 64 cells are 5.76 square
  // metres and 400 are 36.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(level.vertices.data(), nverts, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  // Ground that is flat enough walks as its collider's area; the rest only blocks.
  std::vector<unsigned char> areas(size_t(ntris), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, level.vertices.data(), nverts, level.indices.data(), ntris,
                          areas.data());
  // Area 0 means unwalkable to Recast, so areas move up by one: navigationArea 0 becomes 1, and 3
  // becomes 4.
  for (size_t i = 0; i < areas.size(); ++i)
    if (areas[i] == RC_WALKABLE_AREA) areas[i] = static_cast<unsigned char>(level.areas[i] + 1);

  Heightfield hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return {};
  if (!rcRasterizeTriangles(&ctx, level.vertices.data(), nverts, level.indices.data(), areas.data(), ntris, *hf,
                            cfg.walkableClimb))
    return {};
  // This filter makes some blocked spans walkable again, so it goes before the other two; after
  // them it would undo part of their work.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

  Compact chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) return {};
  hf.reset();
  // After this the edge of the walkable area is as far as an agent's centre may go, not its side.
  // The distance field comes next because the regions are grown from it.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return {};
  if (!rcBuildDistanceField(&ctx, *chf)) return {};
  if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return {};

  Contours cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return {};
  PolyMesh pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return {};
  Detail dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return {};
  if (pmesh->npolys == 0) return {};
  // Detour indexes a tile's vertices with 16 bits and would refuse this many anyway; testing here
  // lets the log say why.
  if (pmesh->nverts >= 0xffff) {
    Log::warning("navmesh: the level is too large for one tile; try a larger cell size");
    return {};
  }
  // Area n + 1 gets bit n, so area 4 gets flag 8. The flags have 16 bits, so n has to stay within
  // 0 to 15.
  for (int i = 0; i < pmesh->npolys; ++i)
    pmesh->flags[i] = pmesh->areas[i] == RC_NULL_AREA ? 0 : static_cast<unsigned short>(1u << (pmesh->areas[i] - 1));

  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in metres, while their namesakes in cfg are in cells.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  std::memcpy(params.bmin, pmesh->bmin, sizeof params.bmin);
  std::memcpy(params.bmax, pmesh->bmax, sizeof params.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return {};
  // Detour allocated the tile, so it is copied into the vector and given back with dtFree.
  NavMeshData out(data, data + size);
  dtFree(data);
  return out;
}

}  // namespace cd
