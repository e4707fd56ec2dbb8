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

// Three vertices per triangle.
std::vector<MeshVertex> buildPrimitive(PrimitiveType type);

}  // namespace cd::gfx
