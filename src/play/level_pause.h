#pragma once
// The pause panel: marks the level as paused and lets the player set the aim sensitivity.
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/fps/camera_look.h"
#include "platform/ui/widgets.h"

class LevelPause : public cd::Component {
 public:
  cd::Ref<cd::CameraLook> mouseLook;
  cd::Ref<cd::Slider> SenSlider;
  cd::Ref<cd::Text> senTxt;
  float currentSen = 0;

  void onEnable() override;
  void updateSliderValue(float value);
  // At a level's start: the look and the slider take the sensitivity the player chose before,
  // on this level or an earlier one. A fresh install keeps the scene's own.
  void applyStoredSensitivity();

  static void reflect(cd::TypeBuilder<LevelPause>& t);

 private:
  void showSensitivity();
};
