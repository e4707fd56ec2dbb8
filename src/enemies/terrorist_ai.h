#pragma once
// An enemy of the level. Until something alerts it (a shot, a bullet landing close, a blast, the
// player walking into its detector, or the level author) it stands guard or walks its patrol;
// once alerted it hunts the player for good: it runs between its waypoints or straight at the
// player, stops to shoot whenever it holds position, and reports its death to the referee and
// the heads-up counters. Its hit zones (Damage) bring it the hits.
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/type_info.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/physics_world.h"

class GameplayController;
class PlayerDetector;

enum class StartBehave { IDLE = 0, WALKER = 1 };
CD_ENUM(StartBehave, IDLE, WALKER)
enum class AlertBehave { WAYPOINTS = 0, FOLLOWER = 1 };
CD_ENUM(AlertBehave, WAYPOINTS, FOLLOWER)

class TerroristAI : public cd::Component {
 public:
  using StartBehave = ::StartBehave;
  using AlertBehave = ::AlertBehave;

  // Kills in the level being played, and a kill reward waiting to be shown.
  static int Mykills;
  static bool giveReward;

  cd::Ref<cd::NavMeshAgent> agent;
  cd::Ref<cd::Object> model;
  cd::Ref<cd::Object> muzzle;
  cd::Ref<cd::Animator> animator;
  cd::Ref<cd::Object> wayPoints;
  std::vector<cd::Ref<cd::Object>> totalWaypoints;
  std::vector<cd::Vec3> _totalWaypoints;
  bool CanFreez = false;
  StartBehave _StartBehave = StartBehave::IDLE;
  AlertBehave _AlertBehave = AlertBehave::WAYPOINTS;
  bool isAlerted = false;
  bool canAlertOther = false;
  float StayTime = 5;
  float ShootingDistance = 5;
  float ShootTime = 3;
  float FireRate = 0.3f;
  float _fireRateCounter = 0;
  float Health = 100;
  bool isDead = false;
  cd::Ref<cd::Object> PlayerTarget;
  float StateID = 0;
  float speedOfchange = 2;
  float walkSpeed = 1.5f;
  float runSpeed = 3.5f;
  int deadCount = 0;
  cd::Ref<GameplayController> gameplayController;
  float PlayerDamageApply = 3.5f;
  bool CanFire = false;
  cd::RaycastHit OnHit;
  cd::Asset<cd::AudioClip> FireSound;
  std::vector<cd::Asset<cd::AudioClip>> AlertDialogues;
  cd::Ref<cd::AudioSource> Audios;
  bool isRandom = false;
  int indexOfPosition = 0;
  float shootTimer = 0;
  float stayTimer = 0;
  std::string hit;
  cd::Vec3 tempPose{};
  // The animator's "State_ID", found once: it is set every frame.
  cd::Animator::ParameterId stateIdParameter;

  void onStart() override;
  void onUpdate() override;

  void setAlert();
  // A zone that wakes this terrorist: switched off once he is awake, at once if he is already.
  void watchedBy(PlayerDetector& detector);
  bool getAlert() const { return isAlerted; }
  bool canAlertOthers() const { return canAlertOther; }
  void ApplyDamage(float _dmg, cd::Vec3 _dir, std::string _hittedOn);
  void OnDead(cd::Vec3 dir);
  void setFreez(bool value) { CanFreez = value; }
  void call();
  cd::Vec3 getRandomPoint(float radius);
  void doIdle();
  void doWalk();
  void doRun();
  void doShoot(bool canShoot);
  cd::Sequence rewardOnEnimiDead();

  static void reflect(cd::TypeBuilder<TerroristAI>& t);

 private:
  // True when a shot left the muzzle this frame.
  bool fireStep(float dt);
  void blendTo(float target, float dt);
  void turnModelToward(cd::Vec3 direction, float dt);
  void nextWaypoint();
  // A point of the navmesh near the player, if there is ground there.
  std::optional<cd::Vec3> groundNearPlayer(float radius);
  // tempPose becomes such a point and the agent heads for it; without one nothing changes.
  void relocateNearPlayer(float radius);
  // Sends the agent somewhere new, unless it is already heading there.
  void headFor(cd::Vec3 point);
  cd::Object* findPlayer();
  float remainingPath();

  float lastKnownPath_ = 0;
  // The way the model was last turned to look, and the turn that looks along it.
  cd::Vec3 lookedAlong_{};
  cd::Quat look_{};
  std::vector<cd::Ref<PlayerDetector>> detectors_;
};
