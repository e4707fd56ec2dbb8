/*
 * Loads small scenes from JSON and checks when the engine calls component hooks, resumes sequences
 * and makes delayed calls. Probe components write their hooks to one shared journal, and the tests
 * compare either the whole journal or its last line. Loading already creates and enables active
 * components; start and update need a step. Time moves only as the tests step the engine, so waits
 * are counted in frames of 1/60 second.
 */
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_builder.h"

using namespace cd;

namespace {

// Shared by all probes in the process, so SetUp empties it before each test.
std::vector<std::string>& journal() {
  static std::vector<std::string> j;
  return j;
}

// Updates are counted in a field instead of being journaled; otherwise they would bury the hook
// that a test expects as the last line.
class Probe : public Component {
 public:
  std::string label = "p";
  int updates = 0;
  Ref<Object> buddy;
  void onCreate() override { journal().push_back(label + ".create"); }
  void onEnable() override { journal().push_back(label + ".enable"); }
  void onStart() override { journal().push_back(label + ".start"); }
  void onUpdate() override { ++updates; }
  void onDisable() override { journal().push_back(label + ".disable"); }
  void onDestroy() override { journal().push_back(label + ".destroy"); }
  void Ping() { journal().push_back(label + ".ping"); }
  // The first wait follows the time scale and the second does not, so the last journal line tells
  // which clock has moved on.
  Sequence Steps() {
    journal().push_back(label + ".seq0");
    co_await waitSeconds(1);
    journal().push_back(label + ".seq1");
    co_await waitRealSeconds(1);
    journal().push_back(label + ".seq2");
  }
  // These names are what scene files use for fields and what invoke, startSequence and sendMessage
  // use to find an operation.
  static void reflect(TypeBuilder<Probe>& t) {
    t.field("label", &Probe::label).field("buddy", &Probe::buddy).op("Ping", &Probe::Ping).op("Steps", &Probe::Steps);
  }
};

struct EngineFixture : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    registerComponent<Probe>("Probe");
    journal().clear();
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
  }
  // Builds the scene completely and checks for errors before handing it to the engine, which wakes
  // its objects during the replacement.
  void load(const Json& scene) {
    SceneBuilder b(engine->assets(), "test.json", scene, "Test", -1);
    b.finish();
    ASSERT_TRUE(b.ok()) << b.errors().front();
    engine->replaceActiveScene(b.takeScene());
  }
};

TEST_F(EngineFixture, LoadOrderStartsBeforeFirstUpdateAndInactiveObjectsWait) {
  load(Json::parse(R"({"objects":[
    {"name":"A","components":[{"type":"Probe","label":"a","buddy":"/B"}]},
    {"name":"B","active":false,"components":[{"type":"Probe","label":"b"}]}]})"));
  // B is inactive, so not even its create hook has run, although A's buddy already refers to it.
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.create", "a.enable"}));
  engine->step(1.0 / 60);
  EXPECT_EQ(journal().back(), "a.start");
  auto* a = engine->findByPath("/A")->getComponent<Probe>();
  // The same step ran start and then the first update.
  EXPECT_EQ(a->updates, 1);
  ASSERT_TRUE(a->buddy);
  // Activation wakes B inside this call, without waiting for a step.
  a->buddy->setActive(true);
  EXPECT_EQ(journal().back(), "b.enable");
  engine->destroy(*engine->findByPath("/A"));
  EXPECT_TRUE(a->buddy);  // still there until the end of the frame
  engine->step(1.0 / 60);
  EXPECT_EQ(engine->findByPath("/A"), nullptr);
}

TEST_F(EngineFixture, SequencesFollowScaledAndRealTime) {
  load(Json::parse(R"({"objects":[{"name":"A","components":[{"type":"Probe","label":"a"}]}]})"));
  auto* a = engine->findByPath("/A")->getComponent<Probe>();
  engine->step(0.1);
  // Runs the sequence up to its first wait right away, hence seq0 before any step.
  a->startSequence("Steps");
  EXPECT_EQ(journal().back(), "a.seq0");
  engine->setTimeScale(0);
  // Two real seconds pass, but at scale 0 the scaled wait does not advance.
  engine->runFrames(120, 1.0 / 60);
  EXPECT_EQ(journal().back(), "a.seq0");
  engine->setTimeScale(1);
  engine->runFrames(60, 1.0 / 60);
  EXPECT_EQ(journal().back(), "a.seq1");
  engine->setTimeScale(0);
  // The real-time wait runs on at scale 0; 61 frames cover slightly more than its one second.
  engine->runFrames(61, 1.0 / 60);
  EXPECT_EQ(journal().back(), "a.seq2");
}

