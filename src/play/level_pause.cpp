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
  if (GameManager::instance) GameManager::instance->gameState = GameState::Paused;
}

void LevelPause::updateSliderValue(float value) {
  cd::SettingsStore& store = engine().store();
  store.setFloat(setting::kSensAim, value);
  currentSen = store.getFloat(setting::kSensAim);
  showSensitivity();
  if (mouseLook) mouseLook->setSensitivity(currentSen);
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

