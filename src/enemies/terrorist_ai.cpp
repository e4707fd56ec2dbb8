#include "enemies/terrorist_ai.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "enemies/line_of_sight.h"
#include "enemies/player_detector.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/weapon_drop.h"
#include "platform/fps/fps_player.h"
#include "platform/indicator/off_screen_indicator.h"
#include "platform/nav/nav_mesh.h"
#include "platform/store/settings_store.h"
#include "play/gameplay_controller.h"
#include "progress/game_manager.h"
#include "progress/settings_keys.h"

int TerroristAI::Mykills = 0;
bool TerroristAI::giveReward = false;

namespace {
// Within this much of a waypoint the walker takes its pause and the gunman holds and shoots.
constexpr float kNearWaypoint = 7;
// A follower whose path to the player is this long has an obstacle between them: it keeps
// running round instead of shooting at a wall.
constexpr float kDetour = 50;
// How far (at least) beyond his shooting distance the player must get before a follower standing
// to shoot runs after him again.
constexpr float kHoldMargin = 2;
constexpr float kSightRange = 100;
// Farther than this from the player's chest, no line of sight range reaches any part of him.
constexpr float kOutOfSight = kSightRange + 5;
constexpr float kStopAcceleration = 100;
constexpr float kMoveAcceleration = 8;
// The area every level's ground is baked with.
constexpr uint32_t kWalkable = 1;
// Two destinations closer than this are the same place: re-issuing it would only make the crowd
// plan the same path again.
constexpr float kSameSpot = 0.3f;

bool sameSpot(cd::Vec3 a, cd::Vec3 b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz < kSameSpot * kSameSpot;
}
}  // namespace

void TerroristAI::onStart() {
  if (cd::Object* parent = wayPoints.get())
    for (const auto& child : parent->children()) totalWaypoints.push_back(child.get());
  if (!totalWaypoints.empty()) {
    _totalWaypoints.clear();
    for (const auto& w : totalWaypoints)
      if (w) _totalWaypoints.push_back(w->transform.position());
  }
  gameplayController = engine().findObjectOfType<GameplayController>();
  Audios = getComponent<cd::AudioSource>();
  if (cd::Animator* anim = animator.get()) stateIdParameter = anim->parameterId("State_ID", cd::AnimatorParameterType::Float);
  if (canAlertOther) setAlert();
  if (auto* arrows = engine().findObjectOfType<cd::OffScreenIndicator>()) arrows->registerTarget(&object(), 0);
  Mykills = 0;
}

cd::Object* TerroristAI::findPlayer() {
  auto* player = engine().findObjectOfType<cd::FpsPlayer>();
  return player ? &player->object() : nullptr;
}

void TerroristAI::blendTo(float target, float dt) {
  StateID = std::clamp(cd::lerp(StateID, target, cd::clamp01(dt * speedOfchange)), 0.0f, target);
}

void TerroristAI::turnModelToward(cd::Vec3 direction, float dt) {
  cd::Object* m = model.get();
  if (!m || direction.x * direction.x + direction.z * direction.z < 1e-6f) return;
  // A gunman aiming at a man who stands still looks the same way frame after frame.
  if (std::memcmp(&direction, &lookedAlong_, sizeof direction) != 0) {
    lookedAlong_ = direction;
    look_ = cd::Quat::lookRotation(direction.normalized());
  }
  cd::Quat turned = cd::Quat::slerp(m->transform.rotation(), look_, cd::clamp01(2 * dt * speedOfchange));
  // Once he faces his mark the turn comes out as the turn he has: writing it again would only
  // send physics through his figure for nothing.
  cd::Object* body = m->parent();
  cd::Quat local = (body ? body->transform.rotation().inverse() * turned : turned).normalized();
  if (std::memcmp(&local, &m->transform.localRotation(), sizeof local) != 0) m->transform.setLocalRotation(local);
}

void TerroristAI::doIdle() {
  blendTo(0, float(engine().time().deltaTime));
  cd::NavMeshAgent* a = agent.get();
  if (a && a->speed != 0) {
    a->speed = 0;
    a->acceleration = kStopAcceleration;
    a->stop();
  }
}

void TerroristAI::doWalk() {
  float dt = float(engine().time().deltaTime);
  blendTo(1, dt);
  cd::NavMeshAgent* a = agent.get();
  if (!a) return;
  if (a->speed != walkSpeed) {
    a->speed = walkSpeed;
    a->acceleration = kMoveAcceleration;
    a->resume();
  }
  turnModelToward(a->desiredVelocity(), dt);
}

