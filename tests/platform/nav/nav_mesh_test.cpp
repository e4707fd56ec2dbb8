#include "platform/nav/nav_mesh.h"

#include <DetourCrowd.h>
#include <DetourPathQueue.h>
#include <unistd.h>

#include <bit>

#include <filesystem>
#include <fstream>

#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/scene_fixture.h"
#include "platform/services/log.h"

using namespace cd;

namespace {

// A 30 x 30 m yard with a 10 m wall across the middle, and a patch of mud (area 1) off to the
// north, reached by no path.
std::string yard(float wallX = 0) {
  return R"({"objects":[
    {"name":"Ground","components":[{"type":"BoxCollider","size":[30,1,30],"center":[0,-0.5,0],"navigationStatic":true}]},
    {"name":"Wall","position":[)" + std::to_string(wallX) + R"(,1,0],"components":[{"type":"BoxCollider","size":[10,2,1],"navigationStatic":true}]},
    {"name":"Mud","position":[0,0,40],"components":[{"type":"BoxCollider","size":[6,1,6],"center":[0,-0.5,0],
      "navigationStatic":true,"navigationArea":1}]},
    {"name":"Crate","position":[8,0.5,8],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]},
    {"name":"Guard","position":[0,0,-6],"components":[{"type":"NavMeshAgent"}]}]})";
}

