#pragma once
// Spins a helicopter's main and tail rotors. The turn is a fixed number of degrees per frame, so
// the blades blur the same way at any frame rate.
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

class HelicopterWingsRotation : public cd::Component {
 public:
  cd::Ref<cd::Object> HeliCopterWing1;  // turns about its own z axis
  cd::Ref<cd::Object> HeliCopterWing2;  // turns about its own x axis
  int yAxisSpeed = 100;
  int xAxisSpeed = 100;

  void onUpdate() override;

  static void reflect(cd::TypeBuilder<HelicopterWingsRotation>& t);
};
