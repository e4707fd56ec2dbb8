/*
 * Gathers the engine layer's separate registration functions behind one call, which runs them in a
 * fixed order, engine types first.
 */
#include "platform/register_types.h"

namespace cd {

void registerPlatformTypes() {
  registerEngineTypes();
  registerUiTypes();
  registerAudioTypes();
  registerPhysicsTypes();
  registerNavTypes();
  registerAnimTypes();
  registerRenderTypes();
  registerTouchTypes();
  registerFpsTypes();
  registerIndicatorTypes();
  registerNetTypes();
  registerAdSdkTypes();
}

}  // namespace cd
