#pragma once
// The blood picture of a hit: shown by the gameplay controller for half a second after each hit,
// it starts at its full colour with every hit and fades out over that half second, so that a
// hit reads as a flash that dies away and a burst of hits does not hold the picture red.
#include "platform/engine/object.h"

namespace cd {
class FpsPlayer;
class Image;
}  // namespace cd

class HitFade : public cd::Component {
 public:
  float seconds = 0.5f;  // from a hit to nothing

  void onStart() override;
  void onUpdate() override;
  static void reflect(cd::TypeBuilder<HitFade>& t);

 private:
  cd::Ref<cd::FpsPlayer> player_;
  cd::Ref<cd::Image> image_;
  float fullAlpha_ = 1;
};
