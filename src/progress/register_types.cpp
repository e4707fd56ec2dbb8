/*
 * Registers the level catalogue and the level's referee under their class names.
 */
#include "game/register_types.h"

#include "platform/engine/type_builder.h"
#include "progress/game_data.h"
#include "progress/game_manager.h"

void registerProgressTypes() {
  cd::registerComponent<GameData>("GameData");
  cd::registerComponent<GameManager>("GameManager");
}
