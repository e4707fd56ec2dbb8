#include "play/result_panels.h"

#include <string>

#include "ads/fb_logger.h"
#include "ads/monotization.h"
#include "menus/sound_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/store/settings_store.h"
#include "progress/game_data.h"
#include "progress/settings_keys.h"

namespace {
// Seconds after the panel shows: the advert is asked for at 4, the buttons wake at 5.
constexpr double kFirstWait = 2;
constexpr double kAdWait = 2;
constexpr double kButtonWait = 3;

void release(const cd::Ref<cd::Button>& b) {
  if (b) b->interactable = true;
}

// The reward of the level being played, as the catalogue gives it; 0 without a catalogue.
int selectedReward(cd::Engine& engine) {
  if (!GameData::Instance) return 0;
  return GameData::Instance->getSelectedLevel(0, engine.store().getInt(setting::kSelectedLevel)).getReward();
}
}  // namespace

void LevelComplete::onEnable() {
  // What the completion has just paid, from the frame the panel shows: one panel serves every
  // level, so its scene text can only be a placeholder.
  if (CashReward) CashReward->text = std::to_string(selectedReward(engine()));
}

void LevelComplete::onStart() {
  invoke("Delayads", kFirstWait);
  soundController = engine().findObjectOfType<SoundController>();
}

void LevelComplete::Delayads() {
  invoke("DelayAds", kAdWait);
  invoke("Delaybuttons", kButtonWait);
}

void LevelComplete::DelayAds() {
  FbLogger::Instance().logEvent("QK LevelComplete");
  Monotization::ShowAds();
}

void LevelComplete::Delaybuttons() {
  release(Button1);
  release(Button2);
  if (soundController) soundController->RewardSoundPlay();
}

void LevelComplete::reflect(cd::TypeBuilder<LevelComplete>& t) {
  t.field("CashReward", &LevelComplete::CashReward)
      .field("Button1", &LevelComplete::Button1)
      .field("Button2", &LevelComplete::Button2)
      .field("soundController", &LevelComplete::soundController)
      .op("Delayads", &LevelComplete::Delayads)
      .op("DelayAds", &LevelComplete::DelayAds)
      .op("Delaybuttons", &LevelComplete::Delaybuttons);
}

void LevelFailed::onEnable() {
  // A failed level pays nothing; the panel shows what half the reward would have been.
  if (CashReward) CashReward->text = std::to_string(selectedReward(engine()) / 2);
  invoke("Delayads", kFirstWait);
}

void LevelFailed::Delayads() {
  invoke("DelayAds", kAdWait);
  invoke("Delaybuttons", kButtonWait);
}

void LevelFailed::DelayAds() {
  FbLogger::Instance().logEvent("QK LevelFail");
  Monotization::ShowAds();
}

void LevelFailed::Delaybuttons() {
  release(Button1);
  release(Button2);
}

void LevelFailed::reflect(cd::TypeBuilder<LevelFailed>& t) {
  t.field("CashReward", &LevelFailed::CashReward)
      .field("Button1", &LevelFailed::Button1)
      .field("Button2", &LevelFailed::Button2)
      .op("Delayads", &LevelFailed::Delayads)
      .op("DelayAds", &LevelFailed::DelayAds)
      .op("Delaybuttons", &LevelFailed::Delaybuttons);
}

