#pragma once
// The parachute cut scene's timeline: the approach flight, the fade to the helicopter over the
// chosen level, the jump on the player's command, the free fall and the parachute, which the
// player opens or which opens by itself. A skip button leads straight on to the loading screen
// once the player has seen the scene before.
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/type_info.h"

class CutSceneController : public cd::Component {
 public:
  static constexpr double kApproachSeconds = 25;
  static constexpr double kFadeSeconds = 1;
  static constexpr double kJumpSeconds = 0.4;
  static constexpr double kLeaveSeconds = 1;
  static constexpr double kFreeFallSeconds = 20;

  std::vector<cd::Ref<cd::Object>> playerPositions;
  cd::Ref<cd::Object> flyHelicopter;
  cd::Ref<cd::Object> fadeImage;
  cd::Ref<cd::Object> helicopterCamera;
  cd::Ref<cd::Object> helicopter;
  cd::Ref<cd::Object> jumpButton;
  cd::Ref<cd::Object> openParachuteBtn;
  cd::Ref<cd::Object> camera1;
  cd::Ref<cd::Object> skipButton;
  cd::Ref<cd::Object> boost;
  bool openParachuteClick = false;
  int selectedLevel = 0;

  void onStart() override;

  void jumpNow();
  void openParachuteButton();
  void parachuteController();
  void SkipButton();

  cd::Sequence openParachute();
  cd::Sequence jumpAndFly();

  // The helicopter the jump is made from: the copy over the chosen level once it exists.
  cd::Object* jumpHelicopter() const;

  static void reflect(cd::TypeBuilder<CutSceneController>& t);

 private:
  cd::Ref<cd::Object> helicopterCopy_;
  cd::Object* jumper() const;
  void setFade(bool on);
  void placeJumpHelicopter();
};
