#pragma once
// The level as the navmesh bake sees it.
#include "platform/physics/colliders.h"

namespace cd {

class Engine;

// World-space triangles of every active static collider marked navigationStatic, in scene order.
TriangleSoup collectNavGeometry(Engine& engine);

}  // namespace cd
