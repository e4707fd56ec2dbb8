#include "menus/settings_pop_up.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"
#include "progress/settings_keys.h"

void SettingsPopUp::onCreate() {
  // The surviving controller, not a copy that a reloaded scene brought along and that is about
  // to remove itself.
  soundController = SoundController::instance_ ? SoundController::instance_
                                               : cd::Ref<SoundController>(engine().findObjectOfType<SoundController>());
}

void SettingsPopUp::showIcon(cd::Image* image, size_t index) {
  if (image && index < btnImgList.size()) image->overrideSprite = btnImgList[index];
}

void SettingsPopUp::UI_Update() {
  showIcon(soundImg.get(), SoundController::soundOn() ? 0 : 1);
  showIcon(musicImg.get(), SoundController::musicOn() ? 2 : 3);
}

void SettingsPopUp::click() {
  // A panel opened in a scene without the surviving controller stays silent but still works.
  if (SoundController* sc = soundController.get()) sc->ButtonClickPlay();
}

void SettingsPopUp::SoundBtnClick() {
  bool on = SoundController::soundOn();
  cd::Log::debug(std::string("sound == ") + (on ? "true" : "false"));
  engine().store().setInt(setting::kIsSoundOn, on ? 1 : 0);
  // After the switch: the click is heard only when sound has just come on.
  click();
  UI_Update();
}

void SettingsPopUp::MusicBtnClick() {
  click();
  SoundController* sc = soundController.get();
  if (SoundController::musicOn()) {
    engine().store().setInt(setting::kIsMusicOn, 1);
    if (sc) sc->StopMusicPlay();
  } else {
    engine().store().setInt(setting::kIsMusicOn, 0);
    if (sc) sc->MenuMusicPlay();
  }
  UI_Update();
}

void SettingsPopUp::CloseBtnClick() {
  click();
  object().setActive(false);
}

void SettingsPopUp::reflect(cd::TypeBuilder<SettingsPopUp>& t) {
  t.field("btnImgList", &SettingsPopUp::btnImgList)
      .field("soundImg", &SettingsPopUp::soundImg)
      .field("musicImg", &SettingsPopUp::musicImg)
      .field("soundController", &SettingsPopUp::soundController)
      .op("UI_Update", &SettingsPopUp::UI_Update)
      .op("SoundBtnClick", &SettingsPopUp::SoundBtnClick)
      .op("MusicBtnClick", &SettingsPopUp::MusicBtnClick)
      .op("CloseBtnClick", &SettingsPopUp::CloseBtnClick);
}

