#pragma once
// The main menu: one full-screen menu at a time, faded in by name; the level list with its locks;
// a chosen level's briefing typed out letter by letter; the settings and exit panels; and the way
// back from a finished level, which shows the loading panel and then opens level selection.
#include <string>
#include <vector>

#include "menus/sound_controller.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"

class UIManager : public cd::Component {
 public:
  std::string currentMenu = "MainMenu";
  float changeSpeed = 2;
  std::vector<cd::Ref<cd::CanvasGroup>> Menues;
  cd::Ref<cd::Object> StorePanel;
  bool canChange = false;
  cd::Ref<cd::CanvasGroup> CurrentMenuCG;
  cd::Ref<cd::Text> DescriptionTxt;
  cd::Ref<cd::Text> LevelTxt;
  float typingSpeed = 0.5f;
  cd::Ref<cd::Text> MissionTitleTxt;
  cd::Ref<cd::Text> MissionDescriptionTxt;
  cd::Ref<cd::Object> GameStartPanel;
  std::string levelDescription = "Hello world!";
  cd::Ref<cd::Text> RewardTxt;
  cd::Ref<cd::Object> LevelParent;
  std::vector<cd::Ref<cd::Button>> LevelButtons;
  cd::Ref<cd::Object> settingsPanel;
  cd::Ref<cd::Object> exitPanel;
  int unlockLevels = 0;
  std::vector<cd::Ref<cd::Object>> lockButtons;
  cd::Ref<SoundController> soundController;
  cd::Ref<cd::Object> loadingPanel2;
  int currentLevel = 0;

  // The three outward links; the store listing is the prefix followed by the game's identifier.
  std::string moreGamesLink = "https://play.google.com/store/apps/developer?id=Commando+Drop";
  std::string storeListingPrefix = "https://play.google.com/store/apps/details?id=";
  std::string privacyLink = "https://commandodrop.io/privacy";

  void onStart() override;
  void onUpdate() override;

  void OpenMenu(std::string Name);
  void Back();
  void SelectLevel(int lvl);
  void PlayGame();
  void LoadingPanel_On();
  void settingsPanel_On();
  void settingsPanel_Off();
  void exitPanel_On();
  void exitPanel_Off();
  void EnableGuns();
  void DisableGuns();
  void OnButtonClick(std::string typeOfButton);
  void quitApplication();
  void rewardedVideo();
  void UpdateLevelsUI();

  cd::Sequence typeMyMessage(std::string _message, bool isLocked);
  cd::Sequence waitForlevelSelection();

  static void reflect(cd::TypeBuilder<UIManager>& t);

 private:
  void hideUnlockedLocks();
  void clickSound();
  void backFromStore();
};
