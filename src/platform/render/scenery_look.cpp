/*
 * Hands the ground and sky components' fields to the type builder by name. Defaults stay in the
 * header's member initialisers, so a new field needs a member there and an entry here.
 */
#include "platform/render/scenery_look.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

namespace cd {

void TerrainRenderer::reflect(TypeBuilder<TerrainRenderer>& t) {
  t.field("color", &TerrainRenderer::color)
      .field("steepColor", &TerrainRenderer::steepColor)
      .field("lowColor", &TerrainRenderer::lowColor)
      .field("steepAbove", &TerrainRenderer::steepAbove)
      .field("lowBelow", &TerrainRenderer::lowBelow)
      .field("variation", &TerrainRenderer::variation);
}

void Sky::reflect(TypeBuilder<Sky>& t) {
  t.field("zenithColor", &Sky::zenithColor).field("horizonColor", &Sky::horizonColor);
}

}  // namespace cd
