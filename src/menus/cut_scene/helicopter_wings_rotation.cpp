/*
 * Adds a fixed turn to each rotor that is set, on every update and without regard to frame time:
 * at 100, sixty updates turn it 6000 degrees.
 */
#include "menus/cut_scene/helicopter_wings_rotation.h"

#include "platform/engine/type_builder.h"

void HelicopterWingsRotation::onUpdate() {
  // yAxisSpeed drives the z axis, whatever its name.
  if (HeliCopterWing1) HeliCopterWing1->transform.rotate({0, 0, float(yAxisSpeed)});
  if (HeliCopterWing2) HeliCopterWing2->transform.rotate({float(xAxisSpeed), 0, 0});
}

void HelicopterWingsRotation::reflect(cd::TypeBuilder<HelicopterWingsRotation>& t) {
  t.field("HeliCopterWing1", &HelicopterWingsRotation::HeliCopterWing1)
      .field("HeliCopterWing2", &HelicopterWingsRotation::HeliCopterWing2)
      .field("yAxisSpeed", &HelicopterWingsRotation::yAxisSpeed)
      .field("xAxisSpeed", &HelicopterWingsRotation::xAxisSpeed);
}