TEST_F(EngineFixture, DelayedCallsAndMessages) {
  load(Json::parse(R"({"objects":[{"name":"A","components":[{"type":"Probe","label":"a"}]}]})"));
  auto* a = engine->findByPath("/A")->getComponent<Probe>();
  a->invoke("Ping", 0.5);
  // 29 frames are about 0.483 s, still short of 0.5; the thirtieth reaches it.
  engine->runFrames(29, 1.0 / 60);
  EXPECT_NE(journal().back(), "a.ping");
  engine->runFrames(1, 1.0 / 60);
  EXPECT_EQ(journal().back(), "a.ping");
  // The result is the number of components that took the message.
  EXPECT_EQ(engine->sendMessage("A", "Ping"), 1);
  EXPECT_EQ(engine->sendMessage("Nobody", "Ping"), 0);
}

}  // namespace

namespace {

TEST_F(EngineFixture, ParentActivityDrivesEnableDisableAndStopsSequences) {
  load(Json::parse(R"({"objects":[{"name":"Root","children":[
    {"name":"Kid","tag":"enemy","components":[{"type":"Probe","label":"k"}]}]}]})"));
  engine->step(1.0 / 60);
  auto* kid = engine->findByPath("/Root/Kid")->getComponent<Probe>();
  kid->startSequence("Steps");
  kid->invoke("Ping", 0.1);
  // Drops the lines from loading and the seq0 written just above, so the comparisons below see
  // only what the deactivation causes.
  journal().clear();
  engine->findByPath("/Root")->setActive(false);
  EXPECT_EQ(journal(), (std::vector<std::string>{"k.disable"}));
  EXPECT_EQ(engine->findWithTag("enemy"), nullptr);
  EXPECT_EQ(engine->findObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(engine->findByPath("/Root/Kid")->name, "Kid");  // paths see inactive objects
  // Two seconds would be enough for both the 0.1 s call and the sequence's 1 s wait, so a missing
  // seq1 means the sequence was stopped.
  engine->runFrames(120, 1.0 / 60);
  // The sequence died with the deactivation; the delayed call did not.
  EXPECT_EQ(journal(), (std::vector<std::string>{"k.disable", "k.ping"}));
  engine->findByPath("/Root")->setActive(true);
  EXPECT_EQ(journal().back(), "k.enable");
  EXPECT_EQ(engine->findObjectOfType<Probe>(), kid);
  EXPECT_EQ(engine->findAllWithTag("enemy").size(), 1u);
  kid->invoke("Ping", 0.5);
  kid->cancelInvoke("Ping");
  kid->startSequence("Steps");
  kid->stopAllSequences();
  // Starting the sequence wrote seq0 at once, which has to go before the check for silence.
  journal().clear();
  engine->runFrames(120, 1.0 / 60);
  EXPECT_TRUE(journal().empty());
}

}  // namespace

namespace {

// Moves itself to the survivors while the scene wakes, as single instances do.
class EarlySurvivor : public Component {
 public:
  // Takes the object out of the scene's roots while those roots are still being woken.
  void onCreate() override { engine().makeSurvivor(object()); }
};

TEST_F(EngineFixture, ARootThatLeavesForTheSurvivorsDoesNotSkipTheNextOne) {
  registerComponent<EarlySurvivor>("EarlySurvivor");
  load(Json::parse(R"({"objects":[{"name":"Keeper","components":[{"type":"EarlySurvivor"}]},
    {"name":"Next","components":[{"type":"Probe","label":"n"}]}]})"));
  // Next is woken exactly once, neither skipped nor repeated, though the root before it has left.
  EXPECT_EQ(journal(), (std::vector<std::string>{"n.create", "n.enable"}));
  EXPECT_EQ(engine->survivors().roots().size(), 1u);
}

}  // namespace
