// The canyon depot's floor, played through the driver in the shipped scene: it is open ground
// under three guns at every post, so each post has a row of sandbags some twenty metres short of
// it. A player crouched behind one, with the posts below him cleared and this one's men awake and
// shooting, keeps his health; standing up there, he is hit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/terrorist_ai.h"
#include "platform/engine/engine.h"
#include "support/game_session.h"

namespace {

using cd::Vec3;

struct CanyonCover : cdtest::GameSession {
  std::vector<TerroristAI*> men() {
    std::vector<TerroristAI*> all;
    for (const auto& child : engine->findByPath("/Levels/Level6/Terrorists")->children())
      if (auto* ai = child->getComponent<TerroristAI>()) all.push_back(ai);
    return all;
  }
  float health() { return get("FpsPlayer.hitPoints").get<float>(); }
};

TEST_F(CanyonCover, CrouchedBehindTheSandbagsShortOfAPostThePlayerIsOutOfItsFire) {
  store("TotalLevels", 10);
  store("SelectedLevel", 5);
  load("Gameplay");
  click("/Canvas/LevelObjective/Start");
  const Vec3 origin = engine->findByPath("/Levels/Level6")->transform.position();
  struct Post {
    float x, z;       // the post, in the level's own metres
    float coverZ;     // the sandbags on the way up to it
  } posts[] = {{-14, 125, 103}, {-6, 160, 138}, {12, 190, 168}, {-8, 214, 192}};
  for (const Post& post : posts) {
    SCOPED_TRACE("the post at " + std::to_string(int(post.x)) + ", " + std::to_string(int(post.z)));
    // The sandbags there, found where the level puts them.
    cd::Object* bags = nullptr;
    for (const auto& cover : engine->findByPath("/Levels/Level6/Cover")->children()) {
      Vec3 at = cover->transform.position() - origin;
      if (cover->name.rfind("Sandbags", 0) == 0 && std::abs(at.z - post.coverZ) < 0.5f && std::abs(at.x - post.x) < 12)
        bags = cover.get();
    }
    ASSERT_NE(bags, nullptr) << "no sandbags on the way up";
    // The posts below are cleared; this one's men are awake; every other man stands down far off.
    int awake = 0;
    for (TerroristAI* ai : men()) {
      Vec3 at = ai->transform().position() - origin;
      bool here = std::hypot(at.x - post.x, at.z - post.z) < 9;
      if (ai->isDead) continue;
      if (here) {
        if (!ai->getAlert()) ai->setAlert();
        ++awake;
      } else if (at.z < post.z + 20) {
        ai->ApplyDamage(1000, {0, 0, 1}, "Body");
      }
    }
    ASSERT_EQ(awake, 3);
    Vec3 behind = bags->transform.position() + Vec3{0, 1.2f, -0.9f};
    ok({{"do", "call"}, {"path", "/FPS Player:FpsWalker.teleport"}, {"args", {{behind.x, behind.y, behind.z}}}});
    set("FpsPlayer.hitPoints", 100);
    ok({{"do", "press"}, {"path", "/Canvas/Controls/CrouchBtn"}});
    seconds(6);
    EXPECT_GT(health(), 95) << "hit while crouched behind the sandbags";
    ok({{"do", "release"}, {"path", "/Canvas/Controls/CrouchBtn"}});
    seconds(6);
    EXPECT_LT(health(), 95) << "standing up there, the post's men should find him";
    set("FpsPlayer.hitPoints", 100);
  }
}

}  // namespace
