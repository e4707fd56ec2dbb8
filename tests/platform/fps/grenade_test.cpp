// Grenades: the throw, the fuse, the blast's alert, its falloff and the cover that stops it.
#include "platform/fps/fps_firearms.h"
#include "platform/fps/fps_grenade.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/kit_scene.h"
#include "platform/fps/test_receiver.h"
#include "platform/fps/weapon_inventory.h"

using namespace cd;
using kittest::Json;
using kittest::TestReceiver;

namespace {

// A target of radius 0.4 with its centre 1 above the origin's height, which records the hits and
// alerts that reach it.
Json receiver(const std::string& name, float x, float z = 0) {
  return {{"name", name},
          {"position", {x, 1, z}},
          {"components", {{{"type", "SphereCollider"}, {"radius", 0.4}}, {{"type", "TestReceiver"}}}}};
}

struct GrenadeTest : kittest::KitScene {
  void build(std::vector<Json> props) {
    Json objects = Json::array();
    objects.push_back({{"name", "Ground"},
                       {"position", {0, -0.5, 0}},
                       {"scale", {400, 1, 400}},
                       {"components", {{{"type", "BoxCollider"}}}}});
    for (auto& p : props) objects.push_back(p);
    load(Json{{"objects", objects}});
    frame();
  }
  TestReceiver& r(const std::string& name) { return get<TestReceiver>("/" + name); }
};

TEST_F(GrenadeTest, TheBlastAlertsWithinFiftyAndHurtsLessFartherOutButNotBehindCover) {
  // A grenade that lies at the origin; its blast is reckoned from a little above it.
  build({{{"name", "Bomb"}, {"position", {0, 0.75, 0}}, {"components", {{{"type", "FpsGrenade"}, {"fuse", 2}}}}},
         receiver("Close", 2), receiver("Mid", 0, -6), receiver("OutOfReach", -9), receiver("Covered", 0, 5),
         {{"name", "Wall"}, {"position", {0, 1, 3}}, {"scale", {3, 3, 0.4}}, {"components", {{{"type", "BoxCollider"}}}}},
         receiver("Earshot", 49), receiver("TooFar", 52)});
  // The build already ran one frame, so about 1.92 s of the 2 s fuse are gone here. The next 0.2 s
  // take it past the end.
  run(1.9);
  EXPECT_EQ(r("Close").alerts, 0) << "the fuse is still burning";
  run(0.2);
  EXPECT_EQ(engine->findByPath("/Bomb"), nullptr) << "gone with the blast";

  // The alert reaches farther than the damage and ignores cover: OutOfReach and Covered are
  // alerted here although neither is hurt below.
  for (const char* name : {"Close", "Mid", "OutOfReach", "Covered", "Earshot"}) EXPECT_EQ(r(name).alerts, 1) << name;
  EXPECT_EQ(r("TooFar").alerts, 0);

  // The bomb's JSON sets only the fuse, so a default grenade has the same damage and radius, and
  // the test follows if those defaults are tuned.
  FpsGrenade defaults;
  // Falls in a straight line from full damage at the centre to nothing at the radius. The
  // tolerance of 0.5 in the checks allows for the small height difference between the blast and
  // the targets' centres.
  auto expected = [&](float d) { return defaults.damage * (1 - d / defaults.blastRadius); };
  ASSERT_EQ(r("Close").hits.size(), 1u);
  EXPECT_NEAR(r("Close").total(), expected(2), 0.5);
  EXPECT_NEAR(r("Close").hits[0].direction.x, 1, 1e-3) << "away from the blast";
  EXPECT_NEAR(r("Mid").total(), expected(6), 0.5);
  EXPECT_LT(r("Mid").total(), r("Close").total());
  EXPECT_TRUE(r("OutOfReach").hits.empty());
  // The wall stands at z = 3, between the blast and this target at z = 5. Mid, at a greater
  // distance but in the open, is hurt, so distance cannot be what spared this one.
  EXPECT_TRUE(r("Covered").hits.empty()) << "the wall took it";
}

TEST_F(GrenadeTest, ThrownFromTheReserveAlongTheViewOnlyWhenOwned) {
  build({{{"name", "Player"},
          {"components", {{{"type", "FpsPlayer"}}, {{"type", "KitTestInput"}}, {{"type", "CapsuleCollider"}},
                          {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}},
          {"children",
           {{{"name", "Eyes"},
             {"position", {0, 0.7, 0}},
             {"components", {{{"type", "Camera"}}}},
             {"children", {{{"name", "Rig"}, {"prefab", "Weapons"}}}}}}}}});
  // The scene is loaded with the player at the origin, where the ground's top is, so he is lifted
  // before anything is thrown.
  at("/Player").transform.setPosition({0, 1, 0});
  auto& inv = get<WeaponInventory>("/Player/Eyes/Rig");
  FpsInput& input = *get<FpsPlayer>("/Player").input();
  // Each call steps one frame with the control held and one with it released, so the next call
  // begins from a released control.
  auto press = [&] {
    input.grenadeHold = true;
    frame();
    input.grenadeHold = false;
    frame();
  };
  press();
  EXPECT_TRUE(engine->findObjectsOfType<FpsGrenade>().empty()) << "not owned";
  inv.grenade->owned = true;
  inv.grenade->reserve = 2;
  press();
  auto thrown = engine->findObjectsOfType<FpsGrenade>();
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_EQ(inv.grenade->reserve, 1);
  run(1);
  // The pointer is good only while the grenade lives, as the blast destroys its object, so it is
  // read here and not after the next run.
  Vec3 p = thrown[0]->transform().position();
  EXPECT_GT(p.z, 5) << "out along the view";
  EXPECT_LT(p.y, 1.5f) << "and down again";
  run(2.5);
  EXPECT_TRUE(engine->findObjectsOfType<FpsGrenade>().empty()) << "exploded";
  EXPECT_LT(get<FpsPlayer>("/Player").hitPoints, 100.1f);
  // One grenade is left for these two presses, so the second already finds the reserve empty.
  // Neither it nor the one after may take the count below zero.
  press();
  press();
  EXPECT_EQ(inv.grenade->reserve, 0);
  press();
  EXPECT_EQ(inv.grenade->reserve, 0);
}

}  // namespace
