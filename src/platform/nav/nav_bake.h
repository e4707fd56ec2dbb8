#pragma once
// Baking a navmesh from level triangles with Recast: the result is one Detour tile, as bytes
// that can be cached and handed to a dtNavMesh.
#include <cstdint>
#include <vector>

#include "platform/physics/colliders.h"

namespace cd {

struct NavBakeSettings {
  float cellSize = 0.3f;     // metres, across
  float cellHeight = 0.2f;   // metres, up
  float agentRadius = 0.4f;  // how far agents keep from walls
  float agentHeight = 1.8f;
  float agentMaxClimb = 0.4f;  // steps and kerbs this high are walked over
  float agentMaxSlope = 45.0f; // degrees
};

using NavMeshData = std::vector<unsigned char>;

// Empty when there is nothing to walk on. Polygons walk as area n + 1 with flag bit n, where n
// is the navigationArea of the collider their ground came from.
NavMeshData bakeNavMesh(const TriangleSoup& level, const NavBakeSettings& settings);

// Identifies a bake: the same triangles with the same settings give the same navmesh.
uint64_t navBakeHash(const TriangleSoup& level, const NavBakeSettings& settings);

}  // namespace cd
