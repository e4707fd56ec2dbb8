#include <cmath>

#include <nlohmann/json.hpp>

#include "enemies/enemy_scene.h"
#include "platform/anim/animator.h"
#include "platform/indicator/off_screen_indicator.h"
#include "platform/physics/colliders.h"

using namespace enemytest;

namespace {

struct Terrorists : EnemyScene {};

TEST_F(Terrorists, HitZonesDealTheirDamageAlertInTheSameCallAndDeathIsReportedOnce) {
  struct Case {
    const char* zone;
    float weapon;
    float healthAfter;
    bool dies;
  };
  const Case cases[] = {{"Head", 10, -20, true}, {"Body", 30, 70, false}, {"Body", 100, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.weapon));
    if (&c != cases) {
      TearDown();
      SetUp();
    }
    addPlayer({0, 0, -10});
    add(terrorist("T", {0, 0, 5}));
    start();
    TerroristAI& t = ai("T");
    int targetBefore = referee().totalTarget;
    ASSERT_FALSE(t.isAlerted);

    zone("T", c.zone).ApplyDamage(c.weapon, {0, 0, 1});
    EXPECT_FLOAT_EQ(t.Health, c.healthAfter);
    EXPECT_TRUE(t.isAlerted);                   // the hit itself alerted it, before any frame
    EXPECT_EQ(t.hit.rfind("Hitted_", 0), 0u);  // a reaction also on the killing hit
    EXPECT_EQ(t.isDead, c.dies);
    EXPECT_EQ(referee().totalTarget, targetBefore - (c.dies ? 1 : 0));
    EXPECT_EQ(TerroristAI::Mykills, c.dies ? 1 : 0);
    EXPECT_EQ(GameplayController::deadCounter, c.dies ? -1 : 0);

    // Hits on the dead change nothing: no health, no reaction, no second kill.
    std::string reaction = t.hit;
    zone("T", "Body").ApplyDamage(5, {0, 0, 1});
    if (c.dies) {
      EXPECT_FLOAT_EQ(t.Health, c.healthAfter);
      EXPECT_EQ(t.hit, reaction);
      EXPECT_EQ(referee().totalTarget, targetBefore - 1);
      EXPECT_EQ(TerroristAI::Mykills, 1);
      step();
      EXPECT_EQ(at("/T").getComponent<cd::Animator>()->currentStateName(), "Dead");
      seconds(2.1);
      EXPECT_EQ(engine->findByPath("/T"), nullptr);  // removed 2 s after the death
    }
  }
}

TEST_F(Terrorists, AnEdgeArrowPointsAtEachLivingTerroristWhenTheLevelHasArrows) {
  addPlayer({0, 0, -10});
  add({{"name", "Arrows"}, {"components", {{{"type", "OffScreenIndicator"}}}}});
  add(terrorist("A", {-3, 0, 5}));
  add(terrorist("B", {3, 0, 5}));
  start();
  auto& arrows = *at("/Arrows").getComponent<cd::OffScreenIndicator>();
  EXPECT_EQ(arrows.targetCount(), 2);
  zone("A", "Head").ApplyDamage(1, {});
  EXPECT_FALSE(arrows.isRegistered(at("/A")));
  EXPECT_TRUE(arrows.isRegistered(at("/B")));
}

TEST_F(Terrorists, ABulletOrBlastNearbyAlertsAndTwoDeathsInOneFrameCountTwiceButRewardOnce) {
  addPlayer({0, 0, -10});
  add(terrorist("A", {-3, 0, 5}));
  add(terrorist("B", {3, 0, 5}));
  start();
  zone("A", "Body").setAlerted();
  EXPECT_TRUE(ai("A").isAlerted);
  EXPECT_FALSE(ai("B").isAlerted);
  EXPECT_EQ(soundsOf("EnemyAlert"), 1);
  ai("A").setAlert();
  EXPECT_EQ(soundsOf("EnemyAlert"), 1);  // one alert line, however often it hears something

  zone("A", "Head").ApplyDamage(1, {});
  zone("B", "Head").ApplyDamage(1, {});
  EXPECT_EQ(TerroristAI::Mykills, 2);
  EXPECT_EQ(GameplayController::deadCounter, -2);
  EXPECT_TRUE(TerroristAI::giveReward);
}