void TerroristAI::doRun() {
  float dt = float(engine().time().deltaTime);
  blendTo(2, dt);
  cd::NavMeshAgent* a = agent.get();
  if (!a) return;
  if (a->speed != runSpeed) {
    a->speed = runSpeed;
    a->acceleration = kMoveAcceleration;
    a->resume();
  }
  turnModelToward(a->desiredVelocity(), dt);
}

void TerroristAI::doShoot(bool canShoot) {
  CanFire = canShoot;
  if (!canShoot) return;
  float dt = float(engine().time().deltaTime);
  blendTo(3, dt);
  if (cd::NavMeshAgent* a = agent.get(); a && a->speed != 0) {
    a->speed = 0;
    a->acceleration = kStopAcceleration;
    a->stop();
  }
  if (cd::Object* p = PlayerTarget.get()) {
    cd::Vec3 toPlayer = p->transform.position() - transform().position();
    toPlayer.y = 0;
    turnModelToward(toPlayer, dt);
  }
}

std::optional<cd::Vec3> TerroristAI::groundNearPlayer(float radius) {
  cd::Random& random = engine().random();
  cd::Vec3 inside;
  do {
    inside = {random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f)};
  } while (inside.lengthSquared() > 1);
  cd::Vec3 around = (PlayerTarget ? PlayerTarget->transform.position() : transform().position()) + inside * radius;
  if (auto* nav = engine().system<cd::NavMesh>(); nav && nav->ensureBaked())
    if (auto found = nav->samplePosition(around, radius, kWalkable)) return found->position;
  return std::nullopt;
}

cd::Vec3 TerroristAI::getRandomPoint(float radius) {
  if (auto point = groundNearPlayer(radius)) return *point;
  cd::NavMeshAgent* a = agent.get();
  return a ? a->destination() : transform().position();
}

void TerroristAI::relocateNearPlayer(float radius) {
  // No ground near the player (on a roof, in the air): keep heading where the agent was going.
  auto point = groundNearPlayer(radius);
  if (!point) return;
  tempPose = *point;
  headFor(tempPose);
}

void TerroristAI::headFor(cd::Vec3 point) {
  cd::NavMeshAgent* a = agent.get();
  if (!a) return;
  if (a->hasPath() || a->pathPending() || a->isStopped)
    if (sameSpot(a->destination(), point)) return;
  a->setDestination(point);
}

float TerroristAI::remainingPath() {
  cd::NavMeshAgent* a = agent.get();
  if (!a) return 0;
  // While a new path is being planned the agent only knows the straight line, which is short
  // across a wall: keep the length of the path it was on until the new one is there.
  if (a->pathPending()) return std::max(a->remainingDistance(), lastKnownPath_);
  return lastKnownPath_ = a->remainingDistance();
}

void TerroristAI::nextWaypoint() {
  int count = int(_totalWaypoints.size());
  if (count == 0) return;  // a patrol without waypoints stands where it is
  if (isRandom) indexOfPosition = engine().random().range(0, count);
  else if (++indexOfPosition >= count) indexOfPosition = 0;
  indexOfPosition = std::clamp(indexOfPosition, 0, count - 1);
  headFor(_totalWaypoints[size_t(indexOfPosition)]);
}

void TerroristAI::watchedBy(PlayerDetector& detector) {
  if (isAlerted) detector.standDown();
  else detectors_.push_back(&detector);
}

void TerroristAI::setAlert() {
  if (isAlerted) return;
  if (cd::AudioSource* source = Audios.get(); source && !AlertDialogues.empty()) {
    const auto& line = AlertDialogues[size_t(engine().random().range(0, int(AlertDialogues.size())))];
    source->playOneShot(line.get());
  }
  isAlerted = true;
  for (const auto& detector : detectors_)
    if (PlayerDetector* d = detector.get()) d->standDown();
  detectors_.clear();
  if (PlayerTarget) return;
  cd::Object* player = findPlayer();
  if (!player) return;
  PlayerTarget = player;
  if (_AlertBehave == AlertBehave::FOLLOWER) relocateNearPlayer(5);
}

