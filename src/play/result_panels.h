#pragma once
// The panels at a level's end. Each waits a moment, asks for an interstitial, and only then lets
// the player use its buttons, so that a tap meant for the game does not leave the level.
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/ui/widgets.h"

class SoundController;

class LevelComplete : public cd::Component {
 public:
  cd::Ref<cd::Text> CashReward;
  cd::Ref<cd::Button> Button1;
  cd::Ref<cd::Button> Button2;
  cd::Ref<SoundController> soundController;

  void onEnable() override;
  void onStart() override;
  void Delayads();
  void DelayAds();
  void Delaybuttons();

  static void reflect(cd::TypeBuilder<LevelComplete>& t);
};

class LevelFailed : public cd::Component {
 public:
  cd::Ref<cd::Text> CashReward;
  cd::Ref<cd::Button> Button1;
  cd::Ref<cd::Button> Button2;

  void onEnable() override;
  void Delayads();
  void DelayAds();
  void Delaybuttons();

  static void reflect(cd::TypeBuilder<LevelFailed>& t);
};
