// The engine core where a fault would otherwise pass unnoticed or show up only as a crash: handles
// whose slot has a new owner, hook lists while components come and go during a frame, and timed
// sequences that wait, resume and run children.
#include <gtest/gtest.h>

#include <map>

#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/engine/sequence.h"
#include "platform/engine/type_builder.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_system.h"

using namespace cd;

namespace {

// Counts every per-frame call by object name, and does what the test asks of it on its update.
class Counter : public Component {
 public:
  static inline std::map<std::string, int> updates, lateUpdates, fixedUpdates;
  std::function<void(Counter&)> onNextUpdate;
  void onUpdate() override {
    ++updates[object().name];
    if (auto f = std::exchange(onNextUpdate, nullptr)) f(*this);
  }
  void onLateUpdate() override { ++lateUpdates[object().name]; }
  void onFixedUpdate() override { ++fixedUpdates[object().name]; }
};

class Runner : public Component {};

struct EngineCore : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    registerComponent<Counter>("Counter");
    registerComponent<Runner>("Runner");
    Counter::updates.clear();
    Counter::lateUpdates.clear();
    Counter::fixedUpdates.clear();
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
  }
  Counter& counter(const std::string& name) { return engine->addComponent<Counter>(engine->createObject(name)); }
  void frame(double dt = 0.02) { engine->step(dt); }
};

TEST_F(EngineCore, AStaleHandleNeverReachesTheNextOwnerOfItsSlot) {
  Object& first = engine->createObject("First");
  Ref<Object> oldObject = first;
  Ref<Counter> oldComponent = engine->addComponent<Counter>(first);
  Handle stale = oldObject.handle();
  engine->destroyImmediate(first);
  EXPECT_FALSE(oldObject);
  EXPECT_FALSE(oldComponent);

  // Slots are reused, newest first: the next objects take the freed slots with a new generation.
  Object& second = engine->createObject("Second");
  Counter& reuser = engine->addComponent<Counter>(second);
  EXPECT_TRUE(second.handle().index == stale.index || reuser.handle().index == stale.index);
  EXPECT_EQ(HandleTable::resolve(stale), nullptr);
  EXPECT_EQ(oldObject.get(), nullptr);
  EXPECT_EQ(oldComponent.get(), nullptr);
  EXPECT_FALSE(oldObject == Ref<Object>(second));
  EXPECT_EQ(Ref<Object>(second).get(), &second);
  // Releasing through the stale handle leaves the new owner alone.
  HandleTable::release(stale);
  EXPECT_EQ(Ref<Object>(second).get(), &second);
  EXPECT_EQ(Ref<Counter>(reuser).get(), &reuser);
}

// Components switched off, destroyed, added and switched back on while the frame runs: every live
// component hears each hook once a frame, a gone one never again, a new one from its first frame
// on, and the lists stay right after they are compacted at the end of the frame.
TEST_F(EngineCore, HookListsStayExactWhileComponentsComeAndGoDuringAFrame) {
  Counter& a = counter("A");
  Counter& b = counter("B");
  Counter& c = counter("C");
  Counter& d = counter("D");
  frame();
  EXPECT_EQ(Counter::updates, (std::map<std::string, int>{{"A", 1}, {"B", 1}, {"C", 1}, {"D", 1}}));

  // B, in its update: A (already updated) off and on again, C (still to come) destroyed, D off,
  // and a new E.
  Ref<Counter> gone = c;
  b.onNextUpdate = [&](Counter&) {
    a.setEnabled(false);
    a.setEnabled(true);
    engine->destroy(c);
    d.setEnabled(false);
    counter("E");
  };
  frame();
  EXPECT_EQ(Counter::updates, (std::map<std::string, int>{{"A", 2}, {"B", 2}, {"C", 2}, {"D", 1}}))
      << "C was destroyed at the end of the frame, so it still had its update; E starts next frame";
  EXPECT_FALSE(gone);

  // After compaction: D back on, A off for good, over several frames.
  d.setEnabled(true);
  a.setEnabled(false);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(Counter::updates, (std::map<std::string, int>{{"A", 2}, {"B", 5}, {"C", 2}, {"D", 4}, {"E", 3}}));
  EXPECT_EQ(Counter::lateUpdates, Counter::updates);
}

