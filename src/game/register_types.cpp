/*
 * Fills the type registry once per process, platform types first; a second thread calling
 * meanwhile waits until the first call has finished.
 */
#include "game/register_types.h"

#include <mutex>

#include "platform/register_types.h"

namespace cd {

void registerAllTypes() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerPlatformTypes();
    registerProgressTypes();
    registerPlayerTypes();
    registerPlayTypes();
    registerEnemyTypes();
    registerMenuTypes();
    registerStoreTypes();
    registerAdsTypes();
    registerSceneryTypes();
  });
}

}  // namespace cd
