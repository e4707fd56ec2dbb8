#include "play/level_pause.h"

#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/store/settings_store.h"
#include "progress/game_manager.h"
#include "progress/settings_keys.h"

namespace {
constexpr float kDefaultSensitivity = 3.0f;
}  // namespace

void LevelPause::onEnable() {
  mouseLook = engine().findObjectOfType<cd::CameraLook>();
  cd::SettingsStore& store = engine().store();
  if (!store.hasKey(setting::kSensAim)) store.setFloat(setting::kSensAim, kDefaultSensitivity);
  currentSen = store.getFloat(setting::kSensAim);
  showSensitivity();
  // The slider stands where the label says, also after a restart of the level.
  if (SenSlider) SenSlider->setValueWithoutNotify(currentSen);
  if (GameManager::instance) GameManager::instance->gameState = GameState::Paused;
}

void LevelPause::updateSliderValue(float value) {
  cd::SettingsStore& store = engine().store();
  store.setFloat(setting::kSensAim, value);
  currentSen = store.getFloat(setting::kSensAim);
  showSensitivity();
  if (mouseLook) mouseLook->setSensitivity(currentSen);
}

void LevelPause::applyStoredSensitivity() {
  cd::SettingsStore& store = engine().store();
  if (!store.hasKey(setting::kSensAim)) return;
  float chosen = store.getFloat(setting::kSensAim);
  // A value the slider could not have given (a hand-edited or damaged store) is brought into
  // its range rather than freezing or flinging the view.
  if (SenSlider) {
    SenSlider->setValueWithoutNotify(chosen);
    chosen = SenSlider->value();
  } else if (!(chosen > 0)) {
    return;
  }
  if (cd::CameraLook* look = engine().findObjectOfType<cd::CameraLook>()) look->setSensitivity(chosen);
}

void LevelPause::showSensitivity() {
  if (!senTxt) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(currentSen));
  senTxt->text = buf;
}

void LevelPause::reflect(cd::TypeBuilder<LevelPause>& t) {
  t.field("mouseLook", &LevelPause::mouseLook)
      .field("SenSlider", &LevelPause::SenSlider)
      .field("senTxt", &LevelPause::senTxt)
      .field("currentSen", &LevelPause::currentSen)
      .op("updateSliderValue", &LevelPause::updateSliderValue);
}

