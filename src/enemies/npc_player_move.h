#pragma once
// The character the player escorts. It runs after its target along the navmesh; when it reaches
// the stop zone, the door opens, the screen fades, and the scene hands over to the helicopter
// taking it away. The flight out ends the level's story, so a character who gets there while the
// level's kills are still to be made waits by the door until they are.
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/type_info.h"
#include "platform/nav/nav_mesh_agent.h"

class NPCPlayerMove : public cd::Component {
 public:
  cd::Ref<cd::Object> target;
  cd::Ref<cd::NavMeshAgent> agent;
  cd::Ref<cd::Object> player1;
  cd::Ref<cd::Object> player2;
  cd::Ref<cd::Object> helicopter;
  cd::Ref<cd::Object> helicopterCamera;
  cd::Ref<cd::Object> fadeImage;
  cd::Ref<cd::Object> startCamera;
  // The player's heads-up display and controls: put away when the helicopter's view takes the
  // screen, where the player has nothing left to do.
  std::vector<cd::Ref<cd::Object>> playerHud;

  void onStart() override;
  void onUpdate() override;
  void onTriggerEnter(cd::Object& other) override;
  cd::Sequence faidImageDelay();
  // True while the character stands at the stop zone waiting for the fighting to end.
  bool waitingToBoard() const { return waiting_; }
  // Game seconds until the flight out has held the screen long enough to be seen, from the door
  // opening on; 0 when no flight is under way or it has been seen.
  double flightStillShowingFor() const;

  static void reflect(cd::TypeBuilder<NPCPlayerMove>& t);

 private:
  cd::Vec3 sentTo_{};
  bool sent_ = false;
  bool waiting_ = false;
  bool handingOver_ = false;
  double handedOverAt_ = 0;

  void handOver();
};
