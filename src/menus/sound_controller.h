#pragma once
// The game's music and interface sounds. The first controller made in a run stays for the whole
// run; one brought in later by another scene removes itself. Every sound first asks the stored
// settings whether sound effects or music are on.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"

class SoundController : public cd::Component {
 public:
  cd::Asset<cd::AudioClip> menuMusic;
  cd::Asset<cd::AudioClip> btnClickSound;
  cd::Asset<cd::AudioClip> ingameMusic;
  cd::Asset<cd::AudioClip> gameOverMusic;
  cd::Asset<cd::AudioClip> gameComplete;
  cd::Asset<cd::AudioClip> cashCountSound;
  cd::Asset<cd::AudioClip> checkPointSound;
  cd::Asset<cd::AudioClip> playButtonClick;
  cd::Asset<cd::AudioClip> rewardSound;
  cd::Ref<cd::AudioSource> audioLoop;
  cd::Ref<cd::AudioSource> audioPlayOneShoot;

  static cd::Ref<SoundController> instance_;

  // The stored switches hold 0 for on and 1 for off.
  static bool soundOn();
  static bool musicOn();

  void MenuMusicPlay();
  void InGamePlay();
  void StopMusicPlay();
  void ButtonClickPlay();
  void PlayButtonClickPlay();
  void RewardSoundPlay();
  // These four belong to the music switch: they are part of the score, not interface clicks.
  void CashCountSound();
  void CheckPointSound();
  void GameOverSound();
  void GameComplete();
  void SetPlayerPrefValue(std::string instrument, int isEnable);

  void onCreate() override;

  static void reflect(cd::TypeBuilder<SoundController>& t);

 private:
  void playMusic(const cd::Asset<cd::AudioClip>& clip);
  void playOnce(const cd::Asset<cd::AudioClip>& clip, bool allowed);
};
