/*
 * Runs the main menu from stored progress and the name of the open menu. OpenMenu picks a canvas
 * group and hides the others, and onUpdate then fades the chosen one in and lets it take input.
 * Level progress lives in the store: the total decides which buttons are bright and which taps are
 * accepted, while a second number decides how many lock overlays are hidden. Tapping an open level
 * saves the choice, starts typing the briefing and schedules the scene change.
 * GameplayController::next, read at start, sends the player to level selection instead of the main
 * menu.
 */
#include "menus/ui_manager.h"

#include <algorithm>

#include "ads/fb_logger.h"
#include "ads/monotization.h"
#include "platform/engine/type_builder.h"
#include "play/gameplay_controller.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/services/log.h"
#include "progress/game_data.h"
#include "progress/settings_keys.h"
#include "store/store_ui_manager.h"

namespace {
const char* const kLockedMessage = "You have to complete the previous level";
}

void UIManager::onStart() {
  // Looked up first because OpenMenu below already plays a click through it. It may be null, and
  // each use checks for that.
  soundController = engine().findObjectOfType<SoundController>();
  Monotization::LoadAds();
  // The stored number is two more than the count of overlays to hide: 3 hides one, 2 hides none.
  unlockLevels = engine().store().getInt(setting::kUnlockLevels) - 2;
  hideUnlockedLocks();
  // The menu fade advances by deltaTime, so a time scale left at 0 would keep the opened menu from
  // ever appearing.
  engine().setTimeScale(1);
  if (GameplayController::next) {
    startSequence(waitForlevelSelection());
  } else {
    OpenMenu("MainMenu");
  }
  auto& store = engine().store();
  // Written only when the key is absent, so saved progress survives a return to the menu. A total
  // of 1 opens the first level; it has to be in place before UpdateLevelsUI reads it.
  if (!store.hasKey(setting::kTotalLevels)) store.setInt(setting::kTotalLevels, 1);
  if (!store.hasKey(setting::kSelectedLevel)) store.setInt(setting::kSelectedLevel, 0);

  // The list keeps child order, so index i stands for level i. A child without a button still
  // takes its slot as a null, which UpdateLevelsUI skips. Comparing i + 1 with the count also
  // copes with a parent without children, where count - 1 would wrap round to a huge bound.
  LevelButtons.clear();
  if (LevelParent) {
    // The last child is not a level button.
    for (size_t i = 0; i + 1 < LevelParent->childCount(); ++i)
      LevelButtons.push_back(LevelParent->child(i)->getComponent<cd::Button>());
  }
  // Mission 0 is used throughout this menu, here and for the objectives and rewards of its levels.
  if (GameData::Instance) {
    const Mission& mission = GameData::Instance->getSelectedMission(0);
    if (MissionTitleTxt) MissionTitleTxt->text = mission.getName();
    if (MissionDescriptionTxt) MissionDescriptionTxt->text = mission.getDescription();
  }
  UpdateLevelsUI();
  if (soundController) soundController->MenuMusicPlay();
}

// Works only while canChange is set, from OpenMenu until the menu is fully shown.
void UIManager::onUpdate() {
  if (!canChange) return;
  cd::CanvasGroup* cg = CurrentMenuCG.get();
  if (!cg) {
    canChange = false;
    return;
  }
  if (cg->alpha != 1.0f) {
    float step = static_cast<float>(engine().time().deltaTime) * changeSpeed;
    // Clamping lands alpha on exactly 1, which the exact comparison above relies on. At the
    // default speed of 2, a frame of 0.02 s adds 0.04, so a fade from 0 takes about half a second.
    cg->alpha = cg->alpha < 1.0f ? std::min(1.0f, cg->alpha + step) : std::max(1.0f, cg->alpha - step);
    return;
  }
  // Input is accepted from the frame after the menu is fully shown.
  cg->interactable = true;
  cg->blocksRaycasts = true;
  canChange = false;
}

// Menus are matched by the name of their object. If none matches, all of them are hidden and
// currentMenu keeps its old value.
void UIManager::OpenMenu(std::string Name) {
  if (soundController) soundController->ButtonClickPlay();
  for (const auto& ref : Menues) {
    cd::CanvasGroup* cg = ref.get();
    if (!cg) continue;
    if (cg->object().name == Name) {
      CurrentMenuCG = cg;
      currentMenu = Name;
      canChange = true;
    } else {
      // Alpha alone would leave an invisible menu still catching touches, so its input is switched
      // off as well.
      cg->alpha = 0;
      cg->interactable = false;
      cg->blocksRaycasts = false;
    }
  }
  // Skipped on the way back from a finished level, because waitForlevelSelection has by then
  // logged its own event and shown its own ad.
  if (Name == "LevelSelection" && !GameplayController::next) {
    FbLogger::Instance().logEvent("QK Lets play");
    Monotization::ShowAds();
  }
}

