/*
 * Registers the six components of the level scene, each under its own class name; a new component
 * needs its own line in registerPlayTypes.
 */
#include "game/register_types.h"

#include "platform/engine/type_builder.h"
#include "play/gameplay_controller.h"
#include "play/hit_fade.h"
#include "play/level_objective.h"
#include "play/level_pause.h"
#include "play/result_panels.h"

void registerPlayTypes() {
  cd::registerComponent<GameplayController>("GameplayController");
  cd::registerComponent<LevelObjective>("LevelObjective");
  cd::registerComponent<LevelPause>("LevelPause");
  cd::registerComponent<HitFade>("HitFade");
  cd::registerComponent<LevelComplete>("LevelComplete");
  cd::registerComponent<LevelFailed>("LevelFailed");
}