// A gunman alerted on his only waypoint holds there and shoots at a player 12 m away.
struct Gunfight : EnemyScene {
  void setUpFight(bool cover) {
    addPlayer({0, 0, -6});
    add(waypoints("Post", {{0, 0, 6}}));
    if (cover) add(box("Wall", {0, 1, 0}, {6, 3, 0.5f}, false));
    add(terrorist("T", {0, 0, 6}, {{"wayPoints", "/Post"}, {"canAlertOther", true}}));
    start();
  }
};

TEST_F(Gunfight, TheGunmanHitsThePlayerOnceEveryFireRateWithTheMuzzleFlashingForTheShotsFrame) {
  setUpFight(false);
  seconds(0.5);  // turn to face the player
  ASSERT_TRUE(ai("T").CanFire);
  float before = player().hitPoints;
  int flashes = 0, frames = int(1.5 / kFrame);
  for (int i = 0; i < frames; ++i) {
    float hp = player().hitPoints;
    step();
    bool shot = player().hitPoints < hp;
    EXPECT_EQ(at("/T/Model/Body/Torso/Rifle/Muzzle").activeSelf(), shot) << "frame " << i;
    flashes += shot;
  }
  // 1.5 s at one shot in 0.3 s (the counter restarts on each shot, so 0.3 s is 15 frames + 1).
  EXPECT_GE(flashes, 4);
  EXPECT_LE(flashes, 5);
  EXPECT_FLOAT_EQ(before - player().hitPoints, 3.5f * float(flashes));
  EXPECT_GE(soundsOf("EnemyShot"), flashes);
}

// The gunman keeps his rifle on the player: he turns to face him, turns again when the player
// steps off to his side, and back again when something else has turned him away.
TEST_F(Gunfight, TheGunmanTurnsToFaceThePlayerWhereverHeStands) {
  setUpFight(false);
  auto facingPlayer = [&] {
    cd::Vec3 ahead = at("/T/Model").transform.forward(), to = at("/Player").transform.position() - at("/T").transform.position();
    ahead.y = to.y = 0;
    return cd::Vec3::dot(ahead.normalized(), to.normalized());
  };
  seconds(1.5);
  ASSERT_TRUE(ai("T").CanFire);
  EXPECT_GT(facingPlayer(), 0.999f);
  at("/Player").transform.setPosition({7, 1, 6});
  seconds(1.5);
  EXPECT_TRUE(ai("T").CanFire);
  EXPECT_GT(facingPlayer(), 0.999f) << "after the player stepped aside";
  at("/T/Model").transform.setRotation(cd::Quat::euler(0, 180, 0));
  seconds(1.5);
  EXPECT_GT(facingPlayer(), 0.999f) << "after being turned away";
}

TEST_F(Gunfight, CoverBlocksTheShotAndHoldsTheFireRateCounter) {
  setUpFight(true);
  seconds(2);
  EXPECT_TRUE(ai("T").CanFire);
  EXPECT_FLOAT_EQ(player().hitPoints, 100);
  EXPECT_FLOAT_EQ(ai("T")._fireRateCounter, 0);
  EXPECT_EQ(ai("T").OnHit.object, &at("/Wall"));
}

// His sight reaches 100 m: a player within it is shot, one beyond it is not, however far.
TEST_F(EnemyScene, AGunmanShootsAsFarAsHisSightReachesAndNoFarther) {
  for (float distance : {95.0f, 103.0f, 150.0f}) {
    SCOPED_TRACE(distance);
    TearDown();
    SetUp();
    addPlayer({0, 0, 6 - distance});  // floating out over the plain
    add(waypoints("Post", {{0, 0, 6}}));
    add(terrorist("T", {0, 0, 6}, {{"wayPoints", "/Post"}, {"canAlertOther", true}}));
    start();
    seconds(2);
    ASSERT_TRUE(ai("T").CanFire);
    EXPECT_EQ(player().hitPoints < 100, distance < 100);
  }
}

