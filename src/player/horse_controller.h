#pragma once
// Getting on and off the horse. Mounting parks the first-person camera, body and weapons under
// their holders and switches them off, and puts the rider, the rider's camera and the riding
// controls on screen; dismounting brings the walker back where the ride ended.
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/type_info.h"
#include "platform/ui/widgets.h"

class HorseController : public cd::Component {
 public:
  cd::Ref<cd::Object> fpsCanvas;
  cd::Ref<cd::Object> HorseCamera;
  cd::Ref<cd::Object> HorseControlls;
  cd::Ref<cd::Object> rideButton;
  cd::Ref<cd::Object> jumpButton;
  cd::Ref<cd::Object> fpsMainCam;
  cd::Ref<cd::Object> fpsPlayer;
  cd::Ref<cd::Object> fpsWeapons;
  cd::Ref<cd::Object> horseRider;
  cd::Ref<cd::Object> HorseModel;
  cd::Ref<cd::Image> mouseLookImg;

  void HorseControlsEnable();
  void HorseControlsDisable();
  cd::Sequence imageFade();

  static void reflect(cd::TypeBuilder<HorseController>& t);
};
