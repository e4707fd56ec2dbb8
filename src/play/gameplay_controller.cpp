/*
 * Runs one play of a level from load to result. onCreate settles the level index and has StartGame
 * fill the briefing and switch the level's objects; onStart then counts the enemies, hands the
 * level to GameManager and prepares sound and adverts. After that the counters are redrawn only
 * when updateCall is raised, while hits, pausing and the panel buttons come in as separate calls.
 * LevelFailed and LevelCompleted share levelEnded_, so whichever comes first decides the play.
 * Pausing saves GameManager's state, and resumePlay puts it back and delivers an outcome that was
 * held up.
 */
#include "play/gameplay_controller.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/fps_player.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"
#include "ads/fb_logger.h"
#include "ads/monotization.h"
#include "enemies/npc_player_move.h"
#include "enemies/terrorist_ai.h"
#include "menus/sound_controller.h"
#include "play/level_objective.h"
#include "play/level_pause.h"
#include "player/gun_data_manager.h"
#include "player/input_control.h"
#include "progress/cash.h"
#include "progress/game_manager.h"
#include "progress/settings_keys.h"

// Static values survive a scene load, so a new play has to set them afresh: StartGame clears next,
// and onStart raises updateCall and refills deadCounter.
bool GameplayController::updateCall = false;
bool GameplayController::touchPressed = false;
bool GameplayController::noAcess = false;
bool GameplayController::tutorialEnd = false;
int GameplayController::deadCounter = 0;
bool GameplayController::next = false;

namespace {
// Indexes for loadScene: Home and Continue load 1, Replay loads 3.
constexpr int kMainMenuScene = 1;
constexpr int kGameplayScene = 3;
// Kill rewards shown while playing; display only, the level's reward is what gets paid.
constexpr int kKillReward = 300;
constexpr int kSniperRifle = 7;
}  // namespace

void GameplayController::onCreate() {
  cd::SettingsStore& store = engine().store();
  // Seeded only when the key is missing, so a tutorial state stored earlier is kept.
  if (!store.hasKey(setting::kTutorial)) store.setString(setting::kTutorial, "NotDone");
  // Testing keeps the level set in the scene, to play a level straight from the editor.
  if (!Testing) SelectedLevel = store.getInt(setting::kSelectedLevel);
  // SelectedLevel must be settled before this lookup. Without GameData the default-built Level
  // stays, and the briefing and the pay-out then use its values.
  if (GameData::Instance) _selectedLevel = GameData::Instance->getSelectedLevel(0, SelectedLevel);
  StartGame();
}

// Called from onCreate, so the level's objects are already switched when onStart counts the
// terrorists.
void GameplayController::StartGame() {
  next = false;
  ShowLevelObjective();
  ActivateLevel(SelectedLevel);
}

// The briefing is optional: without the panel, or without a LevelObjective on it, the level still
// starts.
void GameplayController::ShowLevelObjective() {
  if (!_levelObjectivePanel) return;
  _levelObjectivePanel->setActive(true);
  if (auto* objective = _levelObjectivePanel->getComponent<LevelObjective>())
    objective->setObjectivePanel(_selectedLevel.getObjective(), std::to_string(_selectedLevel.getReward()), SelectedLevel);
}

// Walks the whole list, because the levels share one scene and the others must be switched off:
// with five levels and sLevel 2, entries 0, 1, 3 and 4 go off and 2 comes on. An index outside the
// list matches nothing, so every level goes off and the player is not moved. The sniper lookup
// goes by SelectedLevel, so sLevel has to equal it, as it does when StartGame calls.
void GameplayController::ActivateLevel(int sLevel) {
  for (size_t i = 0; i < AllLevels.size(); ++i) {
    LevelDesing& design = AllLevels[i];
    if (static_cast<int>(i) != sLevel) {
      if (design.LevelObj) design.LevelObj->setActive(false);
      continue;
    }
    if (design.LevelObj) design.LevelObj->setActive(true);
    // Sniper levels are played from one spot: no walking, and the rifle is forced on.
    bool sniper = GameData::Instance && GameData::Instance->getSelectedLevel(0, SelectedLevel).isSniperLevel;
    // Written for both kinds of level, so an ordinary level switches the joystick on explicitly.
    if (auto* input = engine().findObjectOfType<InputControl>()) input->enableJoystick(!sniper);
    if (sniper)
      if (auto* guns = engine().findObjectOfType<GunDataManager>()) guns->setWeapon(kSniperRifle, design.SniperBullets);
    // The start pose belongs to the level's entry; without one the player stays where the scene
    // put him.
    if (Player && design.PlayerStartPose) {
      Player->transform.setPosition(design.PlayerStartPose->transform.position());
      Player->transform.setRotation(design.PlayerStartPose->transform.rotation());
    }
  }
}

