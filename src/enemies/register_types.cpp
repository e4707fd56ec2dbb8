/*
 * Registers the enemy component classes under text names spelled exactly like the classes,
 * lower-case destroyedTimer included; a class renamed in C++ keeps its registered name as long as
 * the string here is left alone.
 */
#include "game/register_types.h"

#include "enemies/damage.h"
#include "enemies/escort_release.h"
#include "enemies/npc_player_move.h"
#include "enemies/player_detector.h"
#include "enemies/terrorist_ai.h"
#include "enemies/terrorist_dead.h"
#include "platform/engine/type_builder.h"

void registerEnemyTypes() {
  cd::registerComponent<TerroristAI>("TerroristAI");
  cd::registerComponent<PlayerDetector>("PlayerDetector");
  cd::registerComponent<Damage>("Damage");
  cd::registerComponent<NPCPlayerMove>("NPCPlayerMove");
  cd::registerComponent<EscortRelease>("EscortRelease");
  cd::registerComponent<TerroristDead>("TerroristDead");
  cd::registerComponent<destroyedTimer>("destroyedTimer");
}
