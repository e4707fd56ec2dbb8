#include "platform/anim/animator.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/physics/scene_fixture.h"

using namespace cd;

namespace {

constexpr const char* kSoldier = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Crouch", "type": "bool"},
                 {"name": "Fire", "type": "trigger"}],
  "defaultState": "Idle",
  "states": [{"name": "Idle", "length": 2.0, "loop": true},
             {"name": "Run", "length": 0.8, "loop": true},
             {"name": "Crouch", "length": 1.0, "loop": true},
             {"name": "Shoot", "length": 0.5},
             {"name": "Fidget", "length": 1.0}],
  "transitions": [
    {"from": "Any", "to": "Shoot", "conditions": [{"parameter": "Fire", "mode": "trigger"}]},
    {"from": "Shoot", "to": "Idle", "exitTime": 1.0},
    {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "greater", "threshold": 0.1}]},
    {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "less", "threshold": 0.1}]},
    {"from": "Idle", "to": "Crouch", "conditions": [{"parameter": "Crouch", "mode": "true"}]},
    {"from": "Crouch", "to": "Idle", "conditions": [{"parameter": "Crouch", "mode": "false"}]},
    {"from": "Run", "to": "Fidget", "exitTime": 0.5, "conditions": [{"parameter": "Speed", "mode": "equals", "threshold": 0.5}]},
    {"from": "Fidget", "to": "Run", "exitTime": 1.0}]
})";

struct AnimatorFixture : cd::testing::SceneFixture {
  std::filesystem::path root;
  EngineOptions options() override {
    root = std::filesystem::path(::testing::TempDir()) /
           ("anim-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "animators");
    std::ofstream(root / "animators" / "soldier.json") << kSoldier;
    EngineOptions o = SceneFixture::options();
    o.assetRoot = root;
    return o;
  }
  void TearDown() override {
    SceneFixture::TearDown();
    std::filesystem::remove_all(root);
  }
  Animator& soldier() {
    load(R"({"objects":[{"name":"Soldier","components":[{"type":"Animator","controller":"soldier"}]}]})");
    return component<Animator>("/Soldier");
  }
  void frames(int n) { engine->runFrames(n, 0.05); }  // 20 frames a second
};

TEST_F(AnimatorFixture, ATriggerReachesItsStateAndItsNormalisedTimeRuns) {
  Animator& a = soldier();
  frames(3);
  EXPECT_TRUE(a.isInState("Idle"));
  a.setTrigger("Fire");
  frames(1);
  EXPECT_EQ(a.currentStateName(), "Shoot");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
  frames(5);  // 0.25 s of a 0.5 s shot
  EXPECT_TRUE(a.isInState("Shoot"));  // the trigger was used up: no new shot each frame
  EXPECT_NEAR(a.normalizedTime(), 0.5f, 1e-4);
  frames(5);
  EXPECT_EQ(a.currentStateName(), "Idle");
  // A disabled animator holds still, as does a stopped clock; speed scales time.
  frames(10);
  float t = a.normalizedTime();
  a.setEnabled(false);
  frames(10);
  EXPECT_FLOAT_EQ(a.normalizedTime(), t);
  a.setEnabled(true);
  engine->setTimeScale(0);
  frames(10);
  EXPECT_FLOAT_EQ(a.normalizedTime(), t);
  engine->setTimeScale(1);
  a.speed = 2;
  frames(10);  // 0.5 s at double speed is half of the 2 s idle
  EXPECT_NEAR(a.normalizedTime() - t, 0.5f, 1e-4);
}

TEST_F(AnimatorFixture, ParametersDriveTransitions) {
  Animator& a = soldier();
  struct Step {
    const char* what;
    std::function<void()> set;
    const char* state;
  };
  const Step steps[] = {
      {"speeding up runs", [&] { a.setFloat("Speed", 2); }, "Run"},
      {"slowing down stops", [&] { a.setFloat("Speed", 0); }, "Idle"},
      {"crouching", [&] { a.setBool("Crouch", true); }, "Crouch"},
      {"speed does not reach from a crouch", [&] { a.setFloat("Speed", 2); }, "Crouch"},
      {"standing up, then running", [&] { a.setBool("Crouch", false); }, "Run"},
      {"a reset trigger fires nothing", [&] { a.setTrigger("Fire"); a.resetTrigger("Fire"); }, "Run"},
  };
  for (const Step& s : steps) {
    s.set();
    frames(2);
    EXPECT_EQ(a.currentStateName(), s.state) << s.what;
  }
  EXPECT_EQ(a.getFloat("Speed"), 2.0f);
  EXPECT_FALSE(a.getBool("Crouch"));
}

// Ids found once reach the parameters their names do, and only while the controller they were
// found for plays.
TEST_F(AnimatorFixture, ParameterIdsSetWhatTheirNamesSetAndNothingOnAnotherController) {
  Animator& a = soldier();
  Animator::ParameterId speed = a.parameterId("Speed", AnimatorParameterType::Float);
  Animator::ParameterId crouch = a.parameterId("Crouch", AnimatorParameterType::Bool);
  EXPECT_EQ(a.parameterId("Crouch", AnimatorParameterType::Float).index, -1);  // asked as the wrong kind
  EXPECT_EQ(a.parameterId("Nothing", AnimatorParameterType::Float).index, -1);
  a.setFloat(speed, 2);
  frames(2);
  EXPECT_EQ(a.currentStateName(), "Run");
  EXPECT_EQ(a.getFloat("Speed"), 2.0f);
  a.setFloat(speed, 0);
  a.setBool(crouch, true);
  frames(4);
  EXPECT_EQ(a.currentStateName(), "Crouch");
  EXPECT_TRUE(a.getBool(crouch));
  a.setFloat(Animator::ParameterId{}, 5);  // found for nothing
  EXPECT_EQ(a.getFloat("Speed"), 0.0f);

  std::ofstream(root / "animators" / "other.json") << kSoldier;
  a.controller = engine->assets().get<AnimatorController>("other");
  a.setFloat(speed, 3);
  a.setBool(crouch, true);
  EXPECT_EQ(a.getFloat("Speed"), 0.0f);
  EXPECT_FALSE(a.getBool(crouch));
  EXPECT_FALSE(a.getBool("Crouch"));
}

TEST_F(AnimatorFixture, PlayJumpsAndLoopingExitTimesComeOncePerLoop) {
  Animator& a = soldier();
  a.play("Run");
  EXPECT_TRUE(a.isInState("Run"));
  a.setFloat("Speed", 0.5f);  // fidgets halfway through a run loop, then runs on
  engine->runFrames(5, 0.1);  // past 0.4 s of a 0.8 s loop, where the exit at 0.5 is
  EXPECT_EQ(a.currentStateName(), "Fidget");
  engine->runFrames(12, 0.1);
  EXPECT_EQ(a.currentStateName(), "Run");
  a.play("Idle");
  a.setFloat("Speed", 0.05f);
  frames(100);  // 5 s of a 2 s loop
  EXPECT_NEAR(a.normalizedTime(), 2.5f, 1e-3);
  a.play("Nowhere");  // an unknown state changes nothing
  EXPECT_TRUE(a.isInState("Idle"));
}

// 1 when two rotations are the same turn.
float sameTurn(Quat a, Quat b) { return std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w); }

