// A follower hears of every move of what it follows, through its own transform or any parent's,
// once a period, however the tree is written to or rearranged.
#include "platform/engine/transform_follower.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "support/scene_shaker.h"

using namespace cd;

namespace {

struct Listener : TransformFollower {
  std::map<std::string, int> heard;
  void followedObjectMoved(Object& object, uint32_t tag) override {
    EXPECT_EQ(tag, uint32_t(object.name.size()));
    ++heard[object.name];
  }
  // What was heard since the last call, which starts a new period as the physics pull does.
  std::map<std::string, int> take() {
    Transform::startMovePeriod();
    return std::exchange(heard, {});
  }
};

// A figure: Body/Arm/Hand/Gun, with the hand and a shield on the body followed.
struct Figure {
  Object body{"Body"};
  Object* arm;
  Object* hand;
  Object* shield;
  Figure(Listener& listener) {
    arm = &body.adoptChild(std::make_unique<Object>("Arm"));
    hand = &arm->adoptChild(std::make_unique<Object>("Hand"));
    hand->adoptChild(std::make_unique<Object>("Gun"));
    shield = &body.adoptChild(std::make_unique<Object>("Shield"));
    for (Object* o : {hand, shield}) o->transform.setFollower(&listener, uint32_t(o->name.size()));
    listener.take();
  }
};

using Heard = std::map<std::string, int>;

TEST(TransformFollower, HearsEachMoveOfItselfOrAParentOncePerPeriod) {
  struct Case {
    const char* what;
    void (*write)(Figure&);
    Heard expected;
  };
  const Case cases[] = {
      {"nothing written", [](Figure&) {}, {}},
      {"the body moves", [](Figure& f) { f.body.transform.setLocalPosition({1, 0, 0}); },
       {{"Hand", 1}, {"Shield", 1}}},
      {"the hand turns", [](Figure& f) { f.hand->transform.rotate({0, 10, 0}); }, {{"Hand", 1}}},
      {"the gun under the hand moves", [](Figure& f) { f.hand->child(0)->transform.setLocalPosition({0, 1, 0}); }, {}},
      // Joints written one after another, parents and children in any order: one report each.
      {"an animated pose",
       [](Figure& f) {
         f.hand->transform.setLocalRotation(Quat::euler(0, 5, 0));
         f.arm->transform.setLocalRotation(Quat::euler(5, 0, 0));
         f.body.transform.setLocalScale({2, 2, 2});
         f.arm->transform.setLocalPosition({0, 2, 0});
         f.hand->transform.setLocalPosition({0, 0, 1});
       },
       {{"Hand", 1}, {"Shield", 1}}},
      {"the hand is put on the shield", [](Figure& f) { f.hand->setParent(f.shield, false); }, {{"Hand", 1}}},
      // The shield is marked by its first move; the hand, adopted after it, must be reached by
      // the next one all the same (here: heard once, on adoption).
      {"the shield moves, takes the hand and moves again",
       [](Figure& f) {
         f.shield->transform.setLocalPosition({1, 0, 0});
         f.hand->setParent(f.shield, false);
         f.shield->transform.setLocalPosition({2, 0, 0});
       },
       {{"Hand", 1}, {"Shield", 1}}},
  };
  for (const Case& c : cases) {
    Listener listener;
    Figure f(listener);
    c.write(f);
    EXPECT_EQ(listener.take(), c.expected) << c.what;
    // In the next period the next move is heard again.
    f.hand->transform.setLocalPosition({9, 9, 9});
    EXPECT_EQ(listener.take(), (Heard{{"Hand", 1}})) << c.what;
  }
}

TEST(TransformFollower, AFollowerTakenOnMidPeriodHearsTheNextMoveOfAParent) {
  Listener listener;
  Figure f(listener);
  Object& gun = *f.hand->child(0);
  f.body.transform.setLocalPosition({1, 0, 0});  // marks the whole figure for this period
  gun.transform.setFollower(&listener, 3);
  f.body.transform.setLocalPosition({2, 0, 0});
  EXPECT_EQ(listener.take()["Gun"], 1);
  gun.transform.setFollower(nullptr);
  f.body.transform.setLocalPosition({3, 0, 0});
  EXPECT_EQ(listener.take().count("Gun"), 0u);
}

}  // namespace

// Followers taken on and dropped all over a tree that is rearranged, destroyed and reloaded at
// random: a write to any object must still reach every followed object under it, once.
TEST(TransformFollower, AWriteReachesEveryFollowedObjectBelowThroughEveryRearrangement) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    EngineOptions options;
    options.clock = std::make_shared<ManualClock>();
    Engine engine(std::move(options));
    Listener listener;
    cdtest::SceneShaker shaker(engine, seed, [&](Object& o) {
      bool followed = o.transform.follower() != nullptr;
      o.transform.setFollower(followed ? nullptr : &listener, uint32_t(o.name.size()));
    });
    shaker.grow(14);
    for (int step = 0; step < 300; ++step) {
      std::string did = shaker.shake();
      listener.take();
      for (Object* o : shaker.objects()) {
        Heard expected;
        visitTree(*o, [&](Object& below) {
          if (below.transform.follower()) expected[below.name] = 1;
          return true;
        });
        o->transform.setLocalPosition(o->transform.localPosition());
        ASSERT_EQ(listener.take(), expected) << "seed " << seed << " step " << step << " after " << did << ": "
                                             << o->name << " written";
      }
    }
  }
}
