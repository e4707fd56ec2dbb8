/*
 * Registers the two touch controls as component types, each under the name passed with it.
 */
#include "platform/register_types.h"

#include "platform/engine/type_builder.h"
#include "platform/touch/touch_joystick.h"
#include "platform/touch/touch_pad.h"

namespace cd {

void registerTouchTypes() {
  registerComponent<TouchJoystick>("TouchJoystick");
  registerComponent<TouchPad>("TouchPad");
}

}  // namespace cd
