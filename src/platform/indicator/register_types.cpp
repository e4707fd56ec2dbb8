/*
 * Registers the indicator component under the name the engine knows it by.
 */
#include "platform/register_types.h"

#include "platform/engine/type_builder.h"
#include "platform/indicator/off_screen_indicator.h"

namespace cd {

void registerIndicatorTypes() { registerComponent<OffScreenIndicator>("OffScreenIndicator"); }

}  // namespace cd
