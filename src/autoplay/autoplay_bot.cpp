#include "autoplay/autoplay_bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/fps/camera_look.h"
#include "platform/touch/touch_pad.h"

namespace cd {

namespace {

const std::string kMenus = "/Canvas/Menus/";
const std::string kControls = "/Canvas/Controls/";
const std::string kLookPad = "/Canvas/HUD/LookPad";
const std::string kStick = "/Canvas/Controls/Joystick";
const std::string kFire = "/Canvas/Controls/FireBtn";
const std::string kZoom = "/Canvas/Controls/ZoomBtn";
const std::string kReload = "/Canvas/Controls/ReloadBtn";
const std::string kWeapon = "/Canvas/Controls/ChangeWeaponBtn";
const std::string kJump = "/Canvas/Controls/JumpBtn";
const std::string kCrouch = "/Canvas/Controls/CrouchBtn";
const std::string kTake = "/Canvas/HUD/PickUp/Take";
const std::string kAdClose = "/Advertisement/Backdrop/Close";

// Frames between two taps on the menus, so that a panel has time to answer the first.
constexpr int kTapGap = 20;
// Fingers on held controls.
constexpr int kFireSlot = 0, kBoostSlot = 1, kCrouchSlot = 2;
// Seconds from seeing a man to the first shot at him.
constexpr double kReaction = 0.3;
// Metres from which the bot looks through the zoom.
constexpr float kZoomFrom = 8;
// Past these a shot from where the bot stands is a likely miss: metres of stray at the target,
// and metres away.
constexpr float kStrayTooWide = 0.35f;
constexpr float kFarthestShot = 60;
// Seconds without getting a metre nearer a man in sight out of the weapon's reach.
constexpr double kNoCloser = 4;
constexpr float kProgress = 3;  // metres nearer in that time
// Seconds on one man in sight without a shot at him.
constexpr double kNoShot = 8;

// The first-run tutorial's prompts and the control each asks for.
struct Prompt {
  const char* prompt;
  const char* control;  // empty: a swipe on the look pad
};
constexpr Prompt kPrompts[] = {{"/Canvas/SwipeTouch", ""},
                               {"/Canvas/PressFire", "/Canvas/Controls/FireBtn"},
                               {"/Canvas/PressZoom", "/Canvas/Controls/ZoomBtn"},
                               {"/Canvas/ChangeWeapon", "/Canvas/Controls/ChangeWeaponBtn"},
                               {"/Canvas/PressGrenade", "/Canvas/Controls/GrenadeSlot/GrenadeBtn"},
                               {"/Canvas/PressJump", "/Canvas/Controls/JumpBtn"}};

// Seconds the bot goes after one man it cannot see, close by or from its ledge, before it tries
// the others; and how long it then leaves him be.
constexpr double kPatience = 10, kPassOver = 30;
constexpr float kCloseBy = 25;

float degrees(float radians) { return radians * 180.0f / kPi; }

uint64_t key(Handle who) { return (uint64_t(who.generation) << 32) | who.index; }

Vec3 flat(Vec3 v) {
  v.y = 0;
  float l = v.length();
  return l > 1e-4f ? v / l : Vec3{};
}

bool shown(Finder& finder, std::string_view path) {
  Object* o = finder.path(path);
  return o && o->activeInHierarchy();
}

}  // namespace

AutoplayBot::AutoplayBot(Engine& engine, AutoplayOptions options)
    : engine_(engine), options_(options), finder_(engine), fingers_(engine, finder_), level_(options.firstLevel), rng_(options.seed * 2654435761u + 1) {}

bool AutoplayBot::allCompleted() const {
  if (int(results_.size()) != options_.lastLevel - options_.firstLevel + 1) return false;
  return std::all_of(results_.begin(), results_.end(), [](const LevelResult& r) { return r.completed; });
}

LevelResult& AutoplayBot::current() {
  // A level played again in the next round of the attract mode is a new entry.
  if (results_.empty() || results_.back().level != level_ || results_.back().completed) {
    results_.push_back({});
    results_.back().level = level_;
  }
  return results_.back();
}

std::string AutoplayBot::caption() const {
  char buf[200];
  auto from = results_.begin() + std::ptrdiff_t(std::min(roundStart_, results_.size()));
  int done = int(std::count_if(from, results_.end(), [](const LevelResult& r) { return r.completed; }));
  char round[24] = "";
  if (options_.loop) std::snprintf(round, sizeof round, "round %d  ", round_);
  std::snprintf(buf, sizeof buf, "AUTOPLAY  %slevel %d of %d-%d  (%d completed)  %s", round, level_, options_.firstLevel,
                options_.lastLevel, done, doing_.c_str());
  return buf;
}

bool AutoplayBot::closeAdvertisement() {
  if (!shown(finder_, kAdClose)) return false;
  doing_ = "closing an advertisement";
  if (tapCooldown_ == 0 && fingers_.tap(kAdClose)) tapCooldown_ = kTapGap;
  return true;
}

void AutoplayBot::beforeFrame() {
  if (finished_) return;
  fingers_.releaseTaps();
  if (tapCooldown_ > 0) --tapCooldown_;
  const std::string scene = engine_.activeScene().name;
  if (scene != "Gameplay") {
    if (inFight_ || fireDown_) fingers_.liftAll();
    inFight_ = false;
    fireDown_ = false;
  }
  if (closeAdvertisement()) {
    // Nothing under the advertisement takes a touch; the level's clock waits with it.
  } else if (scene == "CutScene") {
    cutScene();
  } else if (scene == "Gameplay") {
    gameplay();
  } else {
    menus(scene);
  }
  // Stuck between levels (a screen the bot cannot get past) ends the run rather than spinning.
  if (!inFight_ && engine_.time().realtimeSinceStartup - menuSince_ > options_.menuSeconds) giveUp();
}

void AutoplayBot::menus(const std::string& scene) {
  fingers_.hold(kBoostSlot, "", false);
  boostSeen_ = false;
  if (scene != "MainMenu" && scene != "Intro") {
    doing_ = "loading";
    return;
  }
  doing_ = "in the menus";
  if (tapCooldown_ > 0) return;
  const std::string levelButton = kMenus + "LevelSelection/Levels/Level" + std::to_string(level_);
  for (const std::string& b : {levelButton, kMenus + "MainMenu/Play", std::string("/Canvas/SkipButton"),
                               std::string("/Canvas/Skip")}) {
    if (fingers_.tap(b)) {
      tapCooldown_ = kTapGap;
      return;
    }
  }
}

void AutoplayBot::cutScene() {
  doing_ = "parachuting in";
  // Boost is held from the moment it shows until the landing.
  bool boost = fingers_.reachable("/Canvas/BoostButton");
  fingers_.hold(kBoostSlot, "/Canvas/BoostButton", boost);
  if (tapCooldown_ > 0) return;
  for (const char* b : {"/Canvas/JumpButton", "/Canvas/OpenParachuteButton", "/Canvas/TouchDownPanel/ContinueButton"}) {
    if (fingers_.tap(b)) {
      tapCooldown_ = kTapGap;
      return;
    }
  }
}

void AutoplayBot::levelEnded(bool completed, const Sight& sight) {
  attemptEnded_ = true;
  inFight_ = false;
  fingers_.liftAll();
  fireDown_ = false;
  LevelResult& r = current();
  r.health = sight.inLevel ? sight.health : 0;
  r.kills = sight.kills;
  menuSince_ = engine_.time().realtimeSinceStartup;
  if (completed) {
    r.completed = true;
    if (onLevelDone) onLevelDone(r);
    if (level_ >= options_.lastLevel && options_.loop) {
      level_ = options_.firstLevel;
      roundStart_ = results_.size();
      ++round_;
    } else if (level_ >= options_.lastLevel) {
      finished_ = true;
      doing_ = "done";
    } else {
      ++level_;
    }
    return;
  }
  if (r.retries >= options_.maxRetries) {
    giveUp();
    return;
  }
  ++r.retries;
}

void AutoplayBot::giveUp() {
  fingers_.liftAll();
  LevelResult& r = current();
  r.completed = false;
  if (onLevelDone) onLevelDone(r);
  finished_ = true;
  doing_ = "gave up";
}

void AutoplayBot::gameplay() {
  const double now = engine_.time().time;
  const double dt = std::max(0.0, now - lastTime_);
  lastTime_ = now;
  Sight sight = look(engine_, finder_, eyes_);

  const bool won = shown(finder_, "/Canvas/LevelComplete");
  const bool lost = shown(finder_, "/Canvas/LevelFailed");
  if ((won || lost) && inFight_ && !attemptEnded_) {
    current().gameSeconds += now - attemptStart_;
    levelEnded(won, sight);
    if (finished_) return;
  }
  if (tapCooldown_ == 0) {
    for (const char* b : {"/Canvas/LevelComplete/Continue", "/Canvas/LevelFailed/Replay", "/Canvas/LevelObjective/Start"}) {
      if (fingers_.tap(b)) {
        tapCooldown_ = kTapGap;
        if (std::string(b) == "/Canvas/LevelObjective/Start") {
          inFight_ = true;
          attemptEnded_ = false;
          attemptStart_ = now;
          lastTime_ = now;
          path_.clear();
          pathAt_ = -100;
          lastSeen_.clear();
          passOver_.clear();
          givenUp_.clear();
          quarryId_ = 0;
          eyes_.glances.clear();
          lastHitMarker_ = sight.hitMarkerAt;
          lastWeapon_ = sight.weapon;
          lastClip_ = sight.clip;
          stuckFrom_ = sight.body;
          stuckSince_ = now;
          current();
        }
        return;
      }
    }
  }
  // An attempt's time runs out also while the bot has no view of its own (another camera took
  // the screen with the level unfinished): the run ends with its report instead of waiting on.
  if (inFight_ && !attemptEnded_ && now - attemptStart_ > options_.attemptSeconds) {
    current().gameSeconds += now - attemptStart_;
    giveUp();
    return;
  }
  if (!inFight_ || attemptEnded_ || !sight.inLevel) {
    doing_ = "waiting";
    return;
  }

  // The score: shots are rounds that leave the clip, hits the hit markers that show.
  LevelResult& r = current();
  if (sight.weapon == lastWeapon_ && sight.clip < lastClip_) r.shots += lastClip_ - sight.clip;
  if (sight.hitMarkerAt != lastHitMarker_ && sight.hitMarkerAt >= 0) ++r.hits;
  lastWeapon_ = sight.weapon;
  lastClip_ = sight.clip;
  lastHitMarker_ = sight.hitMarkerAt;

  // The first run's tutorial: each prompt asks for one control.
  for (const Prompt& p : kPrompts) {
    if (!shown(finder_, p.prompt)) continue;
    doing_ = "learning the controls";
    if (p.control[0] == 0) {
      fingers_.look(kLookPad, {12, 0});
    } else if (tapCooldown_ == 0 && fingers_.tap(p.control)) {
      tapCooldown_ = kTapGap * 3;
    }
    return;
  }
  fight(sight, dt);
}

void AutoplayBot::turnTowards(const Sight& sight, Vec3 point, float gain) {
  Vec3 d = point - sight.eye;
  float x = Vec3::dot(d, sight.right), y = Vec3::dot(d, sight.up), z = Vec3::dot(d, sight.forward);
  float yawError = degrees(std::atan2(x, z));
  float pitchError = degrees(std::atan2(y, std::sqrt(x * x + z * z)));
  // Degrees of view per pixel of drag, from the pad, the look's sensitivity and the zoom, which
  // slows the look; a longer swipe while zoomed keeps the fastest turn what it is unzoomed.
  float perPixel = 0.05f * 2.0f, zoom = 1;
  if (auto* aim = finder_.component<CameraLook>()) {
    zoom = std::clamp(aim->zoomScale, 0.05f, 1.0f);
    perPixel = 0.1f * aim->sensitivityX * zoom;
  }
  if (Object* pad = finder_.path(kLookPad))
    if (auto* p = pad->getComponent<TouchPad>()) perPixel *= p->unitsPerPixel;
  perPixel *= std::max(0.05f, engine_.time().timeScale);
  if (perPixel <= 0) return;
  const float maxDrag = 90 / zoom;
  Vec2 drag{std::clamp(yawError * gain / perPixel, -maxDrag, maxDrag),
            std::clamp(-pitchError * gain / perPixel, -maxDrag, maxDrag)};
  if (std::abs(drag.x) < 0.5f && std::abs(drag.y) < 0.5f) {
    fingers_.stopLooking();
    return;
  }
  fingers_.look(kLookPad, drag);
}

void AutoplayBot::walkTo(const Sight& sight, Vec3 goal, bool faceWay, double) {
  const double now = engine_.time().time;
  if (now - pathAt_ > 1.0 || Vec3::distance(goal, pathGoal_) > 3) {
    path_ = planWalk(engine_, sight.body, goal);
    // The first corner is where the walk starts: once a stride past it, it lies behind.
    if (!path_.empty()) path_.erase(path_.begin());
    pathGoal_ = goal;
    pathAt_ = now;
  }
  // The next corner not reached yet.
  const Vec3 feet = sight.body;
  auto reached = [&](Vec3 c) {
    Vec3 d = c - feet;
    d.y = 0;
    return d.length() <= 1.0f;
  };
  while (!path_.empty() && reached(path_.front())) path_.erase(path_.begin());
  Vec3 next = path_.empty() ? goal : path_.front();
  Vec3 way = flat(next - feet);
  // Stuck against something: a jump and a step aside.
  if (Vec3::distance(sight.body, stuckFrom_) > 1.0f) {
    stuckFrom_ = sight.body;
    stuckSince_ = now;
  } else if (now - stuckSince_ > 2.0) {
    rng_ = rng_ * 6364136223846793005ull + 1442695040888963407ull;
    dodgeSide_ = (rng_ >> 63) ? 1.0f : -1.0f;
    dodgeUntil_ = now + 0.8;
    dodgeBack_ = !dodgeBack_;
    stuckSince_ = now;
    pathAt_ = -100;
    fingers_.tap(kJump);
  }
  Vec3 fwd = flat(sight.forward), right = flat(sight.right);
  Vec2 push{Vec3::dot(way, right), Vec3::dot(way, fwd)};
  // Stuck: a step aside, every other time backing off as well, out of whatever corner holds it.
  if (now < dodgeUntil_) push = {dodgeSide_, dodgeBack_ ? -0.7f : 0.3f};
  float l = std::sqrt(push.x * push.x + push.y * push.y);
  if (l > 1e-3f) push = {push.x / l, push.y / l};
  fingers_.stick(kStick, push);
  if (faceWay) turnTowards(sight, sight.eye + flat(next - feet) * 10.0f, 0.25f);
}

bool AutoplayBot::inReach(const Sight& sight, const SeenEnemy& e) const {
  const float stray = float(std::tan(sight.settledSpread * kPi / 180.0f)) * e.distance;
  return stray <= kStrayTooWide && e.distance <= kFarthestShot;
}

const SeenEnemy& AutoplayBot::quarry(const Sight& sight, bool canWalk) {
  const double now = engine_.time().time;
  const SeenEnemy* pick = &sight.enemies.front();
  for (const SeenEnemy& e : sight.enemies) {
    auto it = passOver_.find(key(e.who));
    if (it == passOver_.end() || it->second <= now) {
      pick = &e;
      break;
    }
  }
  const uint64_t id = key(pick->who);
  // On foot the bot's patience runs only once it is close: a long walk to a far post sees
  // nobody on the way.
  if (id != quarryId_ || (canWalk && pick->distance > kCloseBy)) {
    quarryId_ = id;
    quarrySince_ = now;
  } else if (now - quarrySince_ > kPatience) {
    passOver_[id] = now + kPassOver;
    quarryId_ = 0;
  }
  return *pick;
}

void AutoplayBot::fight(const Sight& sight, double dt) {
  const double now = engine_.time().time;
  const SeenEnemy* target = nullptr;
  const bool canWalk = fingers_.reachable(kStick);
  for (const SeenEnemy& e : sight.enemies) {
    if (e.inView) {
      lastSeen_[key(e.who)] = {e.feet, now};
      if (key(e.who) == quarryId_) quarrySince_ = now;
      auto left = passOver_.find(key(e.who));
      bool leftBe = left != passOver_.end() && left->second > now;
      auto given = givenUp_.find(key(e.who));
      if (given != givenUp_.end() && given->second > now) continue;
      // From a sniper's ledge every man in sight is worth the shot: there is nowhere to go.
      if (!target && (!leftBe || !canWalk || inReach(sight, e))) target = &e;
    }
  }

  // A weapon that cannot shoot is put away for the next one.
  bool empty = sight.clip == 0 && sight.reserve == 0;
  if ((sight.melee || empty) && now > nextSwitch_ && fingers_.tap(kWeapon)) nextSwitch_ = now + 1.0;

  if (target) {
    doing_ = "fighting";
    uint64_t id = key(target->who);
    if (id != targetId_) {
      targetId_ = id;
      targetSince_ = now;
      closest_ = target->distance;
      closerSince_ = now;
      lastShotAt_ = now;
    }
    // In sight and in reach, yet no shot comes (his head just over a parapet, the reticle never
    // settles): the bot gives him up for a while. Walking up to a man out of reach is no time lost.
    if (sight.clip < lastClipSeen_ || sight.reloading || (canWalk && !inReach(sight, *target))) lastShotAt_ = now;
    lastClipSeen_ = sight.clip;
    if (now - lastShotAt_ > kNoShot) {
      givenUp_[id] = now + kPassOver;
      targetId_ = 0;
    }
    // A man the bot cannot walk a few metres nearer to in a while (up on a roof, past a
    // thicket: a dodge to the side is no progress) is left be unless he is in reach of the
    // weapon: the bot goes after the others and comes back.
    if (now - closerSince_ > kNoCloser) {
      if (target->distance > closest_ - kProgress && !inReach(sight, *target)) {
        passOver_[id] = now + kPassOver;
        targetId_ = 0;
      }
      closest_ = target->distance;
      closerSince_ = now;
    }
    // Close by the head, further off the chest, which is easier to hit.
    float reach = target->head ? 0.11f : 0.2f;
    Vec3 d = target->aim - sight.eye;
    float x = Vec3::dot(d, sight.right), y = Vec3::dot(d, sight.up), z = Vec3::dot(d, sight.forward);
    float error = degrees(std::atan2(std::sqrt(x * x + y * y), z));
    float tolerance = std::max(0.2f, degrees(std::atan2(reach, target->distance)));
    // Too far for the weapon in hand to hit a chest: close in first, with the finger off the
    // trigger, rather than empty the clips into the hillside.
    const bool outOfRange = canWalk && !inReach(sight, *target);
    turnTowards(sight, target->aim, 0.45f);
    bool wantZoom = sight.canZoom && target->distance > kZoomFrom && !outOfRange;
    if (wantZoom != sight.zoomed && now > nextZoom_ && fingers_.tap(kZoom)) nextZoom_ = now + 0.6;
    // A player takes a moment to react, and lets the reticle close up between shots.
    bool settled = sight.spread <= sight.settledSpread * 1.25f + 0.05f || target->distance < 8;
    bool onTarget = now - targetSince_ > kReaction && error < tolerance && settled && !sight.reloading && sight.clip > 0;
    // An automatic weapon fires while held; the others want a pull per shot.
    bool pull = onTarget && !outOfRange && (sight.automatic || !fireDown_);
    fingers_.hold(kFireSlot, kFire, pull);
    fireDown_ = pull;
    // Hold still to shoot.
    if (outOfRange) {
      fingers_.hold(kCrouchSlot, kCrouch, false);
      walkTo(sight, target->feet, false, dt);
    } else {
      // Down on one knee to shoot: a smaller mark, and low cover covers it.
      // (Not on a sniper's ledge, whose parapet would hide the valley.)
      fingers_.hold(kCrouchSlot, kCrouch, canWalk);
      fingers_.stick(kStick, {0, 0});
      stuckFrom_ = sight.body;
      stuckSince_ = now;
    }
    return;
  }
  targetId_ = 0;
  fingers_.hold(kCrouchSlot, kCrouch, false);

  fingers_.hold(kFireSlot, kFire, false);
  fireDown_ = false;
  if (sight.zoomed && now > nextZoom_ && fingers_.tap(kZoom)) nextZoom_ = now + 0.6;
  // A weapon within reach: its prompt's TAKE button, between fights, once the gun in hand is
  // running short, as a player stoops for rounds when he needs them.
  if (now > nextTake_ && sight.reserve < sight.clipSize && fingers_.tap(kTake)) nextTake_ = now + 1.5;
  if (!sight.reloading && sight.reserve > 0 && sight.clip < sight.clipSize / 2 && now > nextReload_ && fingers_.tap(kReload))
    nextReload_ = now + 3;
  if (sight.enemies.empty()) {
    doing_ = "looking for the last of them";
    fingers_.stick(kStick, {0, 0});
    fingers_.stopLooking();
    return;
  }
  // The nearest one the arrows point at; one seen a moment ago is looked for where he was.
  const SeenEnemy& nearest = quarry(sight, canWalk);
  Vec3 goal = nearest.feet;
  auto seen = lastSeen_.find(key(nearest.who));
  bool recent = seen != lastSeen_.end() && now - seen->second.second < 3;
  if (!canWalk) {
    doing_ = "watching";
    fingers_.stick(kStick, {0, 0});
    turnTowards(sight, nearest.feet + Vec3{0, 1.2f, 0}, 0.3f);
    return;
  }
  doing_ = "closing in";
  if (recent || nearest.distance < 20) {
    walkTo(sight, recent ? seen->second.first : goal, false, dt);
    turnTowards(sight, (recent ? seen->second.first : goal) + Vec3{0, 1.2f, 0}, 0.3f);
  } else {
    walkTo(sight, goal, true, dt);
  }
}

}  // namespace cd