TEST_F(Gunfight, TheLevelsEndStopsEverySurvivorWhereHeStands) {
  setUpFight(false);
  seconds(0.5);
  referee().gameState = GameState::Completed;
  step();  // the fire step comes first, so this frame may still shoot
  float hp = player().hitPoints;
  seconds(2);
  EXPECT_FLOAT_EQ(player().hitPoints, hp);
  EXPECT_FALSE(ai("T").CanFire);
  cd::Vec3 here = at("/T").transform.position(), goal = ai("T").agent->destination();
  EXPECT_LT(std::hypot(here.x - goal.x, here.z - goal.z), 0.5f);
}

TEST_F(Gunfight, NothingFiresWaitsOrRelocatesAtTimeScaleZero) {
  setUpFight(false);
  seconds(0.5);
  float hp = player().hitPoints, shootTimer = ai("T").shootTimer, counter = ai("T")._fireRateCounter;
  engine->setTimeScale(0);
  seconds(5);
  EXPECT_FLOAT_EQ(player().hitPoints, hp);
  EXPECT_FLOAT_EQ(ai("T").shootTimer, shootTimer);
  EXPECT_FLOAT_EQ(ai("T")._fireRateCounter, counter);
  EXPECT_EQ(ai("T").indexOfPosition, 0);
  engine->setTimeScale(1);
  seconds(1);
  EXPECT_LT(player().hitPoints, hp);
}

TEST_F(Gunfight, AGunmanKilledWhileShootingFiresNoMore) {
  setUpFight(false);
  seconds(0.5);
  zone("T", "Head").ApplyDamage(1, {});
  float hp = player().hitPoints;
  seconds(1.5);
  EXPECT_FLOAT_EQ(player().hitPoints, hp);
}

// Patrols: waypoints 10 m apart, short pauses, brisk walking.
struct Patrol : EnemyScene {
  std::vector<int> visits(bool random, int count, double forSeconds) {
    addPlayer({0, 0, -25});
    std::initializer_list<cd::Vec3> all = {{-10, 0, 10}, {10, 0, 10}, {10, 0, -5}, {-10, 0, -5}};
    std::vector<cd::Vec3> used(all.begin(), all.begin() + count);
    Json w = {{"name", "Route"}, {"children", Json::array()}};
    for (size_t i = 0; i < used.size(); ++i)
      w["children"].push_back({{"name", "W" + std::to_string(i)}, {"position", {used[i].x, 0, used[i].z}}});
    add(w);
    add(terrorist("T", {-10, 0, 10}, {{"wayPoints", "/Route"}, {"_StartBehave", "WALKER"}, {"isRandom", random},
                                      {"StayTime", 0.5}, {"walkSpeed", 6}}));
    start();
    std::vector<int> seen;
    for (int i = 0; i < int(forSeconds / kFrame); ++i) {
      step();
      if (seen.empty() || seen.back() != ai("T").indexOfPosition) seen.push_back(ai("T").indexOfPosition);
    }
    return seen;
  }
};

TEST_F(Patrol, ASequentialWalkerVisitsEachWaypointInTurnAndWrapsAround) {
  std::vector<int> seen = visits(false, 3, 25);
  ASSERT_GE(seen.size(), 5u);
  std::vector<int> expected = {0, 1, 2, 0, 1};
  EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + 5), expected);
  EXPECT_LT(cd::Vec3::distance(at("/T").transform.position(), ai("T")._totalWaypoints[size_t(seen.back())]), 8.0f);
}

TEST_F(Patrol, ARandomWalkerPicksAmongAllItsWaypointsAndOneWaypointKeepsAWalkerHome) {
  std::vector<int> seen = visits(true, 4, 40);
  EXPECT_GE(seen.size(), 3u);
  for (int i : seen) EXPECT_TRUE(i >= 0 && i < 4);
  TearDown();
  SetUp();
  seen = visits(false, 1, 5);
  EXPECT_EQ(seen, std::vector<int>{0});
  EXPECT_LT(cd::Vec3::distance(at("/T").transform.position(), {-10, 0, 10}), 1.0f);
}

