#pragma once
// The referee of one level: kills still needed, the player's health, and the outcome, which it
// hands to the gameplay controller. Terrorists, the control bridge, the pause panel and the
// player reach it through GameManager::instance.
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "progress/game_data.h"

class GameplayController;

enum class GameState { Gameplay = 0, Paused = 1, Failed = 2, Completed = 3 };
CD_ENUM(GameState, Gameplay, Paused, Failed, Completed)

class GameManager : public cd::Component {
 public:
  static cd::Ref<GameManager> instance;
  // The first-person kit's player falls once fewer than this many hit points are left; the level
  // is lost at the same line, so a fallen player never leaves a level that goes on.
  static constexpr float kDeadBelow = 1;

  GameState gameState = GameState::Gameplay;
  cd::Ref<GameplayController> gamePlayConrtroller;
  Level currentLevel;
  float playerHealth = 100;
  int totalTarget = 0;

  void onCreate() override;

  void setCurrentLevel(Level lvl);
  void setPlayerHealth(float remainingHealth);
  void updateTerroristKills();
  void CheckGameStatus();

  static void reflect(cd::TypeBuilder<GameManager>& t);
};