void GameplayController::onStart() {
  Monotization::HideBannerAd();
  // Taken once at the start. It seeds both the Alive text and deadCounter, so later spawns do not
  // change Targets.
  Targets = static_cast<int>(engine().findAllWithTag("terrorist").size());
  if (Alive) Alive->text = std::to_string(Targets);
  Monotization::LoadAds();
  if (GameManager::instance) GameManager::instance->setCurrentLevel(_selectedLevel);
  soundController = engine().findObjectOfType<SoundController>();
  if (soundController) soundController->InGamePlay();
  // Called directly because LevelPause::onEnable runs only when the panel is shown, while the
  // stored sensitivity has to hold from the first moment of play.
  if (_levelPaused)
    if (auto* pause = _levelPaused->getComponent<LevelPause>()) pause->applyStoredSensitivity();
  // Makes the first onUpdate draw all the counters without waiting for a kill.
  updateCall = true;
  // Despite its name this starts at the full enemy count, and onUpdate shows it as the number
  // alive.
  deadCounter = Targets;
  tutorialStart();
}

void GameplayController::onUpdate() {
  // Stands before the updateCall test so that a swipe on the first level is handled even in a
  // frame with nothing to redraw. Clearing touchPressed makes one press count once.
  if (SelectedLevel == 0 && touchPressed) {
    SwipeTouchPress();
    touchPressed = false;
    noAcess = true;
  }
  // Whoever changes a counter must raise updateCall, or the texts keep their old values. A pending
  // giveReward waits behind this test as well.
  if (!updateCall) return;
  // A flag, not a count: several deaths in one frame show one kill reward.
  if (TerroristAI::giveReward) {
    // The sum runs over the play: rewards drawn in two separate updates show 300 and then 600.
    gameplayRewaded += kKillReward;
    if (gamePlayReward) gamePlayReward->text = std::to_string(gameplayRewaded);
    TerroristAI::giveReward = false;
  }
  if (Alive) Alive->text = std::to_string(deadCounter);
  if (Kills) Kills->text = std::to_string(TerroristKills());
  if (CashTExt) CashTExt->text = std::to_string(_selectedLevel.getReward());
  // Lowered last, so the texts are not rebuilt again until something raises it.
  updateCall = false;
}

// Takes the health that is left, not the damage done, on a scale of 100: 25 hit points fill a
// quarter of the bar.
void GameplayController::SetPlayerHealth(float hitPoints) {
  float h = hitPoints / 100;
  if (BulletHit) BulletHit->Play();
  if (BloodImg) BloodImg->setActive(true);
  // The method is found by its name, so this string must match the one registered in reflect.
  // Delay ends the sound and the blood picture half a second later.
  invoke("Delay", 0.5);
  if (PlayerHealthBar) PlayerHealthBar->setFillAmount(h);
  // A player who falls has lost the level; but one who falls after the last needed kill has won
  // it, and the referee will say so.
  bool levelWon = GameManager::instance && (GameManager::instance->gameState == GameState::Completed ||
                                                   GameManager::instance->totalTarget <= 0);
  // The comparison is strict: health exactly at kDeadBelow is still alive. Without a GameManager
  // no win can be known, so a fall counts as a loss.
  if (hitPoints < GameManager::kDeadBelow && !levelWon) LevelFailed();
}

void GameplayController::Delay() {
  if (BulletHit) BulletHit->Stop();
  if (BloodImg) BloodImg->setActive(false);
}

// Does nothing once the level has ended either way, so a late hit cannot put the failure panel
// over a completed level.
void GameplayController::LevelFailed() {
  if (levelEnded_) return;
  levelEnded_ = true;
  engine().services().vibrate();
  if (_levelFailed) _levelFailed->setActive(true);
  Monotization::ShowBannerAd();
  if (soundController) soundController->GameOverSound();
}