TEST_F(Patrol, AWalkerWithoutWaypointsStandsIdle) {
  addPlayer({0, 0, -25});
  add(terrorist("T", {0, 0, 0}, {{"_StartBehave", "WALKER"}, {"StayTime", 0.2}}));
  start();
  seconds(3);
  EXPECT_EQ(ai("T").indexOfPosition, 0);
  EXPECT_FLOAT_EQ(ai("T").StateID, 0);
  EXPECT_LT(cd::Vec3::distance(at("/T").transform.position(), {0, 0, 0}), 0.3f);
}

TEST_F(Terrorists, AFollowerRunsRoundAnObstacleInsteadOfShootingThroughIt) {
  // A 76 m wall between them: 5 m apart in a straight line, some 75 m along the path.
  objects[0] = box("Ground", {0, -0.5f, 0}, {100, 1, 100});
  add(box("Wall", {0, 1.5f, 0}, {76, 3, 1}));
  addPlayer({0, 0, -2.5f});
  add(terrorist("T", {0, 0, 2.5f}, {{"_AlertBehave", "FOLLOWER"}, {"canAlertOther", true}, {"ShootingDistance", 8}}));
  start();
  seconds(0.5);
  ASSERT_GE(ai("T").agent->remainingDistance(), 50.0f);
  bool everFired = false;
  cd::Vec3 from = at("/T").transform.position();
  for (int i = 0; i < int(2 / kFrame); ++i) {
    step();
    everFired |= ai("T").CanFire;
  }
  EXPECT_FALSE(everFired);
  EXPECT_FLOAT_EQ(player().hitPoints, 100);
  EXPECT_GT(ai("T").StateID, 1.5f);  // running
  EXPECT_GT(cd::Vec3::distance(from, at("/T").transform.position()), 2.0f);
}

TEST_F(Terrorists, AFollowerInTheOpenClosesInThenHoldsAndShoots) {
  addPlayer({0, 0, -20});
  add(terrorist("T", {0, 0, 20}, {{"_AlertBehave", "FOLLOWER"}, {"canAlertOther", true}}));
  start();
  seconds(15);
  EXPECT_LT(cd::Vec3::distance(at("/T").transform.position(), at("/Player").transform.position()), 8.0f);
  EXPECT_LT(player().hitPoints, 100);
}

// A follower who catches up with a player backing away from him stands to shoot once he is in
// range, and runs again only when the player has got clearly out of it: he neither stutters
// between running and standing every frame at the edge of his range, never firing, nor lets the
// player lead him about without a shot.
TEST_F(Terrorists, AFollowerWhoCatchesARetreatingPlayerStandsAndShoots) {
  objects[0] = box("Ground", {0, -0.5f, 0}, {60, 1, 120});
  addPlayer({0, 0, -10});
  add(terrorist("T", {0, 0, 20}, {{"_AlertBehave", "FOLLOWER"}, {"canAlertOther", true}, {"ShootingDistance", 10}}));
  start();
  int changes = 0, shotFrames = 0, frames = 0;
  bool holding = false, reached = false;
  for (int i = 0; i < int(16 / kFrame); ++i) {
    // Backing away at a walk, 1.6 m/s.
    cd::Vec3 p = at("/Player").transform.position();
    if (p.z > -50) at("/Player").transform.setPosition({p.x, p.y, p.z - 1.6f * float(kFrame)});
    step();
    player().hitPoints = 100;
    float d = cd::Vec3::distance(at("/T").transform.position(), at("/Player").transform.position());
    reached |= d < 10;
    if (!reached) continue;
    ++frames;
    shotFrames += ai("T").CanFire;
    changes += ai("T").CanFire != holding;
    holding = ai("T").CanFire;
  }
  ASSERT_TRUE(reached) << "he caught up";
  EXPECT_GT(shotFrames, frames / 3) << "he stands to shoot a good part of the time";
  EXPECT_LT(changes, frames / 20) << "he changes between running and standing now and then, not every few frames";
}