TEST_F(EngineCore, FixedStepsRunOncePerStepForEveryLiveComponent) {
  Counter& a = counter("A");
  counter("B");
  frame(0.02);  // first activations: the fixed step of the first frame already counts
  a.setEnabled(false);
  a.setEnabled(true);
  frame(0.06);  // three steps
  EXPECT_EQ(Counter::fixedUpdates["A"], Counter::fixedUpdates["B"]);
  EXPECT_EQ(Counter::fixedUpdates["B"], 4);
}

struct Journal {
  std::vector<std::string> lines;
  void note(Engine& e, const std::string& what) {
    lines.push_back(what + "@" + std::to_string(e.time().frameCount));
  }
};

Sequence endsAtOnce(Journal& j, Engine& e) {
  j.note(e, "child");
  co_return;
}
Sequence parentOfQuickChildren(Journal& j, Engine& e) {
  j.note(e, "parent");
  co_await endsAtOnce(j, e);
  co_await endsAtOnce(j, e);
  j.note(e, "after children");
  co_await waitSeconds(0.05);
  j.note(e, "after wait");
  co_await endsAtOnce(j, e);
  j.note(e, "end");
}

// A child that ends at once lets its parent go on in the same breath: no frame is lost, the
// parent's next wait is timed from where it really started, and nothing is left running.
TEST_F(EngineCore, AChildSequenceThatEndsAtOnceDoesNotHoldItsParent) {
  frame();
  Journal j;
  auto& owner = engine->addComponent<Runner>(engine->createObject("Owner"));
  owner.startSequence(parentOfQuickChildren(j, *engine));
  EXPECT_EQ(j.lines, (std::vector<std::string>{"parent@1", "child@1", "child@1", "after children@1"}));
  EXPECT_EQ(engine->scheduler().runningCount(), 1u);
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(j.lines, (std::vector<std::string>{"parent@1", "child@1", "child@1", "after children@1", "after wait@4",
                                                "child@4", "end@4"}));
  EXPECT_EQ(engine->scheduler().runningCount(), 0u);
}

Sequence ticker(int& resumes, std::vector<uint64_t>& frames, Engine& e) {
  for (;;) {
    co_await waitSeconds(0.01);
    ++resumes;
    frames.push_back(e.time().frameCount);
  }
}
Sequence waitsOnAChildThatWaits(int& resumes, Engine& e) {
  co_await [](Engine& engine) -> Sequence { co_await waitSeconds(0.03); }(e);
  ++resumes;
  co_await waitSeconds(0);  // over at once in time, but a wait is never over in the frame it began
  ++resumes;
}

// A wait shorter than a frame is over once per frame, never twice in one frame however much time
// the frame covers; a zero wait still lasts to the next frame.
TEST_F(EngineCore, AScaledWaitIsResumedAtMostOncePerFrame) {
  frame();
  int resumes = 0;
  std::vector<uint64_t> frames;
  auto& owner = engine->addComponent<Runner>(engine->createObject("Owner"));
  owner.startSequence(ticker(resumes, frames, *engine));
  frame(0.1);
  frame(0.1);
  engine->setTimeScale(3);
  frame(0.1);
  EXPECT_EQ(resumes, 3);
  EXPECT_EQ(frames, (std::vector<uint64_t>{2, 3, 4}));
  owner.stopAllSequences();

  int childResumes = 0;
  engine->setTimeScale(1);
  owner.startSequence(waitsOnAChildThatWaits(childResumes, *engine));
  frame(0.1);  // the child's wait is over; the parent resumes once its child has ended
  int afterFirst = childResumes;
  frame(0.1);
  frame(0.1);
  EXPECT_LE(afterFirst, 1);
  EXPECT_EQ(childResumes, 2);
  EXPECT_EQ(engine->scheduler().runningCount(), 0u);
}

}  // namespace