bool TerroristAI::fireStep(float dt) {
  cd::Object* player = PlayerTarget.get();
  cd::Object* gun = muzzle.get();
  auto* physics = engine().system<cd::PhysicsWorld>();
  if (!player || !gun || !physics) return false;
  cd::Vec3 aim = player->transform.position() + cd::Vec3{0, 0.5f, 0};
  cd::Vec3 origin = gun->transform.position();
  // A gunman at his post far off keeps his rifle up: beyond sight range (and the player's own
  // size) his line cannot reach the player whatever is in the way, so he does not look.
  if ((aim - origin).lengthSquared() > kOutOfSight * kOutOfSight) {
    OnHit = {};
    return false;
  }
  auto seen = lineOfSight(*physics, origin, aim, kSightRange);
  OnHit = seen ? *seen : cd::RaycastHit{};
  if (!seen || seen->tag != "Player") return false;
  _fireRateCounter += dt;
  if (_fireRateCounter < FireRate) return false;
  _fireRateCounter = 0;
  if (cd::AudioSource* source = Audios.get()) source->playOneShot(FireSound.get());
  gun->setActive(true);
  if (auto* body = player->getComponent<cd::FpsPlayer>()) body->applyDamage(PlayerDamageApply, nullptr, false);
  return true;
}

void TerroristAI::onUpdate() {
  float dt = float(engine().time().deltaTime);
  bool shot = CanFire && !CanFreez && !isDead && fireStep(dt);
  // The flash lives for the frame of its shot only, also when the shooting stops.
  if (cd::Object* gun = muzzle.get(); gun && !shot && gun->activeSelf()) gun->setActive(false);

  if (GameManager* referee = GameManager::instance.get();
      referee && (referee->gameState == GameState::Failed || referee->gameState == GameState::Completed)) {
    isAlerted = true;
    doShoot(false);
    doIdle();
    headFor(transform().position());
    return;
  }
  if (isDead) return;

  cd::NavMeshAgent* a = agent.get();
  cd::Animator* anim = animator.get();
  bool reactingToHit = anim && !hit.empty() && anim->normalizedTime(0) > 0.9f && anim->currentStateName(0) == hit;
  if (reactingToHit || CanFreez) {
    if (a && a->speed != 0) {
      a->speed = 0;
      a->acceleration = kStopAcceleration;
      a->stop();
    }
    return;
  }
  if (anim) anim->setFloat(stateIdParameter, StateID);

  if (!isAlerted) {
    switch (_StartBehave) {
      case StartBehave::IDLE: doIdle(); return;
      case StartBehave::WALKER:
        if (remainingPath() >= kNearWaypoint) {
          doWalk();
          return;
        }
        stayTimer += dt;
        if (stayTimer < StayTime) {
          doIdle();
          return;
        }
        stayTimer = 0;
        nextWaypoint();
        doIdle();
        return;
    }
    return;
  }

  if (!PlayerTarget) {
    cd::Object* player = findPlayer();
    if (!player) return;
    PlayerTarget = player;
    relocateNearPlayer(5);
    return;
  }

  float remaining = remainingPath();
  switch (_AlertBehave) {
    case AlertBehave::WAYPOINTS:
      if (remaining >= kNearWaypoint) {
        doRun();
        doShoot(false);
        return;
      }
      shootTimer += dt;
      if (shootTimer < ShootTime) {
        doShoot(true);
        return;
      }
      shootTimer = 0;
      nextWaypoint();
      return;
    case AlertBehave::FOLLOWER: {
      cd::Vec3 playerAt = PlayerTarget->transform.position();
      float d = cd::Vec3::distance(playerAt, transform().position());
      // Standing to shoot, he runs on only once the player is clearly out of his range: taken
      // frame by frame at its very edge, the range had a man who caught up with a player backing
      // away stop and start every other frame, never firing and never closing in.
      float range = CanFire ? ShootingDistance + std::max(kHoldMargin, ShootingDistance * 0.25f) : ShootingDistance;
      if (d >= range) {
        doRun();
        doShoot(false);
        headFor(playerAt);
        return;
      }
      if (remaining >= kDetour) {
        doRun();
        doShoot(false);
        if (a && !sameSpot(a->destination(), tempPose)) relocateNearPlayer(2);
        return;
      }
      shootTimer += dt;
      if (shootTimer < ShootTime) {
        doShoot(true);
        return;
      }
      shootTimer = 0;
      relocateNearPlayer(2);
      return;
    }
  }
}

void TerroristAI::ApplyDamage(float _dmg, cd::Vec3 _dir, std::string _hittedOn) {
  if (isDead) return;
  Health -= _dmg;
  if (Health <= 0) {
    OnDead(_dir);
    isDead = true;
  }
  if (!isAlerted) setAlert();
  hit = "Hitted_" + std::to_string(engine().random().range(1, 4));
  if (cd::Animator* anim = animator.get()) anim->setTrigger(hit);
}

