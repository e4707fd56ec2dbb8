// A grenade thrown with the real GRENADE button in the shipped farm level: its flight leaves a
// trail of smoke from a little past the hand to where it comes down, the trail goes away after
// it, and a paused game leaves none.
#include "platform/fps/smoke_trail.h"
#include "support/game_session.h"

namespace {

struct GrenadeTrail : cdtest::GameSession {
  void SetUp() override {
    GameSession::SetUp();
    store("Grenades", 1);
    store("TotalLevels", 3);
    store("SelectedLevel", 1);
    load(3);
    click("/Canvas/LevelObjective/Start");
    seconds(3.2);  // the store's grenades are handed over
  }
  std::vector<cd::Vec3> puffs() {
    std::vector<cd::Vec3> at;
    for (cd::SmokePuff* p : engine->findObjectsOfType<cd::SmokePuff>()) at.push_back(p->transform().position());
    return at;
  }
  cd::Vec3 eye() { return engine->findByPath("/FPS Player/FPS Camera")->transform.position(); }
};

TEST_F(GrenadeTrail, TheFlightLeavesATrailFromPastTheHandToWhereItComesDown) {
  click("/Canvas/Controls/GrenadeSlot/GrenadeBtn");
  seconds(0.8);
  std::vector<cd::Vec3> trail = puffs();
  ASSERT_GE(trail.size(), 10u) << "a puff every few frames of the flight";
  float nearest = 1e9f, farthest = 0;
  for (cd::Vec3 p : trail) {
    nearest = std::min(nearest, cd::Vec3::distance(p, eye()));
    farthest = std::max(farthest, cd::Vec3::distance(p, eye()));
  }
  EXPECT_GT(nearest, 1.5f) << "no smoke in the thrower's face";
  EXPECT_GT(farthest, 9.0f) << "out to where the grenade is";

  seconds(3.5);  // it has gone off, and the last puffs have shrunk away
  EXPECT_TRUE(puffs().empty());
}

TEST_F(GrenadeTrail, APausedGameLeavesNoTrail) {
  click("/Canvas/Controls/GrenadeSlot/GrenadeBtn");
  seconds(0.3);
  set("time.timeScale", 0);
  size_t before = puffs().size();
  seconds(1);
  EXPECT_EQ(puffs().size(), before) << "nothing moves, nothing is left behind";
  set("time.timeScale", 1);
}

}  // namespace
