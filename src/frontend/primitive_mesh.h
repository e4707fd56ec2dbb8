#pragma once
// The plain shapes that MeshRenderer names, as triangle lists with normals, at the sizes that
// render_components.h gives.
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/render_components.h"

namespace cd::gfx {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

// Three vertices per triangle. Round shapes have `segments` sides around their axis (at least 6);
// fewer do for shapes that cover a few pixels of the screen.
constexpr int kFullSegments = 24, kCoarseSegments = 10;
std::vector<MeshVertex> buildPrimitive(PrimitiveType type, int segments = kFullSegments);

}  // namespace cd::gfx