namespace {
class NeverRegistered : public EngineSystem {};
}  // namespace

// Systems are found by type through a number each type draws once; asking in any order, again,
// and for a type no engine has must each give the system of exactly that type.
TEST_F(EngineCore, EachSystemTypeFindsItsOwnSystemAndAnAbsentTypeFindsNone) {
  auto* ui = engine->system<UiSystem>();
  auto* audio = engine->system<AudioSystem>();
  EXPECT_EQ(engine->system<NeverRegistered>(), nullptr);
  auto* physics = engine->system<PhysicsWorld>();
  ASSERT_TRUE(ui && audio && physics);
  EXPECT_EQ(typeid(*ui), typeid(UiSystem));
  EXPECT_EQ(typeid(*audio), typeid(AudioSystem));
  EXPECT_EQ(typeid(*physics), typeid(PhysicsWorld));
  EXPECT_EQ(engine->system<UiSystem>(), ui);
  EXPECT_EQ(engine->system<PhysicsWorld>(), physics);
  EXPECT_EQ(engine->system<NeverRegistered>(), nullptr);
  // A second engine answers with its own systems, not the first one's.
  engine.reset();
  Engine second;
  auto* secondAudio = second.system<AudioSystem>();
  ASSERT_NE(secondAudio, nullptr);
  EXPECT_EQ(typeid(*secondAudio), typeid(AudioSystem));
  EXPECT_EQ(second.system<NeverRegistered>(), nullptr);
}

namespace {
// Whether an object and every parent of it are switched on, asked the long way round.
bool onAllTheWayUp(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (!p->activeSelf()) return false;
  return true;
}
void everyObjectAgrees(Engine& engine, const char* step) {
  engine.forEachObject([&](Object& o) { EXPECT_EQ(o.activeInHierarchy(), onAllTheWayUp(o)) << o.path() << " after " << step; });
}
}  // namespace

// Whether an object is active in its hierarchy is kept as objects are switched, moved and copied,
// not worked out when asked: it must follow a parent switched off over a child switched off, a
// move under an inactive parent and back to the top, and a copy of a switched-off branch.
TEST_F(EngineCore, ActiveInTheHierarchyFollowsEverySwitchAndMove) {
  Object& level = engine->createObject("Level");
  Object& squad = engine->createObject("Squad", &level);
  Object& man = engine->createObject("Man", &squad);
  Object& head = engine->createObject("Head", &man);
  Object& crate = engine->createObject("Crate");
  everyObjectAgrees(*engine, "building");

  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const Step steps[] = {
      {"the man off", [&] { man.setActive(false); }},
      {"the level off over him", [&] { level.setActive(false); }},
      {"the man on under the level off", [&] { man.setActive(true); }},
      {"the level on", [&] { level.setActive(true); }},
      {"the crate off", [&] { crate.setActive(false); }},
      {"the squad under the crate off", [&] { squad.setParent(&crate); }},
      {"the crate on", [&] { crate.setActive(true); }},
      {"the crate off again", [&] { crate.setActive(false); }},
      {"the squad to the top", [&] { squad.setParent(nullptr); }},
      {"the head under the crate off", [&] { head.setParent(&crate); }},
      {"a child made under the crate off", [&] { engine->createObject("Lid", &crate); }},
      {"a copy of the crate off", [&] { engine->instantiate(crate, {}, {}); }},
      {"a copy of the crate off under the squad", [&] { engine->instantiate(crate, {}, {}, &squad); }},
      {"the crate on once more", [&] { crate.setActive(true); }},
      {"the squad back under the level", [&] { squad.setParent(&level); }},
      {"a frame", [&] { frame(); }},
  };
  for (const Step& s : steps) {
    s.run();
    everyObjectAgrees(*engine, s.what);
  }
}
