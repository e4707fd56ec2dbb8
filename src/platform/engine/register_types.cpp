#include "platform/register_types.h"

#include "platform/engine/assets.h"

namespace cd {

void registerEngineTypes() { registerPrefabAssetKind(); }

}  // namespace cd