void UIManager::backFromStore() {
  // The store's own submenus step back to the gun list before the store itself closes.
  StoreUIManager* store = engine().findObjectOfType<StoreUIManager>();
  if (store && store->currentSubmenu != "GunStore") {
    store->OpenSubmenu("GunStore");
  } else {
    OpenMenu("MainMenu");
  }
}

// Steps back according to currentMenu, which OpenMenu keeps up to date. The main menu leads to the
// exit question, and a name not listed here does nothing.
void UIManager::Back() {
  if (currentMenu == "MainMenu") {
    OpenMenu("ExitMenu");
  } else if (currentMenu == "LevelSelection") {
    OpenMenu("MainMenu");
    Monotization::LoadAds();
  } else if (currentMenu == "Settings" || currentMenu == "ExitMenu") {
    OpenMenu("MainMenu");
  } else if (currentMenu == "Store") {
    backFromStore();
  }
}

// lvl counts from 0, while the event and the on-screen label count from 1.
void UIManager::SelectLevel(int lvl) {
  FbLogger::Instance().logEvent("Level Start No" + std::to_string(lvl + 1));
  currentLevel = lvl;
  // The total is a count and lvl an index: with a total of 2, levels 0 and 1 are open and level 2
  // gets the locked message.
  if (lvl < engine().store().getInt(setting::kTotalLevels)) {
    engine().store().setInt(setting::kSelectedLevel, lvl);
    levelDescription = GameData::Instance ? GameData::Instance->getSelectedLevel(0, lvl).getObjective() : "";
    // The delay runs alongside the typing rather than after it, so the scene change does not wait
    // for the briefing to end. The method is named by a string, which a rename must follow.
    invoke("LoadingPanel_On", 0.5);
    startSequence(typeMyMessage(levelDescription, true));
  } else {
    levelDescription = kLockedMessage;
    startSequence(typeMyMessage(levelDescription, false));
  }
}

void UIManager::PlayGame() { engine().scenes().loadScene("CutScene"); }
// Loads scene 2 rather than switching a panel on; SelectLevel schedules it for an open level.
void UIManager::LoadingPanel_On() { engine().scenes().loadScene(2); }

void UIManager::clickSound() {
  if (soundController) soundController->PlayButtonClickPlay();
}
void UIManager::settingsPanel_On() {
  if (settingsPanel) settingsPanel->setActive(true);
  clickSound();
}
void UIManager::settingsPanel_Off() {
  if (settingsPanel) settingsPanel->setActive(false);
  clickSound();
}
void UIManager::exitPanel_On() {
  if (exitPanel) exitPanel->setActive(true);
  clickSound();
}
void UIManager::exitPanel_Off() {
  if (exitPanel) exitPanel->setActive(false);
  clickSound();
}
void UIManager::EnableGuns() {
  if (StorePanel) StorePanel->setActive(true);
}
void UIManager::DisableGuns() {
  if (StorePanel) StorePanel->setActive(false);
}

void UIManager::OnButtonClick(std::string typeOfButton) {
  auto& services = engine().services();
  if (typeOfButton == "MoreGames") {
    services.openUrl(moreGamesLink);
  } else if (typeOfButton == "Rateus") {
    services.openUrl(storeListingPrefix + services.applicationId);
  } else if (typeOfButton == "Privacy") {
    services.openUrl(privacyLink);
  }
  // "Share" is the share button's own business (it calls the share sheet directly).
}

void UIManager::quitApplication() { engine().services().quit(); }

// The sign is tested before the cast, since a negative count turned into size_t would become huge
// and hide every overlay.
void UIManager::hideUnlockedLocks() {
  // Rewarded unlocks can outrun the overlays: every overlay is then hidden, and no more.
  size_t n = unlockLevels > 0 ? std::min(static_cast<size_t>(unlockLevels), lockButtons.size()) : 0;
  for (size_t i = 0; i < n; ++i)
    if (lockButtons[i]) lockButtons[i]->setActive(false);
}

// Opens one more level. From a total of 1, the total becomes 2 and the unlock number 3, so
// unlockLevels is 1: the first overlay goes and the second button turns white. The unlock number
// is derived from the total just stored, which keeps the two in step.
void UIManager::rewardedVideo() {
  auto& store = engine().store();
  store.setInt(setting::kTotalLevels, store.getInt(setting::kTotalLevels) + 1);
  store.setInt(setting::kUnlockLevels, store.getInt(setting::kTotalLevels) + 1);
  unlockLevels = store.getInt(setting::kUnlockLevels) - 2;
  hideUnlockedLocks();
  UpdateLevelsUI();
}

void UIManager::UpdateLevelsUI() {
  for (size_t i = 0; i < LevelButtons.size(); ++i) {
    cd::Button* b = LevelButtons[i].get();
    cd::Image* image = b ? b->getComponent<cd::Image>() : nullptr;
    if (!image) continue;
    int total = engine().store().getInt(setting::kTotalLevels);
    image->color = static_cast<int>(i) < total ? cd::Color::white() : cd::Color::grey();
  }
}