TEST_F(Terrorists, ATerroristShotDeadOnTheRunFallsWhereHeWasHit) {
  addPlayer({0, 0, -20});
  add(terrorist("T", {0, 0, 20}, {{"_AlertBehave", "FOLLOWER"}, {"canAlertOther", true}}));
  start();
  seconds(3);
  ASSERT_GT(ai("T").StateID, 1.5f);  // running at the player
  zone("T", "Head").ApplyDamage(1, {});
  seconds(0.3);
  cd::Vec3 fell = at("/T").transform.position();
  seconds(1.5);
  EXPECT_LT(cd::Vec3::distance(fell, at("/T").transform.position()), 0.3f);
}

TEST_F(Terrorists, APlayerFarOffTheNavmeshLeavesTheFollowersDestinationAsItWas) {
  addPlayer({0, 0, 200});  // far beyond the yard's ground
  add(terrorist("T", {0, 0, 0}, {{"_AlertBehave", "FOLLOWER"}}));
  add({{"name", "Stray"}, {"tag", "Body"}, {"components", {{{"type", "SphereCollider"}}, {{"type", "Damage"}}}}});
  start();
  cd::Vec3 before = ai("T").agent->destination();
  ai("T").setAlert();  // picks a point near the player, and finds no ground there
  EXPECT_EQ(ai("T").PlayerTarget.get(), &at("/Player"));
  EXPECT_EQ(ai("T").agent->destination(), before);
  EXPECT_EQ(ai("T").tempPose, cd::Vec3{});
  // A hit zone with no terrorist above it takes hits and hears bullets without effect.
  at("/Stray").getComponent<Damage>()->ApplyDamage(50, {});
  at("/Stray").getComponent<Damage>()->setAlerted();
}

TEST_F(Terrorists, TheDetectorAlertsItsTerroristOnceAndOnlyForThePlayer) {
  addPlayer({0, 0, -30});
  add({{"name", "Crate"}, {"position", {0, 1, -30}},
       {"components", {{{"type", "BoxCollider"}}, {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}}});
  add(terrorist("T", {0, 0, 0}));
  start();
  at("/Crate").transform.setPosition({0, 1, -5});
  seconds(0.2);
  EXPECT_FALSE(ai("T").isAlerted);  // a crate in the zone is no player

  for (int pass = 0; pass < 2; ++pass) {
    at("/Player").transform.setPosition({0, 1, -5});
    seconds(0.2);
    at("/Player").transform.setPosition({0, 1, -30});
    seconds(0.2);
  }
  EXPECT_TRUE(ai("T").isAlerted);
  EXPECT_EQ(soundsOf("EnemyAlert"), 1);
}

// A zone has nothing left to watch once its terrorist is awake: it goes off then, or at once for
// one awake from the start, and only its own terrorist's waking switches it off.
TEST_F(Terrorists, AnAwakeTerroristsDetectorsGoOffAndTheOthersKeepWatching) {
  addPlayer({0, 0, -30});
  add(terrorist("Ring", {-20, 0, 0}));
  add(terrorist("Watched", {20, 0, 0}));
  add({{"name", "Approach"}, {"position", {0, 1, -15}},
       {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 4, 3}}},
                       {{"type", "PlayerDetector"}, {"_parent", "/Watched:TerroristAI"}}}}});
  add(terrorist("Awake", {0, 0, 40}, {{"canAlertOther", true}}));
  start();
  auto watching = [&](const char* path) { return at(path).getComponent<cd::Collider>()->enabled(); };
  EXPECT_TRUE(watching("/Ring/Detector"));
  EXPECT_TRUE(watching("/Watched/Detector"));
  EXPECT_TRUE(watching("/Approach"));
  EXPECT_FALSE(watching("/Awake/Detector"));

  at("/Player").transform.setPosition({0, 1, -15});  // into the approach
  seconds(0.2);
  EXPECT_TRUE(ai("Watched").isAlerted);
  EXPECT_FALSE(watching("/Approach"));
  EXPECT_FALSE(watching("/Watched/Detector"));
  EXPECT_TRUE(watching("/Ring/Detector"));
  EXPECT_FALSE(ai("Ring").isAlerted);

  zone("Ring", "Body").ApplyDamage(10, {0, 0, 1});  // woken by a hit
  EXPECT_FALSE(watching("/Ring/Detector"));
}

}  // namespace
