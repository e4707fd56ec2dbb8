#pragma once
// The autoplay bot: plays the game from its start-up scene through a range of levels the way a
// player does, with the player's controls only, and keeps score of how each level went.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "autoplay/eyes.h"
#include "autoplay/finder.h"
#include "autoplay/fingers.h"

namespace cd {

class Engine;

struct LevelResult {
  int level = 0;  // 1-based, as the level list shows it
  bool completed = false;
  double gameSeconds = 0;  // game time in the level, every attempt counted
  float health = 0;        // left at the end
  int shots = 0, hits = 0, kills = 0, retries = 0;
};

struct AutoplayOptions {
  int firstLevel = 1, lastLevel = 10;
  uint64_t seed = 1;
  int maxRetries = 12;            // replays before the bot gives up on a level
  double attemptSeconds = 900;    // game seconds an attempt may last
  double menuSeconds = 300;       // real seconds the bot may spend between two levels
  // The attract mode: after the last level of the range, the range again from its first, until
  // whoever runs the bot stops it.
  bool loop = false;
};

class AutoplayBot {
 public:
  AutoplayBot(Engine& engine, AutoplayOptions options);

  // Looks at the game as the last frame left it and works the controls for the next one.
  void beforeFrame();
  bool finished() const { return finished_; }
  bool allCompleted() const;
  const std::vector<LevelResult>& results() const { return results_; }
  // One line saying what the bot is doing (the window's caption).
  std::string caption() const;
  // Called once per level as it ends, completed or given up.
  std::function<void(const LevelResult&)> onLevelDone;

 private:
  // An interstitial over the game is closed with its button, as a player closes it.
  bool closeAdvertisement();
  void menus(const std::string& scene);
  void cutScene();
  void gameplay();
  void fight(const Sight& sight, double dt);
  // The man the arrows show that the bot goes after when none is in sight.
  const SeenEnemy& quarry(const Sight& sight, bool canWalk);
  // Whether a shot from here would likely hit him with the weapon in hand.
  bool inReach(const Sight& sight, const SeenEnemy& e) const;
  void walkTo(const Sight& sight, Vec3 goal, bool faceWay, double dt);
  void turnTowards(const Sight& sight, Vec3 point, float gain);
  void levelEnded(bool completed, const Sight& sight);
  void giveUp();
  LevelResult& current();

  Engine& engine_;
  AutoplayOptions options_;
  Finder finder_;
  Fingers fingers_;
  EyeMemory eyes_;
  std::vector<LevelResult> results_;
  size_t roundStart_ = 0;  // where the results of the range under way begin
  int round_ = 1;
  int level_ = 0;  // the level being played, 1-based
  bool finished_ = false;
  std::string doing_ = "starting";

  // The level under way.
  bool inFight_ = false, attemptEnded_ = false;
  double attemptStart_ = 0, lastTime_ = 0, menuSince_ = 0;
  int lastWeapon_ = -1, lastClip_ = 0;
  double lastHitMarker_ = -1;
  std::vector<Vec3> path_;
  Vec3 pathGoal_{};
  double pathAt_ = -100;
  Vec3 stuckFrom_{};
  double stuckSince_ = 0, dodgeUntil_ = 0, nextReload_ = 0, nextSwitch_ = 0, nextZoom_ = 0, nextTake_ = 0;
  float dodgeSide_ = 1;
  bool dodgeBack_ = false;
  bool fireDown_ = false, boostSeen_ = false;
  int tapCooldown_ = 0;
  std::map<uint64_t, std::pair<Vec3, double>> lastSeen_;  // where and when each enemy was last seen
  uint64_t rng_;
  uint64_t targetId_ = 0;
  uint64_t quarryId_ = 0;
  double quarrySince_ = 0;
  std::map<uint64_t, double> passOver_;  // men left be until then: not seen for a long while up close
  double targetSince_ = 0;
  float closest_ = 0;                   // nearest the bot has come to the man in its sights
  double closerSince_ = 0;
  double lastShotAt_ = 0;
  int lastClipSeen_ = 0;
  std::map<uint64_t, double> givenUp_;  // men in sight the bot got no shot at: not targets until then
};

}  // namespace cd