void GameplayController::LevelCompleted() {
  if (levelEnded_) return;
  levelEnded_ = true;
  // Levels are stored from 0 and logged from 1, so index 0 is reported as No1.
  FbLogger::Instance().logEvent("Level completed No" + std::to_string(SelectedLevel + 1));
  if (soundController) soundController->StopMusicPlay();
  engine().services().vibrate();

  cd::SettingsStore& store = engine().store();
  // Finishing the newest unlocked level unlocks the one after it, within the mission.
  if (store.getInt(setting::kTotalLevels) - store.getInt(setting::kSelectedLevel) == 1) {
    // With a stored total of 3 and level 2 selected the difference is 1, so the total becomes 4
    // and kUnlockLevels 5. Replaying level 1 gives a difference of 2 and unlocks nothing.
    store.setInt(setting::kTotalLevels, store.getInt(setting::kTotalLevels) + 1);
    store.setInt(setting::kUnlockLevels, store.getInt(setting::kTotalLevels) + 1);
    if (GameData::Instance) {
      int levelCount = static_cast<int>(GameData::Instance->getSelectedMission(0).Levels.size());
      // The last level has none after it: in a mission of five, a total of 5 rises to 6 and is put
      // back to 5.
      if (store.getInt(setting::kTotalLevels) >= levelCount) store.setInt(setting::kTotalLevels, levelCount);
    }
  }
  // Paid here and not when the panel appears, since an escort's flight may hold the panel back.
  addCash(store, _selectedLevel.getReward());

  // A hostage being flown out has the screen first: the panel waits until his flight is seen.
  const NPCPlayerMove* escort = engine().findObjectOfType<NPCPlayerMove>();
  // Without an escort the flight counts as 0 and the panel shows at once. The delayed path finds
  // ShowLevelComplete by its registered name.
  if (double flight = escort ? escort->flightStillShowingFor() : 0; flight > 0)
    invoke("ShowLevelComplete", flight);
  else
    ShowLevelComplete();
  Monotization::ShowBannerAd();
  next = true;
  if (soundController) soundController->GameComplete();
  if (TotalKills) TotalKills->text = std::to_string(TerroristKills());
  // Never more than ten levels open through play, whatever the mission holds.
  if (store.getInt(setting::kUnlockLevels) > 11) {
    // Finishing level 9 with a total of 10 raises the pair to 11 and 12 at most, and this brings
    // it back to 10 and 11. A pair of exactly 10 and 11 passes untouched.
    store.setInt(setting::kTotalLevels, 10);
    store.setInt(setting::kUnlockLevels, 11);
  }
}

void GameplayController::ShowLevelComplete() {
  if (_levelComplete) _levelComplete->setActive(true);
}

void GameplayController::updateTargetTxt(int t, int totalTarget) {
  if (TargetTxt) TargetTxt->text = std::to_string(t);
}

void GameplayController::updateScoreTxt(int score) {
  if (ScoreTxt) ScoreTxt->text = std::to_string(score);
}

// One entry for both directions: each call flips gamePaused, so the same button can pause and
// resume.
void GameplayController::GamePause() {
  engine().services().vibrate();
  bool wasPaused = gamePaused;
  gamePaused = !wasPaused;
  if (!wasPaused) {
    // The pause panel writes Paused over whatever the level stood at; resuming puts it back.
    if (GameManager::instance) stateBeforePause_ = GameManager::instance->gameState;
    if (_levelPaused) _levelPaused->setActive(true);
    Monotization::ShowBannerAd();
    // Cleared after the advert is asked for and set again on resume, so each pause asks at most
    // once.
    if (a) {
      Monotization::ShowAds();
      a = false;
    }
    engine().setTimeScale(0);
  } else {
    if (_levelPaused) _levelPaused->setActive(false);
    Monotization::HideBannerAd();
    Monotization::LoadAds();
    if (Pause_Banner) engine().destroy(*Pause_Banner);
    a = true;
    resumePlay();
  }
}

