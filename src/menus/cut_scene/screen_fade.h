#pragma once
// Shows the fade animator's state on a full-screen image: clear, darkening, black, clearing.
// The animator on the same object holds the timing; this only turns it into the image's alpha.
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

class ScreenFade : public cd::Component {
 public:
  void onLateUpdate() override;
  // The alpha for a state of the fade controller at a normalised time.
  static float alphaFor(const std::string& state, float normalizedTime);
  static void reflect(cd::TypeBuilder<ScreenFade>&) {}
};