// A figure with two joints: a blend of walking and running by Speed, and a keyed fall.
constexpr const char* kFigure = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Fall", "type": "trigger"}],
  "states": [
    {"name": "Move", "length": 1.0, "loop": true, "blend": {"parameter": "Speed", "motions": [
      {"threshold": 2, "tracks": [{"joint": "Hips/Leg", "channel": "rx", "offset": 40}]},
      {"threshold": 0, "tracks": [{"joint": "Hips/Leg", "channel": "rx", "offset": 10}, {"joint": "Hips", "channel": "py", "offset": 0.5}]}]}},
    {"name": "Fall", "length": 1.0, "motion": {"tracks": [{"joint": "Hips", "channel": "rx", "keys": [[0, 0], [0.5, 90], [1, 90]]}]}},
    {"name": "Still", "length": 1.0}],
  "transitions": [{"from": "Move", "to": "Fall", "conditions": [{"parameter": "Fall", "mode": "trigger"}]},
                  {"from": "Fall", "to": "Still", "exitTime": 1.0}]
})";

TEST_F(AnimatorFixture, StatesPoseTheFiguresJointsBlendedByTheirParameterAndKeyedOverTime) {
  std::ofstream(root / "animators" / "figure.json") << kFigure;
  load(R"({"objects":[{"name":"Man","components":[{"type":"Animator","controller":"figure"}],
           "children":[{"name":"Hips","position":[0,1,0],"children":[{"name":"Leg","rotation":[0,30,0]}]}]}]})");
  Object& hips = object("/Man/Hips");
  Object& leg = object("/Man/Hips/Leg");
  Animator& a = component<Animator>("/Man");
  struct Case {
    float speed, legPitch, hipsLift;
  };
  // Motions blend by the parameter between their thresholds, listed in any order; past the ends
  // the nearest motion holds. Rotations add to the joint's rest pose (the leg's 30 degree turn).
  for (Case c : {Case{0, 10, 0.5f}, Case{1, 25, 0.25f}, Case{2, 40, 0}, Case{5, 40, 0}}) {
    a.setFloat("Speed", c.speed);
    frames(1);
    Quat expected = Quat::euler(0, 30, 0) * Quat::euler(c.legPitch, 0, 0);
    EXPECT_NEAR(sameTurn(leg.transform.localRotation(), expected), 1.0f, 1e-4f) << c.speed;
    EXPECT_NEAR(hips.transform.localPosition().y, 1 + c.hipsLift, 1e-4f) << c.speed;
  }
  a.setTrigger("Fall");
  frames(6);  // 0.25 s into the fall: half way up its first key
  EXPECT_NEAR(sameTurn(hips.transform.localRotation(), Quat::euler(45, 0, 0)), 1.0f, 1e-3f);
  EXPECT_NEAR(sameTurn(leg.transform.localRotation(), Quat::euler(0, 30, 0)), 1.0f, 1e-4f);  // back at rest
  frames(30);  // in "Still", which moves nothing: every joint rests
  EXPECT_TRUE(a.isInState("Still"));
  EXPECT_NEAR(sameTurn(hips.transform.localRotation(), Quat{}), 1.0f, 1e-4f);
  EXPECT_NEAR(hips.transform.localPosition().y, 1, 1e-4f);
  // A joint at rest is left unwritten, so physics has nothing to follow; one turned by hand is
  // put back.
  uint64_t written = hips.transform.version();
  frames(5);
  EXPECT_EQ(hips.transform.version(), written);
  hips.transform.setLocalRotation(Quat::euler(0, 0, 20));
  hips.transform.setLocalPosition({0, 3, 0});
  frames(1);
  EXPECT_NEAR(sameTurn(hips.transform.localRotation(), Quat{}), 1.0f, 1e-4f);
  EXPECT_NEAR(hips.transform.localPosition().y, 1, 1e-4f);
}