// Restores the time scale first, then the saved state, and only then looks for an outcome, because
// the check must not see Paused.
void GameplayController::resumePlay() {
  // The last kill's slow motion goes on where the pause caught it.
  auto* player = engine().findObjectOfType<cd::FpsPlayer>();
  engine().setTimeScale(player && player->bulletTimeActive() ? player->bulletTimeScale : 1.0f);
  GameManager* referee = GameManager::instance.get();
  if (!referee) return;
  // A state written over Paused during the pause is newer than the saved one and is kept. If the
  // saved state is itself Paused, play falls back to Gameplay, as the level would otherwise stay
  // paused.
  if (referee->gameState == GameState::Paused)
    referee->gameState = stateBeforePause_ == GameState::Paused ? GameState::Gameplay : stateBeforePause_;
  // An outcome reached before or during the pause is delivered now, unless the slow motion is
  // still running: its end delivers it, as it would have without the pause.
  bool decided = referee->gameState == GameState::Completed || referee->gameState == GameState::Failed;
  auto* input = engine().findObjectOfType<InputControl>();
  // Without an InputControl no slow motion can be running, so the outcome is delivered at once. A
  // repeated verdict is harmless because levelEnded_ lets only the first one through.
  if (decided && !(input && input->slowMotionRunning())) referee->CheckGameStatus();
}

void GameplayController::OnHomePressed() { engine().scenes().loadScene(kMainMenuScene); }

void GameplayController::OnReplayPressed() { engine().scenes().loadScene(kGameplayScene); }

// Moves on to the next unlocked level and wraps to the first: with a total of 4, level 2 leads to
// 3, and 3 would give 4, which becomes 0. The choice goes through the store, where onCreate reads
// it when the gameplay scene next loads.
void GameplayController::OnContinueePressed() {
  cd::SettingsStore& store = engine().store();
  store.setInt(setting::kSelectedLevel, store.getInt(setting::kSelectedLevel) + 1);
  if (store.getInt(setting::kSelectedLevel) >= store.getInt(setting::kTotalLevels)) store.setInt(setting::kSelectedLevel, 0);
  next = true;
  engine().scenes().loadScene(kMainMenuScene);
}

void GameplayController::ShowTutorial() {
  if (_tutorialPanel) _tutorialPanel->setActive(true);
}

// Index 1 is read from camStartPos, so the list needs at least two entries. If the camera or its
// pose is missing, the level simply opens without the fly-by.
void GameplayController::levelObjective_Off() {
  // Only the second level opens on a fly-by of its own.
  if (SelectedLevel != 1 || !lvlStartCam || camStartPos.size() < 2 || !camStartPos[1]) return;
  const cd::Transform& pose = camStartPos[1]->transform;
  // The template waits switched off in the scene; its copy is the one that flies.
  if (cd::Object* cam = engine().instantiate(*lvlStartCam, pose.position(), pose.rotation())) cam->setActive(true);
}

// The count lives in a static of TerroristAI, shared by all enemies; the heads-up display and the
// completion panel both read it here.
int GameplayController::TerroristKills() { return TerroristAI::Mykills; }

void GameplayController::LevelDesing::reflect(cd::TypeBuilder<LevelDesing>& t) {
  t.field("PlayerStartPose", &LevelDesing::PlayerStartPose)
      .field("LevelObj", &LevelDesing::LevelObj)
      .field("isSniperLevel", &LevelDesing::isSniperLevel)
      .field("SniperBullets", &LevelDesing::SniperBullets);
}

