#include "enemies/npc_player_move.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/indicator/off_screen_indicator.h"
#include "progress/game_manager.h"

namespace {
cd::Animator* animatorOf(const cd::Ref<cd::Object>& o) { return o ? o->getComponent<cd::Animator>() : nullptr; }
// The target counts as moved once it is this far from where the character was last sent.
constexpr float kMoved = 0.3f;
// The green arrow: where the character is to be taken.
constexpr int kWayOutIndicator = 2;
// The fade before the helicopter's view, and how long that view then has the screen to itself.
constexpr double kFadeSeconds = 2;
constexpr double kFlightSeenSeconds = 4;

cd::OffScreenIndicator* arrows(cd::Engine& engine) { return engine.findObjectOfType<cd::OffScreenIndicator>(); }

// Once the helicopter's view takes the screen the player can fight no more, so it may only come
// when the level has no kills left to make. Without a referee there is no count to wait for.
bool killsStillNeeded() { return GameManager::instance && GameManager::instance->totalTarget > 0; }
}  // namespace

void NPCPlayerMove::onStart() {
  agent = getComponent<cd::NavMeshAgent>();
  if (cd::Animator* runner = animatorOf(player1)) {
    runner->setBool("idle", true);
    runner->setBool("run", true);
  }
  // The helicopter stands at the far side of the level from the drop: an arrow at the screen's
  // edge shows the player where to lead the character while it is out of view.
  if (cd::OffScreenIndicator* kit = arrows(engine()); kit && helicopter) kit->registerTarget(helicopter, kWayOutIndicator);
}

void NPCPlayerMove::onUpdate() {
  if (waiting_) {
    if (killsStillNeeded()) return;
    waiting_ = false;
    if (agent) agent->resume();
    handOver();
  }
  cd::NavMeshAgent* a = agent.get();
  cd::Object* goal = target.get();
  if (!a || !goal) return;
  // Followed every frame; asked again only when the target has moved, so the crowd does not plan
  // the same path sixty times a second.
  cd::Vec3 at = goal->transform.position();
  if (sent_ && cd::Vec3::distance(sentTo_, at) < kMoved) return;
  sent_ = a->setDestination(at);
  sentTo_ = at;
}

void NPCPlayerMove::onTriggerEnter(cd::Object& other) {
  if (other.tag != "stopeAgent" || waiting_) return;
  if (cd::Animator* runner = animatorOf(player1)) runner->setBool("run", false);
  if (killsStillNeeded()) {
    // Early: he stays by the door, out of the fight, instead of running on after the player.
    waiting_ = true;
    if (agent) agent->stop();
    return;
  }
  handOver();
}

void NPCPlayerMove::handOver() {
  handingOver_ = true;
  handedOverAt_ = engine().time().time;
  if (cd::Object* door = engine().findWithTag("doorOpen"))
    if (auto* swing = door->getComponent<cd::Animator>()) swing->setEnabled(true);
  startSequence(faidImageDelay());
}

cd::Sequence NPCPlayerMove::faidImageDelay() {
  if (cd::Animator* fade = animatorOf(fadeImage)) fade->setBool("fade", true);
  co_await cd::waitSeconds(kFadeSeconds);
  if (cd::OffScreenIndicator* kit = arrows(engine()); kit && helicopter) kit->unregisterTarget(helicopter);
  if (player2) player2->setActive(true);
  if (player1) player1->setActive(false);
  if (cd::Animator* fade = animatorOf(fadeImage)) fade->setBool("fade", false);
  if (helicopterCamera) helicopterCamera->setActive(true);
  if (startCamera) startCamera->setActive(false);
  for (const cd::Ref<cd::Object>& part : playerHud)
    if (part) part->setActive(false);
  if (cd::Animator* flight = animatorOf(helicopter)) flight->setBool("flyNow", true);
}

double NPCPlayerMove::flightStillShowingFor() const {
  if (!handingOver_) return 0;
  return std::max(0.0, handedOverAt_ + kFadeSeconds + kFlightSeenSeconds - engine().time().time);
}

void NPCPlayerMove::reflect(cd::TypeBuilder<NPCPlayerMove>& t) {
  t.field("target", &NPCPlayerMove::target)
      .field("agent", &NPCPlayerMove::agent)
      .field("player1", &NPCPlayerMove::player1)
      .field("player2", &NPCPlayerMove::player2)
      .field("helicopter", &NPCPlayerMove::helicopter)
      .field("helicopterCamera", &NPCPlayerMove::helicopterCamera)
      .field("fadeImage", &NPCPlayerMove::fadeImage)
      .field("startCamera", &NPCPlayerMove::startCamera)
      .field("playerHud", &NPCPlayerMove::playerHud)
      .op("faidImageDelay", &NPCPlayerMove::faidImageDelay);
}
