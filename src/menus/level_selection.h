#pragma once
// The secondary level-selection panel: highlights the tapped level, plays the selection sound,
// looks the level up in the catalogue and leads back to the main menu. Its locks follow the
// "unlockNum" key, which nothing advances, so it shows the first level open and the rest locked.
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "progress/game_data.h"

class LevelSlectionManager : public cd::Component {
 public:
  cd::Asset<cd::AudioClip> selectSound;
  cd::Ref<cd::AudioSource> audi;
  std::vector<cd::Ref<cd::Object>> imageButton;
  static int indexLevel;
  int firstUnlock = 0;
  bool once = true;
  // The catalogue entry of the level last tapped (a copy: records are values here).
  Level _selectedLevel;
  bool hasSelectedLevel = false;

  void onStart() override;
  void onUpdate() override;
  cd::Sequence WaitToUpdateUnlock();
  void LevelSelectionButtons(int any);
  void PlayButton();

  static void reflect(cd::TypeBuilder<LevelSlectionManager>& t);
};

class LockedLevels : public cd::Component {
 public:
  std::vector<cd::Ref<cd::Object>> locks;
  void onStart() override;
  static void reflect(cd::TypeBuilder<LockedLevels>& t);
};
