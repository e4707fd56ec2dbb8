#include "progress/game_manager.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "play/gameplay_controller.h"
#include "player/input_control.h"

cd::Ref<GameManager> GameManager::instance;

void GameManager::onCreate() {
  // A manager left over from an earlier load of the level is gone with its scene, so each new
  // gameplay scene registers its own. A second one in the same scene stays unregistered.
  if (!instance) instance = this;
  gameState = GameState::Gameplay;
  gamePlayConrtroller = engine().findObjectOfType<GameplayController>();
}

void GameManager::setCurrentLevel(Level lvl) {
  currentLevel = std::move(lvl);
  totalTarget = currentLevel.target;
  // The label counts the kills still to make, from the first frame on.
  if (gamePlayConrtroller) gamePlayConrtroller->updateTargetTxt(totalTarget, currentLevel.target);
}

void GameManager::setPlayerHealth(float remainingHealth) {
  playerHealth = remainingHealth;
  if (gamePlayConrtroller) gamePlayConrtroller->SetPlayerHealth(remainingHealth);
  if (playerHealth < kDeadBelow) {
    if (gamePlayConrtroller) gamePlayConrtroller->SetPlayerHealth(0);
    // Dying after the last needed kill still counts as a completed level.
    gameState = totalTarget <= 0 ? GameState::Completed : GameState::Failed;
  }
  CheckGameStatus();
}

void GameManager::updateTerroristKills() {
  // The last needed kill plays out in slow motion; the control bridge comes back to
  // CheckGameStatus when it is over.
  if (totalTarget == 1)
    if (auto* input = engine().findObjectOfType<InputControl>()) input->allowSlomoEffetct(true, 3);
  totalTarget -= 1;
  if (totalTarget <= 0) gameState = GameState::Completed;
  if (gamePlayConrtroller) gamePlayConrtroller->updateTargetTxt(totalTarget, currentLevel.target);
}

void GameManager::CheckGameStatus() {
  if (!gamePlayConrtroller) return;
  if (gameState == GameState::Failed) gamePlayConrtroller->LevelFailed();
  else if (gameState == GameState::Completed) gamePlayConrtroller->LevelCompleted();
}

void GameManager::reflect(cd::TypeBuilder<GameManager>& t) {
  t.field("gameState", &GameManager::gameState)
      .field("gamePlayConrtroller", &GameManager::gamePlayConrtroller)
      .field("currentLevel", &GameManager::currentLevel)
      .field("playerHealth", &GameManager::playerHealth)
      .field("totalTarget", &GameManager::totalTarget)
      .classField("instance", &GameManager::instance)
      .op("setCurrentLevel", &GameManager::setCurrentLevel)
      .op("setPlayerHealth", &GameManager::setPlayerHealth)
      .op("updateTerroristKills", &GameManager::updateTerroristKills)
      .op("CheckGameStatus", &GameManager::CheckGameStatus);
}

