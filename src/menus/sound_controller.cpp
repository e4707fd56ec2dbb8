/*
 * Plays music on one audio source and short sounds on another, so an effect does not replace the
 * running track. The public methods only pick a clip and the switch that governs it; playMusic and
 * playOnce do the checking and playing. The switches are read from the store at each request, so a
 * change applies to the next sound without any notification, while music already playing has to be
 * stopped with StopMusicPlay.
 */
#include "menus/sound_controller.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "progress/settings_keys.h"

cd::Ref<SoundController> SoundController::instance_;

// Goes through Engine::current() because a static method has no component to reach the engine
// from; the settings panel can therefore ask even when there is no controller.
bool SoundController::soundOn() { return cd::Engine::current().store().getInt(setting::kIsSoundOn) == 0; }
bool SoundController::musicOn() { return cd::Engine::current().store().getInt(setting::kIsMusicOn) == 0; }

void SoundController::onCreate() {
  if (!instance_) {
    // The object is made to outlast its scene before it is published in instance_. A later
    // controller finds instance_ taken and destroys its whole object, not just this component.
    engine().makeSurvivor(object());
    instance_ = this;
  } else if (instance_.get() != this) {
    // The menu music must not restart every time the player comes back to a scene.
    engine().destroy(object());
  }
}

// The music switch is checked only here, at the start of a track. A missing clip or source, or
// music switched off, leaves the source as it was.
void SoundController::playMusic(const cd::Asset<cd::AudioClip>& clip) {
  cd::AudioSource* source = audioLoop.get();
  if (!clip || !source || !musicOn()) return;
  source->clip = clip;
  source->Play();
}

void SoundController::playOnce(const cd::Asset<cd::AudioClip>& clip, bool allowed) {
  cd::AudioSource* source = audioPlayOneShoot.get();
  if (!clip || !source || !allowed) return;
  source->PlayOneShot(clip, 1.0f);
}

void SoundController::MenuMusicPlay() { playMusic(menuMusic); }

void SoundController::InGamePlay() {
  // Stopped separately because playMusic returns early when music is off or the clip is missing,
  // and the menu track would then play on.
  StopMusicPlay();
  playMusic(ingameMusic);
}

void SoundController::StopMusicPlay() {
  if (cd::AudioSource* source = audioLoop.get()) source->Stop();
}

void SoundController::ButtonClickPlay() { playOnce(btnClickSound, soundOn()); }
void SoundController::PlayButtonClickPlay() { playOnce(playButtonClick, soundOn()); }
void SoundController::RewardSoundPlay() { playOnce(rewardSound, soundOn()); }
void SoundController::CashCountSound() { playOnce(cashCountSound, musicOn()); }
void SoundController::CheckPointSound() { playOnce(checkPointSound, musicOn()); }
void SoundController::GameOverSound() { playOnce(gameOverMusic, musicOn()); }
void SoundController::GameComplete() { playOnce(gameComplete, musicOn()); }

// Stores the number unchanged under the given key. For the sound and music keys that means 0 turns
// the switch on and 1 turns it off.
void SoundController::SetPlayerPrefValue(std::string instrument, int isEnable) {
  engine().store().setInt(instrument, isEnable);
}

void SoundController::reflect(cd::TypeBuilder<SoundController>& t) {
  t.field("menuMusic", &SoundController::menuMusic)
      .field("btnClickSound", &SoundController::btnClickSound)
      .field("ingameMusic", &SoundController::ingameMusic)
      .field("gameOverMusic", &SoundController::gameOverMusic)
      .field("gameComplete", &SoundController::gameComplete)
      .field("cashCountSound", &SoundController::cashCountSound)
      .field("checkPointSound", &SoundController::checkPointSound)
      .field("playButtonClick", &SoundController::playButtonClick)
      .field("rewardSound", &SoundController::rewardSound)
      .field("audioLoop", &SoundController::audioLoop)
      .field("audioPlayOneShoot", &SoundController::audioPlayOneShoot)
      .classField("instance_", &SoundController::instance_)
      .op("MenuMusicPlay", &SoundController::MenuMusicPlay)
      .op("InGamePlay", &SoundController::InGamePlay)
      .op("StopMusicPlay", &SoundController::StopMusicPlay)
      .op("ButtonClickPlay", &SoundController::ButtonClickPlay)
      .op("PlayButtonClickPlay", &SoundController::PlayButtonClickPlay)
      .op("RewardSoundPlay", &SoundController::RewardSoundPlay)
      .op("CashCountSound", &SoundController::CashCountSound)
      .op("CheckPointSound", &SoundController::CheckPointSound)
      .op("GameOverSound", &SoundController::GameOverSound)
      .op("GameComplete", &SoundController::GameComplete)
      .op("SetPlayerPrefValue", &SoundController::SetPlayerPrefValue);
}

