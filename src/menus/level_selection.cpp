/*
 * Shows the stored unlock number on a level menu and takes the player's choice.
 * LevelSlectionManager highlights the button at that index after a short wait, while LockedLevels
 * sets the locks at start. A tap moves the highlight and asks GameData for the level; PlayButton
 * then loads scene 1.
 */
#include "menus/level_selection.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_builder.h"
#include "progress/settings_keys.h"

int LevelSlectionManager::indexLevel = 0;

void LevelSlectionManager::onStart() { audi = getComponent<cd::AudioSource>(); }

void LevelSlectionManager::onUpdate() {
  // Every frame until the first refresh is over; each refresh does the same.
  if (once) startSequence(WaitToUpdateUnlock());
}

cd::Sequence LevelSlectionManager::WaitToUpdateUnlock() {
  // At 60 frames a second about thirty refreshes are waiting when the first one resumes.
  co_await cd::waitSeconds(0.5);
  // The frame handler starts a refresh every frame until the first one ends; the later ones
  // must not bring the first highlight back over a level the player has tapped since.
  if (!once) co_return;
  firstUnlock = engine().store().getInt(setting::kUnlockNum);
  // The sign is tested before the cast, which would turn -1 into a huge index. With five buttons,
  // 5 lights none, yet indexLevel still becomes 5.
  if (firstUnlock >= 0 && static_cast<size_t>(firstUnlock) < imageButton.size() && imageButton[firstUnlock])
    imageButton[firstUnlock]->setActive(true);
  indexLevel = firstUnlock;
  once = false;
}

// Walks the whole list so that only the tapped highlight stays lit. An index outside it clears
// them all and selects nothing.
void LevelSlectionManager::LevelSelectionButtons(int any) {
  for (size_t i = 0; i < imageButton.size(); ++i) {
    cd::Object* highlight = imageButton[i].get();
    if (static_cast<int>(i) == any) {
      if (GameData::Instance) {
        _selectedLevel = GameData::Instance->getSelectedLevel(0, any);
        hasSelectedLevel = true;
      }
      if (audi && selectSound) audi->playOneShot(selectSound.get(), 1.0f);
      if (highlight) highlight->setActive(true);
    } else if (highlight) {
      highlight->setActive(false);
    }
  }
}

void LevelSlectionManager::PlayButton() { engine().scenes().loadScene(1); }

void LevelSlectionManager::reflect(cd::TypeBuilder<LevelSlectionManager>& t) {
  t.field("selectSound", &LevelSlectionManager::selectSound)
      .field("audi", &LevelSlectionManager::audi)
      .field("imageButton", &LevelSlectionManager::imageButton)
      .classField("indexLevel", &LevelSlectionManager::indexLevel)
      .field("firstUnlock", &LevelSlectionManager::firstUnlock)
      .field("once", &LevelSlectionManager::once)
      .field("_selectedLevel", &LevelSlectionManager::_selectedLevel)
      .op("LevelSelectionButtons", &LevelSlectionManager::LevelSelectionButtons)
      .op("PlayButton", &LevelSlectionManager::PlayButton)
      .op("WaitToUpdateUnlock", &LevelSlectionManager::WaitToUpdateUnlock);
}

void LockedLevels::onStart() {
  int unlocked = engine().store().getInt(setting::kUnlockNum);
  // The number is the highest open index, not a count: with 2 stored, locks 0 to 2 are hidden and
  // 3 onwards shown.
  for (size_t i = 0; i < locks.size(); ++i)
    if (locks[i]) locks[i]->setActive(static_cast<int>(i) > unlocked);
}

void LockedLevels::reflect(cd::TypeBuilder<LockedLevels>& t) { t.field("locks", &LockedLevels::locks); }