// Figures that play one controller in step share the pose worked out for the first of them; each
// must still stand as its own state, time into it, blend value and rest pose say.
TEST_F(AnimatorFixture, FiguresOfOneControllerEachStandAsTheirOwnStateTimeBlendAndRestSay) {
  std::ofstream(root / "animators" / "figure.json") << kFigure;
  auto man = [](const char* name, int legYaw) {
    return std::string(R"({"name":")") + name + R"(","components":[{"type":"Animator","controller":"figure"}],
      "children":[{"name":"Hips","position":[0,1,0],"children":[{"name":"Leg","rotation":[0,)" +
           std::to_string(legYaw) + R"(,0]}]}]})";
  };
  load(R"({"objects":[)" + man("A", 30) + "," + man("B", 30) + "," + man("C", 60) + "," + man("D", 30) + "]}");
  struct Man {
    const char* name;
    float speed;
    int legYaw;
    int fallsAfter;  // frames before its fall starts; -1: it never falls
    float legPitch, hipsPitch;
  };
  // A and B share every pose up to B's fall; C shares A's channels on another rest; D blends
  // another way at the same time; A and B fall at different times.
  const Man men[] = {{"A", 1, 30, 0, 0, 45}, {"B", 1, 30, 3, 0, 18}, {"C", 1, 60, -1, 25, 0}, {"D", 0, 30, -1, 10, 0}};
  for (const Man& m : men) component<Animator>(std::string("/") + m.name).setFloat("Speed", m.speed);
  frames(1);
  for (const Man& m : men) {
    Quat leg = object(std::string("/") + m.name + "/Hips/Leg").transform.localRotation();
    float pitch = m.speed > 0 ? 25 : 10;
    EXPECT_NEAR(sameTurn(leg, Quat::euler(0, float(m.legYaw), 0) * Quat::euler(pitch, 0, 0)), 1.0f, 1e-4f) << m.name;
  }
  for (int frame = 0; frame < 6; ++frame) {
    for (const Man& m : men)
      if (m.fallsAfter == frame) component<Animator>(std::string("/") + m.name).setTrigger("Fall");
    frames(1);
  }
  for (const Man& m : men) {
    std::string at = std::string("/") + m.name + "/Hips";
    EXPECT_NEAR(sameTurn(object(at).transform.localRotation(), Quat::euler(m.hipsPitch, 0, 0)), 1.0f, 1e-3f) << m.name;
    Quat leg = object(at + "/Leg").transform.localRotation();
    EXPECT_NEAR(sameTurn(leg, Quat::euler(0, float(m.legYaw), 0) * Quat::euler(m.legPitch, 0, 0)), 1.0f, 1e-4f) << m.name;
  }
}

// Poses are worked out without going through Quat::euler, and must come out as it would, to the
// bit: a joint turned by a hair otherwise moves every hit zone below it a hair, and a fight that
// played one way plays another.
TEST_F(AnimatorFixture, AJointsTurnIsItsRestTurnedByTheEulerAnglesOfItsChannelsToTheBit) {
  const Vec3 turns[] = {{0, 0, 0}, {10, 0, 0}, {0, -35, 0}, {0, 0, 170}, {12.5f, -80, 33}, {-90, 180, -45}};
  nlohmann::json motions = nlohmann::json::array();
  for (size_t i = 0; i < std::size(turns); ++i) {
    nlohmann::json tracks = nlohmann::json::array();
    const char* channels[] = {"rx", "ry", "rz"};
    for (int c = 0; c < 3; ++c)
      if (float deg = (&turns[i].x)[c]; deg != 0) tracks.push_back({{"joint", "Arm"}, {"channel", channels[c]}, {"offset", deg}});
    motions.push_back({{"threshold", i}, {"tracks", tracks}});
  }
  nlohmann::json controller = {{"parameters", {{{"name", "Pose"}, {"type", "float"}}}},
                               {"states", {{{"name", "Hold"}, {"loop", true}, {"blend", {{"parameter", "Pose"}, {"motions", motions}}}}}}};
  std::ofstream(root / "animators" / "poser.json") << controller.dump();
  load(R"({"objects":[{"name":"Man","components":[{"type":"Animator","controller":"poser"}],
           "children":[{"name":"Arm","rotation":[5,20,-3]}]}]})");
  Object& arm = object("/Man/Arm");
  Quat rest = arm.transform.localRotation();
  Animator& a = component<Animator>("/Man");
  for (int pass = 0; pass < 2; ++pass)  // each pose again, after the others
    for (size_t i = 0; i < std::size(turns); ++i) {
      a.setFloat("Pose", float(i));
      frames(2);
      Quat posed = arm.transform.localRotation(), expected = rest * Quat::euler(turns[i]);
      EXPECT_EQ(std::memcmp(&posed, &expected, sizeof posed), 0) << i;  // zeros' signs too
    }
}

TEST_F(AnimatorFixture, BrokenControllersAreRejectedWithWhatAndWhere) {
  struct Case {
    const char* json;
    const char* says;
  };
  const Case cases[] = {
      {R"({"states": []})", "at least one state"},
      {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})", "\"to\" names no state"},
      {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})", "conditions or an exitTime"},
      {R"({"parameters": [{"name": "Go", "type": "bool"}], "states": [{"name": "A"}],
           "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "Go", "mode": "greater"}]}]})",
       "does not suit"},
      {R"({"states": [{"name": "A", "length": 0}]})", "above 0 seconds"},
      {R"({"parameters": [{"name": "X", "type": "int"}], "states": [{"name": "A"}]})", "float, bool or trigger"},
      {R"({"states": [{"name": "A", "motion": {"tracks": [{"joint": "Arm", "channel": "rw"}]}}]})", "unknown channel"},
      {R"({"states": [{"name": "A", "motion": {"tracks": [{"joint": "Arm", "channel": "rx", "keys": [[0.5, 1], [0.2, 3]]}]}}]})",
       "keys go forward"},
      {R"({"parameters": [{"name": "Go", "type": "bool"}],
           "states": [{"name": "A", "blend": {"parameter": "Go", "motions": [{"tracks": []}]}}]})", "no float parameter"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(AnimatorController::parse(Json::parse(c.json), "broken.json", error), nullptr) << c.json;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.rfind("broken.json", 0), 0u) << error;
  }
  // A scene that names a broken controller does not load, and says which file is wrong.
  std::ofstream(root / "animators" / "broken.json") << R"({"states": []})";
  SceneBuilder b(engine->assets(), "test.json",
                 Json::parse(R"({"objects":[{"name":"S","components":[{"type":"Animator","controller":"broken"}]}]})"),
                 "Test", -1);
  b.finish();
  ASSERT_FALSE(b.ok());
  EXPECT_NE(b.errors().front().find("broken.json"), std::string::npos) << b.errors().front();
}

}  // namespace
