#pragma once
// Holds the escorted character where the level puts him, a hostage in his hut, until the player
// comes to him; then he sets off after his target. Without it he would leave at the level's start
// and cross the level alone to meet the player, past every post on the way.
#include "enemies/npc_player_move.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

class EscortRelease : public cd::Component {
 public:
  // Who frees him: the object tagged "Player" when left empty.
  cd::Ref<cd::Object> player;
  // How near the player must come, in metres across the ground (and within a storey's height).
  float releaseDistance = 4;
  // The character's follow, held switched off until he is freed: the `NPCPlayerMove` on this
  // object when left empty.
  cd::Ref<NPCPlayerMove> escort;

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;
  bool released() const { return released_; }

  static void reflect(cd::TypeBuilder<EscortRelease>& t);

 private:
  bool released_ = false;
};
