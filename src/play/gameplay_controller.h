#pragma once
// The controller of the gameplay scene: picks the level to play, switches its objects on, keeps
// the heads-up display, handles hits, pause, the level's end and the panel buttons, and walks a
// new player through the controls on the first level.
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/type_info.h"
#include "platform/ui/widgets.h"
#include "progress/game_data.h"
#include "progress/game_manager.h"

class SoundController;

class GameplayController : public cd::Component {
 public:
  // One level's set-up in this scene, in catalogue order.
  struct LevelDesing {
    static constexpr const char* kTypeName = "LevelDesing";
    cd::Ref<cd::Object> PlayerStartPose;
    cd::Ref<cd::Object> LevelObj;
    bool isSniperLevel = false;  // the catalogue's flag is the one that counts
    int SniperBullets = 5;
    static void reflect(cd::TypeBuilder<LevelDesing>& t);
  };

  // Facts that outlive the scene.
  static bool updateCall;
  static bool touchPressed;
  static bool noAcess;
  static bool tutorialEnd;
  static int deadCounter;
  static bool next;

  bool a = true;
  cd::Ref<SoundController> soundController;
  cd::Ref<cd::AudioSource> BulletHit;
  cd::Ref<cd::Object> BloodImg;
  cd::Ref<cd::Text> CashTExt;
  int Targets = 0;
  cd::Ref<cd::Text> Alive;
  cd::Ref<cd::Text> Kills;
  cd::Ref<cd::Text> TotalKills;
  cd::Ref<cd::Object> enimiDeadReward;
  cd::Ref<cd::Text> gamePlayReward;
  int gameplayRewaded = 0;
  cd::Ref<cd::Text> TargetTxt;
  cd::Ref<cd::Text> ScoreTxt;
  cd::Ref<cd::Image> PlayerHealthBar;
  cd::Ref<cd::Object> Player;
  Level _selectedLevel;
  int SelectedLevel = 0;
  bool Testing = false;
  cd::Ref<cd::Object> _tutorialPanel;
  bool isTutorial = false;
  cd::Ref<cd::Object> _levelObjectivePanel;
  cd::Ref<cd::Object> _levelComplete;
  cd::Ref<cd::Object> _levelFailed;
  cd::Ref<cd::Object> _levelPaused;
  cd::Ref<cd::Object> Pause_Banner;
  bool gamePaused = false;
  std::vector<LevelDesing> AllLevels;
  std::vector<cd::Ref<cd::Object>> camStartPos;
  cd::Ref<cd::Object> lvlStartCam;
  cd::Ref<cd::Object> joyStick, ZoomBtn, fireBtn, jumpBtn, ChangeWeaponbtn, granadeBtn;
  cd::Ref<cd::Object> SwipeTouch, PressFire, PressZoom, ChangeWeapon, PressJump, PressGrenade;

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

  void StartGame();
  void ActivateLevel(int sLevel);
  void ShowLevelObjective();
  void SetPlayerHealth(float hitPoints);
  void Delay();
  void LevelFailed();
  void LevelCompleted();
  // The completion panel, at once or once an escort's flight out has been seen.
  void ShowLevelComplete();
  void updateTargetTxt(int t, int totalTarget);
  void updateScoreTxt(int score);
  void GamePause();
  void OnHomePressed();
  void OnReplayPressed();
  void OnContinueePressed();
  void ShowTutorial();
  void levelObjective_Off();

  // First-level tutorial (tutorial.cpp).
  void tutorialStart();
  void SwipeTouchPress();
  void PressFireBtn();
  void PressZoomBtn();
  void ChangeWeaponButton();
  void PressGeranadeBtn();
  void PressJumpBtn();
  cd::Sequence grenadeDisable();
  cd::Sequence WaitSwipeTouchPress();
  cd::Sequence WaitPressFireBtn();
  cd::Sequence WaitPressZoomBtn();
  cd::Sequence WaitChangeWeaponButton();
  cd::Sequence WaitPressGeranadeBtn();
  cd::Sequence WaitPressJumpBtn();

  static void reflect(cd::TypeBuilder<GameplayController>& t);

 private:
  // A play of a level ends once: the panel, the sounds and above all the reward happen a single
  // time, however often the referee repeats its verdict.
  bool levelEnded_ = false;
  GameState stateBeforePause_ = GameState::Gameplay;

  void resumePlay();

  static int TerroristKills();
  bool tutorialStep(const char* key);
  cd::Sequence stepReveal(cd::Ref<cd::Object> prompt, cd::Ref<cd::Object> nextPrompt, cd::Ref<cd::Object> nextControl);
};
