/*
 * Binds the render component types of two headers to their scene-file names; changing a string
 * here breaks scenes that already use it.
 */
#include "platform/register_types.h"

#include "platform/engine/type_builder.h"
#include "platform/render/render_components.h"
#include "platform/render/scenery_look.h"

namespace cd {

void registerRenderTypes() {
  registerComponent<Camera>("Camera");
  registerComponent<Light>("Light");
  registerComponent<RenderSettings>("RenderSettings");
  registerComponent<MeshRenderer>("MeshRenderer");
  registerComponent<TerrainRenderer>("TerrainRenderer");
  registerComponent<Sky>("Sky");
}

}  // namespace cd