// Binds members to names: instance fields, statics through classField, and methods through op. The
// strings repeat the members' odd spellings, and the names passed to invoke, Delay and
// ShowLevelComplete, are among them, so a rename has to be made in both places.
void GameplayController::reflect(cd::TypeBuilder<GameplayController>& t) {
  t.field("a", &GameplayController::a)
      .field("soundController", &GameplayController::soundController)
      .field("BulletHit", &GameplayController::BulletHit)
      .field("BloodImg", &GameplayController::BloodImg)
      .field("CashTExt", &GameplayController::CashTExt)
      .field("Targets", &GameplayController::Targets)
      .field("Alive", &GameplayController::Alive)
      .field("Kills", &GameplayController::Kills)
      .field("TotalKills", &GameplayController::TotalKills)
      .field("enimiDeadReward", &GameplayController::enimiDeadReward)
      .field("gamePlayReward", &GameplayController::gamePlayReward)
      .field("gameplayRewaded", &GameplayController::gameplayRewaded)
      .field("TargetTxt", &GameplayController::TargetTxt)
      .field("ScoreTxt", &GameplayController::ScoreTxt)
      .field("PlayerHealthBar", &GameplayController::PlayerHealthBar)
      .field("Player", &GameplayController::Player)
      .field("_selectedLevel", &GameplayController::_selectedLevel)
      .field("SelectedLevel", &GameplayController::SelectedLevel)
      .field("Testing", &GameplayController::Testing)
      .field("_tutorialPanel", &GameplayController::_tutorialPanel)
      .field("isTutorial", &GameplayController::isTutorial)
      .field("_levelObjectivePanel", &GameplayController::_levelObjectivePanel)
      .field("_levelComplete", &GameplayController::_levelComplete)
      .field("_levelFailed", &GameplayController::_levelFailed)
      .field("_levelPaused", &GameplayController::_levelPaused)
      .field("Pause_Banner", &GameplayController::Pause_Banner)
      .field("gamePaused", &GameplayController::gamePaused)
      .field("AllLevels", &GameplayController::AllLevels)
      .field("camStartPos", &GameplayController::camStartPos)
      .field("lvlStartCam", &GameplayController::lvlStartCam)
      .field("joyStick", &GameplayController::joyStick)
      .field("ZoomBtn", &GameplayController::ZoomBtn)
      .field("fireBtn", &GameplayController::fireBtn)
      .field("jumpBtn", &GameplayController::jumpBtn)
      .field("ChangeWeaponbtn", &GameplayController::ChangeWeaponbtn)
      .field("granadeBtn", &GameplayController::granadeBtn)
      .field("SwipeTouch", &GameplayController::SwipeTouch)
      .field("PressFire", &GameplayController::PressFire)
      .field("PressZoom", &GameplayController::PressZoom)
      .field("ChangeWeapon", &GameplayController::ChangeWeapon)
      .field("PressJump", &GameplayController::PressJump)
      .field("PressGrenade", &GameplayController::PressGrenade)
      .classField("updateCall", &GameplayController::updateCall)
      .classField("touchPressed", &GameplayController::touchPressed)
      .classField("noAcess", &GameplayController::noAcess)
      .classField("tutorialEnd", &GameplayController::tutorialEnd)
      .classField("deadCounter", &GameplayController::deadCounter)
      .classField("next", &GameplayController::next)
      .op("StartGame", &GameplayController::StartGame)
      .op("ActivateLevel", &GameplayController::ActivateLevel)
      .op("ShowLevelObjective", &GameplayController::ShowLevelObjective)
      .op("SetPlayerHealth", &GameplayController::SetPlayerHealth)
      .op("Delay", &GameplayController::Delay)
      .op("LevelFailed", &GameplayController::LevelFailed)
      .op("LevelCompleted", &GameplayController::LevelCompleted)
      .op("ShowLevelComplete", &GameplayController::ShowLevelComplete)
      .op("updateTargetTxt", &GameplayController::updateTargetTxt)
      .op("updateScoreTxt", &GameplayController::updateScoreTxt)
      .op("GamePause", &GameplayController::GamePause)
      .op("OnHomePressed", &GameplayController::OnHomePressed)
      .op("OnReplayPressed", &GameplayController::OnReplayPressed)
      .op("OnContinueePressed", &GameplayController::OnContinueePressed)
      .op("ShowTutorial", &GameplayController::ShowTutorial)
      .op("levelObjective_Off", &GameplayController::levelObjective_Off)
      .op("tutorialStart", &GameplayController::tutorialStart)
      .op("SwipeTouchPress", &GameplayController::SwipeTouchPress)
      .op("PressFireBtn", &GameplayController::PressFireBtn)
      .op("PressZoomBtn", &GameplayController::PressZoomBtn)
      .op("ChangeWeaponButton", &GameplayController::ChangeWeaponButton)
      .op("PressGeranadeBtn", &GameplayController::PressGeranadeBtn)
      .op("PressJumpBtn", &GameplayController::PressJumpBtn)
      .op("grenadeDisable", &GameplayController::grenadeDisable)
      .op("WaitSwipeTouchPress", &GameplayController::WaitSwipeTouchPress)
      .op("WaitPressFireBtn", &GameplayController::WaitPressFireBtn)
      .op("WaitPressZoomBtn", &GameplayController::WaitPressZoomBtn)
      .op("WaitChangeWeaponButton", &GameplayController::WaitChangeWeaponButton)
      .op("WaitPressGeranadeBtn", &GameplayController::WaitPressGeranadeBtn)
      .op("WaitPressJumpBtn", &GameplayController::WaitPressJumpBtn);
}

