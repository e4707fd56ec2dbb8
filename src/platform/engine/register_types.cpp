/*
 * Makes the prefab and theme asset kinds known to the asset system.
 */
#include "platform/register_types.h"

#include "platform/engine/assets.h"
#include "platform/engine/theme.h"

namespace cd {

void registerEngineTypes() {
  registerPrefabAssetKind();
  registerThemeAssetKind();
}

}  // namespace cd