void TerroristAI::OnDead(cd::Vec3) {
  if (auto* arrows = engine().findObjectOfType<cd::OffScreenIndicator>()) arrows->unregisterTarget(&object());
  if (GameManager* referee = GameManager::instance.get()) referee->updateTerroristKills();
  startSequence(rewardOnEnimiDead());
  giveReward = true;
  if (cd::Animator* anim = animator.get()) anim->play("Dead");
  if (auto* gun = getComponent<cd::WeaponDrop>()) gun->drop();
  GameplayController::deadCounter -= 1;
  Mykills += 1;
  engine().destroy(object(), 2);
  deadCount += 1;
  engine().store().setInt(setting::kDeadEnimies, deadCount);
  GameplayController::updateCall = true;
  // A dead man does not slide on to where he was running.
  if (cd::NavMeshAgent* a = agent.get()) {
    a->speed = 0;
    a->stop();
  }
}

cd::Sequence TerroristAI::rewardOnEnimiDead() {
  cd::Ref<cd::Object> banner = gameplayController ? gameplayController->enimiDeadReward : cd::Ref<cd::Object>{};
  if (banner) banner->setActive(true);
  co_await cd::waitSeconds(1);
  if (banner) banner->setActive(false);
}

void TerroristAI::call() { GameplayController::updateCall = true; }

void TerroristAI::reflect(cd::TypeBuilder<TerroristAI>& t) {
  t.field("agent", &TerroristAI::agent)
      .field("model", &TerroristAI::model)
      .field("muzzle", &TerroristAI::muzzle)
      .field("animator", &TerroristAI::animator)
      .field("wayPoints", &TerroristAI::wayPoints)
      .field("totalWaypoints", &TerroristAI::totalWaypoints)
      .field("_totalWaypoints", &TerroristAI::_totalWaypoints)
      .field("CanFreez", &TerroristAI::CanFreez)
      .field("_StartBehave", &TerroristAI::_StartBehave)
      .field("_AlertBehave", &TerroristAI::_AlertBehave)
      .field("isAlerted", &TerroristAI::isAlerted)
      .field("canAlertOther", &TerroristAI::canAlertOther)
      .field("StayTime", &TerroristAI::StayTime)
      .field("ShootingDistance", &TerroristAI::ShootingDistance)
      .field("ShootTime", &TerroristAI::ShootTime)
      .field("FireRate", &TerroristAI::FireRate)
      .field("_fireRateCounter", &TerroristAI::_fireRateCounter)
      .field("Health", &TerroristAI::Health)
      .field("isDead", &TerroristAI::isDead)
      .field("PlayerTarget", &TerroristAI::PlayerTarget)
      .field("StateID", &TerroristAI::StateID)
      .field("speedOfchange", &TerroristAI::speedOfchange)
      .field("walkSpeed", &TerroristAI::walkSpeed)
      .field("runSpeed", &TerroristAI::runSpeed)
      .field("deadCount", &TerroristAI::deadCount)
      .field("gameplayController", &TerroristAI::gameplayController)
      .field("PlayerDamageApply", &TerroristAI::PlayerDamageApply)
      .field("CanFire", &TerroristAI::CanFire)
      .field("FireSound", &TerroristAI::FireSound)
      .field("AlertDialogues", &TerroristAI::AlertDialogues)
      .field("Audios", &TerroristAI::Audios)
      .field("isRandom", &TerroristAI::isRandom)
      .field("indexOfPosition", &TerroristAI::indexOfPosition)
      .field("shootTimer", &TerroristAI::shootTimer)
      .field("stayTimer", &TerroristAI::stayTimer)
      .field("hit", &TerroristAI::hit)
      .field("tempPose", &TerroristAI::tempPose)
      .classField("Mykills", &TerroristAI::Mykills)
      .classField("giveReward", &TerroristAI::giveReward)
      .op("setAlert", &TerroristAI::setAlert)
      .op("getAlert", &TerroristAI::getAlert)
      .op("canAlertOthers", &TerroristAI::canAlertOthers)
      .op("ApplyDamage", &TerroristAI::ApplyDamage)
      .op("OnDead", &TerroristAI::OnDead)
      .op("setFreez", &TerroristAI::setFreez)
      .op("call", &TerroristAI::call)
      .op("getRandomPoint", &TerroristAI::getRandomPoint)
      .op("doIdle", &TerroristAI::doIdle)
      .op("doWalk", &TerroristAI::doWalk)
      .op("doRun", &TerroristAI::doRun)
      .op("doShoot", &TerroristAI::doShoot)
      .op("rewardOnEnimiDead", &TerroristAI::rewardOnEnimiDead);
}