// The message is taken by value because the sequence runs on after its caller returns, and
// levelDescription may be replaced between two letters. SelectLevel passes true as isLocked for an
// open level and false for a locked one.
cd::Sequence UIManager::typeMyMessage(std::string _message, bool isLocked) {
  if (DescriptionTxt) DescriptionTxt->text.clear();
  if (LevelTxt) LevelTxt->text.clear();
  if (RewardTxt) RewardTxt->text.clear();
  // Hidden while the text is being typed, and decided anew at the end.
  if (GameStartPanel && GameStartPanel->activeInHierarchy()) GameStartPanel->setActive(false);
  for (char letter : _message) {
    if (DescriptionTxt) DescriptionTxt->text += letter;
    co_await cd::waitSeconds(typingSpeed);
  }
  if (LevelTxt) LevelTxt->text = "Level: " + std::to_string(currentLevel + 1);
  if (RewardTxt && GameData::Instance)
    RewardTxt->text = std::to_string(GameData::Instance->getSelectedLevel(0, currentLevel).getReward());
  // True shows the start panel, so it appears for an open level and stays hidden after the locked
  // message.
  if (GameStartPanel) GameStartPanel->setActive(isLocked);
  // The first briefing to finish ends every other sequence of the menu, as before.
  stopAllSequences();
}

// Covers the return from a level with the loading panel for seven seconds in all, with the ad
// requested one second before the panel goes.
cd::Sequence UIManager::waitForlevelSelection() {
  if (loadingPanel2) loadingPanel2->setActive(true);
  co_await cd::waitSeconds(6);
  FbLogger::Instance().logEvent("QK Loading After Gameplay Next Btn");
  Monotization::ShowAds();
  co_await cd::waitSeconds(1);
  if (loadingPanel2) loadingPanel2->setActive(false);
  OpenMenu("LevelSelection");
  // Cleared only after OpenMenu, which reads the flag to decide against a second ad.
  GameplayController::next = false;
}

void UIManager::reflect(cd::TypeBuilder<UIManager>& t) {
  t.field("currentMenu", &UIManager::currentMenu)
      .field("changeSpeed", &UIManager::changeSpeed)
      .field("Menues", &UIManager::Menues)
      .field("StorePanel", &UIManager::StorePanel)
      .field("canChange", &UIManager::canChange)
      .field("CurrentMenuCG", &UIManager::CurrentMenuCG)
      .field("DescriptionTxt", &UIManager::DescriptionTxt)
      .field("LevelTxt", &UIManager::LevelTxt)
      .field("typingSpeed", &UIManager::typingSpeed)
      .field("MissionTitleTxt", &UIManager::MissionTitleTxt)
      .field("MissionDescriptionTxt", &UIManager::MissionDescriptionTxt)
      .field("GameStartPanel", &UIManager::GameStartPanel)
      .field("levelDescription", &UIManager::levelDescription)
      .field("RewardTxt", &UIManager::RewardTxt)
      .field("LevelParent", &UIManager::LevelParent)
      .field("LevelButtons", &UIManager::LevelButtons)
      .field("settingsPanel", &UIManager::settingsPanel)
      .field("exitPanel", &UIManager::exitPanel)
      .field("unlockLevels", &UIManager::unlockLevels)
      .field("lockButtons", &UIManager::lockButtons)
      .field("soundController", &UIManager::soundController)
      .field("loadingPanel2", &UIManager::loadingPanel2)
      .field("currentLevel", &UIManager::currentLevel)
      .field("moreGamesLink", &UIManager::moreGamesLink)
      .field("storeListingPrefix", &UIManager::storeListingPrefix)
      .field("privacyLink", &UIManager::privacyLink)
      .op("OpenMenu", &UIManager::OpenMenu)
      .op("Back", &UIManager::Back)
      .op("SelectLevel", &UIManager::SelectLevel)
      .op("PlayGame", &UIManager::PlayGame)
      .op("LoadingPanel_On", &UIManager::LoadingPanel_On)
      .op("settingsPanel_On", &UIManager::settingsPanel_On)
      .op("settingsPanel_Off", &UIManager::settingsPanel_Off)
      .op("exitPanel_On", &UIManager::exitPanel_On)
      .op("exitPanel_Off", &UIManager::exitPanel_Off)
      .op("EnableGuns", &UIManager::EnableGuns)
      .op("DisableGuns", &UIManager::DisableGuns)
      .op("OnButtonClick", &UIManager::OnButtonClick)
      .op("quitApplication", &UIManager::quitApplication)
      .op("rewardedVideo", &UIManager::rewardedVideo)
      .op("UpdateLevelsUI", &UIManager::UpdateLevelsUI)
      .op("typeMyMessage", &UIManager::typeMyMessage)
      .op("waitForlevelSelection", &UIManager::waitForlevelSelection);
}