// The navmesh floats a little above the ground it was baked from; compare across only.
float flatDistance(Vec3 a, Vec3 b) { return Vec3::distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

struct Navigation : cd::testing::SceneFixture {
  std::filesystem::path cacheDir;
  std::vector<std::string> warnings;
  Log::Sink previous;

  void SetUp() override {
    cacheDir = std::filesystem::path(::testing::TempDir()) /
               ("navcache-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(cacheDir);
    NavMeshCache::clearMemory();
    previous = Log::setRecorder([this](const LogLine& l) {
      if (l.level >= LogLevel::Warning) warnings.push_back(l.text);
    });
    SceneFixture::SetUp();
    nav().cache().setDirectory(cacheDir);
  }
  void TearDown() override {
    SceneFixture::TearDown();
    Log::setRecorder(previous);
    std::filesystem::remove_all(cacheDir);
  }
  NavMesh& nav() { return *engine->system<NavMesh>(); }
  // A fresh engine, as a later run of the game would have.
  void restart() {
    engine.reset();
    engine = std::make_unique<Engine>(options());
    nav().cache().setDirectory(cacheDir);
  }
};

TEST_F(Navigation, AgentWalksRoundTheWallWhileItsRemainingDistanceShrinks) {
  load(yard());
  auto& guard = component<NavMeshAgent>("/Guard");
  ASSERT_TRUE(guard.setDestination({0, 0, 6}));
  EXPECT_NEAR(guard.destination().x, 0, 1e-3);
  EXPECT_NEAR(guard.destination().z, 6, 1e-3);
  run(0.2);
  ASSERT_TRUE(guard.hasPath());
  EXPECT_FALSE(guard.pathPending());
  float remaining = guard.remainingDistance();
  EXPECT_GT(remaining, 13.0f);  // further than the 12 m straight through the wall
  bool sawSpeed = false;
  for (int second = 0; second < 10 && guard.remainingDistance() > 0.05f; ++second) {
    for (int i = 0; i < 50; ++i) {
      run(0.02);
      Vec3 p = object("/Guard").transform.position();
      ASSERT_FALSE(std::abs(p.x) < 5 && std::abs(p.z) < 0.5f) << "walked through the wall at " << p.x << "," << p.z;
      sawSpeed = sawSpeed || guard.velocity().length() > 3.0f;
    }
    float now = guard.remainingDistance();
    EXPECT_LT(now, remaining) << "after " << second + 1 << " s";
    remaining = now;
  }
  EXPECT_TRUE(sawSpeed);
  EXPECT_LT(Vec3::distance(object("/Guard").transform.position(), {0, 0, 6}), 0.3f);
  EXPECT_EQ(nav().bakeCount(), 1);
}

TEST_F(Navigation, StoppingResumingWarpingAndStoppingDistance) {
  load(yard());
  auto& guard = component<NavMeshAgent>("/Guard");
  Object& body = object("/Guard");
  guard.setDestination({10, 0, -6});
  run(1.0);
  guard.stop();
  run(1.0);  // it brakes, then stands
  Vec3 held = body.transform.position();
  run(1.0);
  EXPECT_LT(Vec3::distance(body.transform.position(), held), 1e-3f);
  EXPECT_LT(guard.velocity().length(), 1e-3f);
  guard.resume();
  guard.stoppingDistance = 2.0f;
  run(5.0);
  float left = flatDistance(body.transform.position(), {10, 0, -6});
  EXPECT_GT(left, 1.6f);
  EXPECT_LT(left, 2.4f);
  EXPECT_TRUE(guard.warp({-10, 3, 10}));  // dropped onto the ground below
  EXPECT_NEAR(body.transform.position().y, 0.0f, 0.3f);
  EXPECT_FALSE(guard.hasPath());
  body.transform.setPosition({-10, 0, -10});  // moved by hand: the agent goes along
  run(0.1);
  EXPECT_LT(flatDistance(body.transform.position(), {-10, 0, -10}), 0.05f);
}

// A guard at his post leaves his object unwritten step after step, so that physics has nothing
// to follow; walking, or moved by hand, he is followed again.
TEST_F(Navigation, AStandingAgentLeavesItsObjectUnwrittenUntilItMovesOrIsMoved) {
  load(yard());
  auto& guard = component<NavMeshAgent>("/Guard");
  Transform& body = object("/Guard").transform;
  run(0.5);
  uint64_t standing = body.version();
  run(0.5);
  EXPECT_EQ(body.version(), standing);
  guard.setDestination({5, 0, -6});
  run(0.5);
  EXPECT_GT(body.version(), standing);
  run(3.0);  // there, and standing again
  Vec3 there = body.position();
  guard.resetPath();
  run(0.1);
  uint64_t arrived = body.version();
  run(0.5);
  EXPECT_EQ(body.version(), arrived);
  EXPECT_LT(flatDistance(there, {5, 0, -6}), 0.3f);
  body.setPosition({-5, 0, -8});
  run(0.5);
  EXPECT_LT(flatDistance(body.position(), {-5, 0, -8}), 0.05f);
}

TEST_F(Navigation, AnAgentOffTheNavmeshWaitsUntilWarpedOntoIt) {
  load(yard());
  object("/Guard").transform.setPosition({100, 0, 100});
  run(0.1);
  auto& guard = component<NavMeshAgent>("/Guard");
  EXPECT_FALSE(guard.onNavMesh());
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("/Guard"), std::string::npos) << warnings[0];
  EXPECT_FALSE(guard.setDestination({100, 0, 90}));  // no navmesh out there either
  EXPECT_TRUE(guard.warp({5, 0, 5}));
  EXPECT_TRUE(guard.setDestination({5, 0, 8}));
  run(2.0);
  EXPECT_LT(flatDistance(object("/Guard").transform.position(), {5, 0, 8}), 0.3f);
}

TEST_F(Navigation, SamplePositionFindsTheNearestPointWithinRadiusAndArea) {
  load(yard());
  struct Case {
    const char* what;
    Vec3 point;
    float radius;
    uint32_t mask;
    bool found;
    float distance;
    int area;
  };
  const Case cases[] = {
      {"above the ground", {3, 0.5f, 3}, 1, kAllAreas, true, 0.5f, 0},
      {"off the edge, within reach", {20, 0, -5}, 7, kAllAreas, true, 5.8f, 0},
      {"off the edge, out of reach", {20, 0, -5}, 5, kAllAreas, false, 0, 0},
      {"mud, when mud is allowed", {0, 0.5f, 40}, 1, 1u << 1, true, 0.5f, 1},
      {"mud, when only ground is allowed", {0, 0.5f, 40}, 1, 1u << 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    auto hit = nav().samplePosition(c.point, c.radius, c.mask);
    ASSERT_EQ(hit.has_value(), c.found) << c.what;
    if (!hit) continue;
    EXPECT_NEAR(hit->distance, c.distance, 0.25f) << c.what;
    EXPECT_EQ(hit->area, c.area) << c.what;
  }
}

TEST_F(Navigation, AnUnchangedLevelLoadsItsNavmeshFromTheCache) {
  load(yard());
  ASSERT_TRUE(nav().ensureBaked());
  EXPECT_EQ(nav().source(), NavMeshSource::Baked);
  uint64_t hash = nav().geometryHash();
  ASSERT_TRUE(std::filesystem::exists(nav().cache().fileFor(hash)));

  restart();
  load(yard());
  ASSERT_TRUE(nav().ensureBaked());
  EXPECT_EQ(nav().source(), NavMeshSource::MemoryCache);
  EXPECT_EQ(nav().bakeCount(), 0);

  NavMeshCache::clearMemory();
  restart();
  load(yard());
  ASSERT_TRUE(nav().ensureBaked());
  EXPECT_EQ(nav().source(), NavMeshSource::DiskCache);
  EXPECT_EQ(nav().bakeCount(), 0);
  EXPECT_TRUE(nav().samplePosition({3, 0, 3}, 1));

  // A moved wall is another level.
  restart();
  load(yard(4));
  ASSERT_TRUE(nav().ensureBaked());
  EXPECT_NE(nav().geometryHash(), hash);
  EXPECT_EQ(nav().source(), NavMeshSource::Baked);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(Navigation, ADamagedCacheFileIsIgnoredAndTheLevelBakesAgain) {
  load(yard());
  ASSERT_TRUE(nav().ensureBaked());
  auto file = nav().cache().fileFor(nav().geometryHash());
  for (const char* damage : {"truncated", "flipped"}) {
    auto size = std::filesystem::file_size(file);
    if (std::string(damage) == "truncated") {
      std::filesystem::resize_file(file, size / 2);
    } else {
      std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
      f.seekg(std::streamoff(size - 10));
      char c = char(f.get());
      f.seekp(std::streamoff(size - 10));
      f.put(char(~c));
    }
    NavMeshCache::clearMemory();
    warnings.clear();
    restart();
    load(yard());
    ASSERT_TRUE(nav().ensureBaked()) << damage;
    EXPECT_EQ(nav().source(), NavMeshSource::Baked) << damage;
    ASSERT_EQ(warnings.size(), 1u) << damage;
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << damage;
  }
}

// What the crowd keeps of every agent and its next update reads, bit for bit: where it is and how
// fast it goes, its path and corners, its target and its clocks.
std::vector<uint32_t> crowdState(dtCrowd& crowd) {
  std::vector<uint32_t> bits;
  auto put = [&bits](const float* v, int n) {
    for (int i = 0; i < n; ++i) bits.push_back(std::bit_cast<uint32_t>(v[i]));
  };
  for (int i = 0; i < crowd.getAgentCount(); ++i) {
    const dtCrowdAgent* a = crowd.getAgent(i);
    if (!a->active) continue;
    for (const float* v : {a->npos, a->vel, a->dvel, a->nvel, a->targetPos, a->corridor.getPos(), a->corridor.getTarget()})
      put(v, 3);
    put(&a->desiredSpeed, 1);
    put(&a->topologyOptTime, 1);
    put(&a->targetReplanTime, 1);
    put(a->cornerVerts, 3 * a->ncorners);
    bits.insert(bits.end(), {a->state, a->targetState, uint32_t(a->ncorners), uint32_t(a->corridor.getPathCount())});
    bits.insert(bits.end(), a->corridor.getPath(), a->corridor.getPath() + a->corridor.getPathCount());
  }
  return bits;
}

// Guards standing about, two of them side by side with a gunman holding the spot he was sent to,
// a sentry holding his alone, and a block of guards packed too close for the crowd's neighbour
// search to take them all in. A runner shoulders in between the posts, another is warped onto the
// lone guard who has stood alone since the start, and the others are given somewhere to go,
// warped, made bigger, moved by hand, set walking: the crowd that lets the still ones sit out its
// update keeps every agent to the same bits as the crowd that updates them all, clocks and paths
// included.
TEST_F(Navigation, AgentsAtRestSittingOutTheCrowdMoveExactlyAsWhenUpdated) {
  // With the packed block the crowd is more than its neighbour searches take; without it, few
  // enough that the still ones are taken out of the crowd while it updates the others.
  for (int packed : {36, 0}) {
  SCOPED_TRACE(packed);
  std::string scene = R"({"objects":[
    {"name":"Ground","components":[{"type":"BoxCollider","size":[40,1,40],"center":[0,-0.5,0],"navigationStatic":true}]},
    {"name":"PostA","position":[-4,0,-8],"components":[{"type":"NavMeshAgent"}]},
    {"name":"PostB","position":[-3.3,0,-7.6],"components":[{"type":"NavMeshAgent","speed":0}]},
    {"name":"Gunman","position":[-5,0,-6.8],"components":[{"type":"NavMeshAgent","speed":0}]},
    {"name":"Sentry","position":[10,0,-12],"components":[{"type":"NavMeshAgent","speed":0}]},
    {"name":"Lone","position":[9,0,6],"components":[{"type":"NavMeshAgent"}]},
    {"name":"Runner","position":[-14,0,-7.9],"components":[{"type":"NavMeshAgent","speed":5}]},
    {"name":"Charger","position":[9,0,-4],"components":[{"type":"NavMeshAgent","speed":5}]},
    {"name":"Big","position":[9,0,19],"components":[{"type":"NavMeshAgent","speed":5,"radius":0.9}]})";
  for (int i = 0; i < packed; ++i)
    scene += R"(,{"name":"Packed)" + std::to_string(i) + R"(","position":[)" + std::to_string(-18 + 1.1f * float(i % 6)) + ",0," +
             std::to_string(13 + 1.1f * float(i / 6)) + R"(],"components":[{"type":"NavMeshAgent","speed":0}]})";
  scene += "]}";
  const char* names[] = {"/PostA", "/PostB", "/Gunman", "/Sentry", "/Lone", "/Runner"};
  struct Run {
    std::vector<Vec3> track;
    std::vector<std::vector<uint32_t>> states;
    int mostSatOut = 0;
  };
  auto play = [&](bool sitOut) {
    Run r;
    restart();
    load(scene);
    nav().restingAgentsSitOut = sitOut;
    for (int step = 0; step < 450; ++step) {
      if (step == 1) {
        // Sent where they stand, with no speed to get anywhere: they hold their spots.
        component<NavMeshAgent>("/Gunman").setDestination(object("/Gunman").transform.position());
        component<NavMeshAgent>("/Sentry").setDestination(object("/Sentry").transform.position() + Vec3{0.2f, 0, 0});
      }
      if (step == 50) component<NavMeshAgent>("/Runner").setDestination({-3.6f, 0, -7.8f});  // between the posts
      if (step == 60) component<NavMeshAgent>("/Big").setDestination({9, 0, -1});          // at the lone one, who
                                                                                     // is in his range first
      if (step == 150) component<NavMeshAgent>("/Charger").warp({9.3f, 0, 6});           // onto the lone guard
      if (step == 200) component<NavMeshAgent>("/Runner").warp({-3.8f, 0, -8});               // right into one
      if (step == 250) component<NavMeshAgent>("/Lone").setDestination({9, 0, 12});       // stirred by a target
      if (step == 300) component<NavMeshAgent>("/Sentry").speed = 2;                      // and by speed
      if (step == 320) component<NavMeshAgent>("/PostA").warp({-4, 0, 4});                // and by a warp
      if (step == 360) component<NavMeshAgent>("/PostB").radius = 0.9f;                   // and by its size
      if (step == 400) object("/Lone").transform.setPosition({0, 0, 12});                 // moved by hand
      run(0.02);
      r.mostSatOut = std::max(r.mostSatOut, nav().agentsSatOutLastStep());
      for (const char* n : names) r.track.push_back(object(n).transform.position());
      r.states.push_back(crowdState(*nav().crowd()));
    }
    return r;
  };
  Run updated = play(false);
  Run satOut = play(true);
  EXPECT_EQ(updated.mostSatOut, 0);
  // The posts, the gunman, the sentry, the lone guard and the one to be warped, before the runner
  // sets off; the packed block never, though it stands still.
  EXPECT_GE(satOut.mostSatOut, 7);
  EXPECT_LE(satOut.mostSatOut, 8);
  ASSERT_EQ(satOut.states.size(), updated.states.size());
  for (size_t i = 0; i < updated.states.size(); ++i)
    ASSERT_EQ(satOut.states[i], updated.states[i]) << "at step " << i;
  // The runner really did push the posts aside, which sitting out through it would have missed,
  // and the sentry walked his last 20 cm once he could.
  auto at = [&](int step, int who) { return updated.track[size_t(6 * step + who)]; };
  EXPECT_GT(flatDistance(at(49, 0), at(249, 0)), 0.01f);
  EXPECT_GT(flatDistance(at(299, 3), at(449, 3)), 0.1f);
  }
}

// A field of pillars to lose a path in, two guards at their posts, and a runner sent onto a rock
// no path leads to and called back at once: the crowd's search for his way goes on through the
// whole field in its path queue for several updates after he stands still, while everyone rests.
// Another is then sent across the field and must wait behind that search. The crowd is left
// un-updated only while nobody moves and no search is left, and every agent keeps to the same bits
// as in a crowd updated every step. Then the runner is sent to the rock again and again while the
// other walks: the searches watched are let go as the queue lets them go.
TEST_F(Navigation, ACrowdAtRestIsNotUpdatedUnlessASearchIsLeftInItsQueue) {
  std::string scene = R"({"objects":[
    {"name":"Ground","components":[{"type":"BoxCollider","size":[40,1,40],"center":[0,-0.5,0],"navigationStatic":true}]},
    {"name":"Rock","position":[30,0,0],"components":[{"type":"BoxCollider","size":[6,6,6],"center":[0,3,0],"navigationStatic":true}]},
    {"name":"PostA","position":[12,0,-18],"components":[{"type":"NavMeshAgent"}]},
    {"name":"PostB","position":[-12,0,18],"components":[{"type":"NavMeshAgent","speed":0}]},
    {"name":"Runner","position":[-19,0,-19],"components":[{"type":"NavMeshAgent"}]},
    {"name":"Second","position":[19,0,-12],"components":[{"type":"NavMeshAgent"}]})";
  for (int i = 0; i < 9 * 9; ++i)
    scene += R"(,{"name":"Pillar)" + std::to_string(i) + R"(","position":[)" + std::to_string(-16 + 4 * (i % 9) + (i / 9 % 2)) +
             ",1," + std::to_string(-16 + 4 * (i / 9)) +
             R"(],"components":[{"type":"BoxCollider","size":[1.6,2,1.6],"navigationStatic":true}]})";
  scene += "]}";
  struct Run {
    std::vector<std::vector<uint32_t>> states;
    std::vector<bool> updated, searchQueued;
    unsigned search = 0;
    int mostWatched = 0;
  };
  auto play = [&](bool sitOut) {
    Run r;
    restart();
    load(scene);
    nav().restingAgentsSitOut = sitOut;
    for (int step = 0; step < 120; ++step) {
      if (step == 20) component<NavMeshAgent>("/Runner").setDestination({30, 6, 0});
      if (step == 21) component<NavMeshAgent>("/Runner").stop();
      if (step == 40) component<NavMeshAgent>("/Second").setDestination({-19, 0, 12});
      if (step == 60) component<NavMeshAgent>("/Runner").resume();
      if (step >= 60 && step < 100 && step % 2 == 0)
        component<NavMeshAgent>("/Runner").setDestination({30, 6, step % 4 ? 1.0f : -1.0f});
      run(0.02);
      r.mostWatched = std::max(r.mostWatched, nav().pathSearchesWatched());
      r.updated.push_back(nav().crowdUpdatedLastStep());
      r.states.push_back(crowdState(*nav().crowd()));
      // The runner's search, as long as the crowd's path queue holds it.
      dtCrowd& crowd = *nav().crowd();
      for (int i = 0; step == 20 && i < crowd.getAgentCount(); ++i)
        if (crowd.getAgent(i)->active && crowd.getAgent(i)->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
          r.search = crowd.getAgent(i)->targetPathqRef;
      r.searchQueued.push_back(r.search && crowd.getPathQueue()->getRequestStatus(r.search) != DT_FAILURE);
    }
    return r;
  };
  Run updated = play(false);
  Run satOut = play(true);
  ASSERT_EQ(satOut.states.size(), updated.states.size());
  for (size_t i = 0; i < updated.states.size(); ++i)
    ASSERT_EQ(satOut.states[i], updated.states[i]) << "at step " << i;
  // Left out before anyone is sent, never while the search is in the queue though the runner
  // stands still (from step 23), and left out again once it is gone, before the second is sent.
  EXPECT_FALSE(satOut.updated[10]);
  int queuedWhileStill = 0, leftOutAfter = 0;
  for (size_t step = 20; step < 40; ++step) {
    if (satOut.searchQueued[step]) {
      EXPECT_TRUE(satOut.updated[step]) << "at step " << step;
    }
    queuedWhileStill += step >= 23 && satOut.searchQueued[step];
    leftOutAfter += !satOut.updated[step];
  }
  EXPECT_GT(queuedWhileStill, 0);
  EXPECT_GT(leftOutAfter, 0);
  // Twenty searches in forty steps: no more than the queue's eight and those just gone are watched.
  EXPECT_GE(satOut.mostWatched, 1);
  EXPECT_LE(satOut.mostWatched, 12);
}

}  // namespace
