#include "platform/physics/physics_world.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/scene_fixture.h"

using namespace cd;

namespace {

struct Physics : cd::testing::SceneFixture {
  PhysicsWorld& world() { return *engine->system<PhysicsWorld>(); }
};

// A shooter at the origin looks down +z at an enemy behind a low wall.
constexpr const char* kRange = R"({"objects":[
  {"name":"Cover","tag":"Cover","position":[0,1,5],"components":[{"type":"BoxCollider","size":[4,2,1],"layer":3}]},
  {"name":"Enemy","tag":"Enemy","position":[0,1,10],"components":[{"type":"CapsuleCollider"}]},
  {"name":"Zone","position":[0,1,2],"components":[{"type":"SphereCollider","radius":0.5,"isTrigger":true}]},
  {"name":"Ground","tag":"Terrain","components":[{"type":"BoxCollider","size":[50,1,50],"center":[0,-0.5,0]}]}]})";

TEST_F(Physics, RayIsStoppedByCoverWithPointNormalAndTag) {
  load(kRange);
  auto hit = world().raycast({0, 1, 0}, {0, 0, 1}, 100);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->tag, "Cover");
  EXPECT_EQ(hit->object, &object("/Cover"));
  EXPECT_EQ(hit->collider, &component<BoxCollider>("/Cover"));
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3);
}

TEST_F(Physics, RayOptionsDecideWhatStopsIt) {
  load(kRange);
  struct Case {
    const char* what;
    float maxDistance;
    QueryFilter filter;
    const char* expected;  // null: nothing hit
  };
  const Case cases[] = {
      {"too short to reach the cover", 4.0f, {}, nullptr},
      {"cover's layer masked out", 100, {~(1u << 3), false}, "Enemy"},
      {"triggers count when asked", 100, {kAllLayers, true}, "Zone"},
      {"nothing but layer 3", 100, {1u << 3, true}, "Cover"},
  };
  for (const Case& c : cases) {
    auto hit = world().raycast({0, 1, 0}, {0, 0, 1}, c.maxDistance, c.filter);
    if (!c.expected) {
      EXPECT_FALSE(hit) << c.what;
    } else {
      ASSERT_TRUE(hit) << c.what;
      EXPECT_EQ(hit->object->name, c.expected) << c.what;
    }
  }
  // A ray along the floor's surface downward finds the floor, tagged for footsteps.
  auto down = world().raycast({3, 5, 3}, {0, -1, 0});
  ASSERT_TRUE(down);
  EXPECT_EQ(down->tag, "Terrain");
  EXPECT_NEAR(down->distance, 5.0f, 1e-3);
}

TEST_F(Physics, StaticCollidersFollowTheirTransformAndLeaveWhenDisabled) {
  load(kRange);
  object("/Cover").transform.setPosition({10, 1, 5});  // moved out of the line of fire
  run(0.02);
  auto hit = world().raycast({0, 1, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->tag, "Enemy");
  object("/Enemy").setActive(false);
  EXPECT_FALSE(world().raycast({0, 1, 0}, {0, 0, 1}, 30));
  object("/Enemy").setActive(true);
  EXPECT_TRUE(world().raycast({0, 1, 0}, {0, 0, 1}, 30));
}

// Whatever writes a transform or rearranges the tree, the colliders on it and under it are where
// it says by the next step. Turning a parent used to leave its children's colliders behind.
TEST_F(Physics, CollidersFollowEveryTransformWriteOfTheirObjectOrItsParents) {
  struct Rig {
    PhysicsWorld& world;
    Object& arm;
    Object& blade;
    Object& mount;  // a root of its own, 8 m to the side
  };
  struct Case {
    const char* what;
    void (*move)(Rig&);
  };
  const Case cases[] = {
      {"the arm turns a step", [](Rig& r) { r.arm.transform.rotate({0, 180, 0}); }},
      {"the arm's angles are set", [](Rig& r) { r.arm.transform.setLocalEulerAngles({0, 90, 0}); }},
      {"the arm's local rotation is set", [](Rig& r) { r.arm.transform.setLocalRotation(Quat::euler(0, -90, 0)); }},
      {"the arm moves", [](Rig& r) { r.arm.transform.setLocalPosition({8, 0, 0}); }},
      {"the arm grows", [](Rig& r) { r.arm.transform.setLocalScale({2, 2, 2}); }},
      {"the blade moves on the arm", [](Rig& r) { r.blade.transform.setLocalPosition({-4, 1, 0}); }},
      {"the blade is put on the mount as it stands", [](Rig& r) { r.blade.setParent(&r.mount, false); }},
      {"the arm is put on the mount, which then moves",
       [](Rig& r) {
         r.arm.setParent(&r.mount, false);
         r.mount.transform.setLocalPosition({-8, 0, 0});
       }},
      {"the blade is taken off the arm as it stands", [](Rig& r) { r.blade.setParent(nullptr, false); }},
      {"the arm moves while switched off",
       [](Rig& r) {
         r.arm.setActive(false);
         r.arm.transform.setLocalPosition({8, 0, 0});
         r.arm.setActive(true);
       }},
      // A query builds the switched collider anew between the two moves of the arm.
      {"the blade's collider is rebuilt between two moves of the arm",
       [](Rig& r) {
         r.arm.transform.setLocalPosition({4, 0, 0});
         auto& box = *r.blade.getComponent<BoxCollider>();
         box.setEnabled(false);
         box.setEnabled(true);
         r.world.raycast({0, 20, 0}, {0, -1, 0});
         r.arm.transform.setLocalPosition({8, 0, 0});
       }},
  };
  auto hitFromAbove = [&](Vec3 at) {
    auto hit = world().raycast({at.x, 20, at.z}, {0, -1, 0}, 40);
    return hit && hit->object->name == "Blade";
  };
  for (const Case& c : cases) {
    load(R"({"objects":[{"name":"Arm","position":[0,0,8],"children":[
      {"name":"Blade","position":[0,1,5],"components":[{"type":"BoxCollider"}]}]},
      {"name":"Mount","position":[8,0,0]}]})");
    run(0.02);
    Rig rig{world(), object("/Arm"), object("/Arm/Blade"), object("/Mount")};
    Vec3 before = rig.blade.transform.position();
    ASSERT_TRUE(hitFromAbove(before)) << c.what;
    c.move(rig);
    Vec3 after = rig.blade.transform.position();
    ASSERT_GT(Vec3::distance(before, after), 2.0f) << c.what;
    run(0.02);
    EXPECT_TRUE(hitFromAbove(after)) << c.what;
    EXPECT_FALSE(hitFromAbove(before)) << c.what;
  }
}

// A collider carried along in small steps (a hit zone on a walking figure) keeps a roomy
// broadphase box, re-made only when it walks out of it; rays still find the shape exactly where
// it is at every step, and nothing where it was or is about to be.
TEST_F(Physics, ACreepingColliderIsHitExactlyWhereItIsAtEveryStep) {
  load(R"({"objects":[{"name":"Walker","children":[
    {"name":"Zone","position":[0,1,5],"components":[{"type":"BoxCollider","size":[0.4,0.4,0.4]}]}]}]})");
  run(0.02);
  Object& walker = object("/Walker");
  auto zoneBelow = [&](float x) {
    auto hit = world().raycast({x, 20, 5}, {0, -1, 0}, 40);
    return hit && hit->object->name == "Zone";
  };
  for (int step = 1; step <= 60; ++step) {
    float x = 0.05f * float(step);
    walker.transform.setLocalPosition({x, 0, 0});
    run(0.02);
    ASSERT_TRUE(zoneBelow(x)) << "step " << step;
    ASSERT_TRUE(zoneBelow(x + 0.19f)) << "step " << step;
    ASSERT_FALSE(zoneBelow(x + 0.25f)) << "step " << step;
    ASSERT_FALSE(zoneBelow(x - 0.25f)) << "step " << step;
  }
}

// A figure holding its pose writes its joints with the values they had; its zone stays where it
// is, and a turn in place, with the zone's centre where it was, still reaches it.
TEST_F(Physics, AHeldPoseKeepsItsZoneAndATurnInPlaceReachesIt) {
  load(R"({"objects":[{"name":"Body","children":[
    {"name":"Beam","position":[0,1,0],"components":[{"type":"BoxCollider","size":[6,0.2,0.2]}]}]}]})");
  run(0.02);
  Object& body = object("/Body");
  auto beamBelow = [&](float x, float z) {
    auto hit = world().raycast({x, 20, z}, {0, -1, 0}, 40);
    return hit && hit->object->name == "Beam";
  };
  for (int step = 0; step < 3; ++step) {
    body.transform.setLocalRotation(body.transform.localRotation());
    body.transform.setLocalPosition(body.transform.localPosition());
    run(0.02);
    EXPECT_TRUE(beamBelow(2.5f, 0)) << "held, step " << step;
    EXPECT_FALSE(beamBelow(0, 2.5f)) << "held, step " << step;
  }
  body.transform.setLocalRotation(Quat::euler(0, 90, 0));
  run(0.02);
  EXPECT_FALSE(beamBelow(2.5f, 0));
  EXPECT_TRUE(beamBelow(0, 2.5f));
}

TEST_F(Physics, OverlapSphereFindsWhatIsInside) {
  load(kRange);
  auto names = [&](Vec3 c, float r, QueryFilter f) {
    std::vector<std::string> out;
    for (Collider* col : world().overlapSphere(c, r, f)) out.push_back(col->object().name);
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(names({0, 1.5f, 6}, 1.0f, {}), (std::vector<std::string>{"Cover"}));
  EXPECT_EQ(names({0, 1, 3}, 0.9f, {}), (std::vector<std::string>{}));
  EXPECT_EQ(names({0, 1, 3}, 0.9f, {kAllLayers, true}), (std::vector<std::string>{"Zone"}));
  EXPECT_EQ(names({0, 0.5f, 7.5f}, 2.6f, {}), (std::vector<std::string>{"Cover", "Enemy", "Ground"}));
}

// Two crates dropped from 30 m over a terrain: the one with less drag falls faster and both come
// to rest on the ground.
constexpr const char* kDrop = R"({"objects":[
  {"name":"Ground","tag":"Terrain","components":[{"type":"TerrainCollider","width":40,"length":40,
    "heights":[[0,0,0],[0,0,0],[0,0,0]]}]},
  {"name":"Heavy","position":[10,30,10],"components":[{"type":"SphereCollider","radius":0.5},
    {"type":"Rigidbody","drag":1.0}]},
  {"name":"Light","position":[30,30,30],"components":[{"type":"SphereCollider","radius":0.5},
    {"type":"Rigidbody","drag":0.3}]}]})";

TEST_F(Physics, LessDragFallsFasterAndBothLandOnTheTerrain) {
  load(kDrop);
  run(1.0);
  auto& heavy = component<Rigidbody>("/Heavy");
  auto& light = component<Rigidbody>("/Light");
  float yHeavy = object("/Heavy").transform.position().y, yLight = object("/Light").transform.position().y;
  EXPECT_LT(yLight, yHeavy);
  EXPECT_LT(light.velocity.y, heavy.velocity.y);
  // One second with drag d: v = v * 1/(1 + d dt) - g dt each step.
  float v = 0;
  for (int i = 0; i < 50; ++i) v = v / (1 + 1.0f * 0.02f) - 9.81f * 0.02f;
  EXPECT_NEAR(heavy.velocity.y, v, 0.05f);
  run(12.0);
  for (const char* path : {"/Heavy", "/Light"}) {
    EXPECT_NEAR(object(path).transform.position().y, 0.5f, 0.05f) << path;
    auto hit = world().raycast(object(path).transform.position(), {0, -1, 0}, 2);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->tag, "Terrain");
  }
  EXPECT_NEAR(heavy.velocity.length(), 0.0f, 0.05f);
}

// Grenade-sized balls thrown hard at the ground, at a slant and straight down: each moves several
// of its own sizes in a step, and each must still stop on the terrain instead of passing through.
TEST_F(Physics, SmallFastBodiesStopOnTheGroundInsteadOfPassingThrough) {
  load(R"({"objects":[
    {"name":"Ground","tag":"Terrain","components":[{"type":"TerrainCollider","width":40,"length":40,
      "heights":[[0,0,0],[0,0,0],[0,0,0]]}]},
    {"name":"Slant","position":[10,2,10],"components":[{"type":"SphereCollider","radius":0.07},
      {"type":"Rigidbody","mass":0.4,"velocity":[12,-18,0]}]},
    {"name":"Down","position":[25,2,25],"components":[{"type":"SphereCollider","radius":0.07},
      {"type":"Rigidbody","mass":0.4,"velocity":[0,-30,0]}]}]})");
  run(2.0);
  for (const char* path : {"/Slant", "/Down"})
    EXPECT_GT(object(path).transform.position().y, 0.0f) << path << " fell through the ground";
}

// Bodies that touch are solved together: a crate dropped on another settles on top of it, a
// third falls on its own, and all three come to rest, among static colliders the islands never
// look at.
TEST_F(Physics, CratesDroppedOnEachOtherSettleIntoAStack) {
  load(R"({"objects":[
    {"name":"Floor","components":[{"type":"BoxCollider","size":[40,1,40],"center":[0,-0.5,0]}]},
    {"name":"Post","position":[5,1,5],"components":[{"type":"BoxCollider","size":[0.5,2,0.5]}]},
    {"name":"Bottom","position":[0,0.5,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody","mass":4}]},
    {"name":"Top","position":[0.1,3,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]},
    {"name":"Apart","position":[-6,2,-6],"components":[{"type":"BoxCollider"},{"type":"Rigidbody"}]}]})");
  run(6.0);
  EXPECT_NEAR(object("/Bottom").transform.position().y, 0.5f, 0.05f);
  EXPECT_NEAR(object("/Top").transform.position().y, 1.5f, 0.05f);
  EXPECT_NEAR(object("/Apart").transform.position().y, 0.5f, 0.05f);
  for (const char* path : {"/Bottom", "/Top", "/Apart"})
    EXPECT_LT(component<Rigidbody>(path).velocity.length(), 0.05f) << path;
}

TEST_F(Physics, BodiesAddedAtRunTimeFallAndTakeVelocityFromGameCode) {
  load(R"({"objects":[{"name":"Crate","position":[0,10,0],"components":[{"type":"BoxCollider"}]}]})");
  Object& crate = object("/Crate");
  // A ray from above meets the crate where it is now: its broadphase box went along with it.
  auto crateBelow = [&] {
    Vec3 at = crate.transform.position();
    auto hit = world().raycast({at.x, 30, at.z}, {0, -1, 0}, 60);
    return hit && hit->object == &crate && std::abs(hit->point.y - (at.y + 0.5f)) < 1e-3f;
  };
  run(0.5);
  EXPECT_EQ(crate.transform.position().y, 10.0f);  // static until it gets a body
  auto& body = engine->addComponent<Rigidbody>(crate);
  run(0.5);
  EXPECT_LT(crate.transform.position().y, 9.0f);
  body.velocity = {5, 0, 0};
  body.useGravity = false;  // noticed at the next step, which builds the body anew
  float x = crate.transform.position().x;
  run(1.0);
  EXPECT_NEAR(crate.transform.position().x - x, 5.0f, 0.05f);
  EXPECT_NEAR(body.velocity.y, 0.0f, 1e-4);
  EXPECT_TRUE(crateBelow());
  body.isKinematic = true;
  crate.transform.setPosition({0, 3, 0});  // kinematic bodies go where they are put
  run(0.2);
  EXPECT_EQ(crate.transform.position(), (Vec3{0, 3, 0}));
}

TEST_F(Physics, IgnoredPairsPassThroughEachOther) {
  load(R"({"objects":[
    {"name":"Floor","components":[{"type":"BoxCollider","size":[10,1,10]}]},
    {"name":"Ghost","position":[2,3,0],"components":[{"type":"SphereCollider"},{"type":"Rigidbody"}]},
    {"name":"Solid","position":[-2,3,0],"components":[{"type":"SphereCollider"},{"type":"Rigidbody"}]}]})");
  world().ignoreCollision(component<SphereCollider>("/Ghost"), component<BoxCollider>("/Floor"));
  EXPECT_TRUE(world().isIgnoringCollision(component<BoxCollider>("/Floor"), component<SphereCollider>("/Ghost")));
  run(2.0);
  EXPECT_LT(object("/Ghost").transform.position().y, -5.0f);
  EXPECT_NEAR(object("/Solid").transform.position().y, 1.0f, 0.05f);
}

}  // namespace

namespace {

// Every shape under a ray from above; the asset folder holds one mesh.
struct Shapes : Physics {
  std::filesystem::path root;
  EngineOptions options() override {
    root = std::filesystem::path(::testing::TempDir()) /
           ("shapes-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(root / "meshes");
    std::ofstream(root / "meshes" / "slab.json")
        << R"({"vertices": [[-1,1,-1],[1,1,-1],[1,1,1],[-1,1,1]], "indices": [0,1,2, 0,2,3]})";
    std::ofstream(root / "meshes" / "broken.json") << R"({"vertices": [[0,0,0]], "indices": [0,1,2]})";
    EngineOptions o = Physics::options();
    o.assetRoot = root;
    return o;
  }
  void TearDown() override {
    Physics::TearDown();
    std::filesystem::remove_all(root);
  }
};

TEST_F(Shapes, EachShapeStopsARayAtItsSurface) {
  load(R"({"objects":[
    {"name":"Box","scale":[1,2,1],"components":[{"type":"BoxCollider","size":[2,2,2]}]},
    {"name":"Ball","position":[10,0,0],"components":[{"type":"SphereCollider","center":[0,1,0]}]},
    {"name":"Pipe","position":[20,0,0],"components":[{"type":"CapsuleCollider","radius":0.5,"height":4,"direction":0}]},
    {"name":"Slab","position":[30,0,0],"components":[{"type":"MeshCollider",
      "vertices":[[-1,1,-1],[1,1,-1],[1,1,1],[-1,1,1]],"indices":[0,1,2,0,2,3]}]},
    {"name":"BigSlab","position":[40,0,0],"scale":[2,2,2],"components":[{"type":"MeshCollider","mesh":"slab"}]},
    {"name":"Ramp","position":[50,0,0],"tag":"Terrain","components":[{"type":"TerrainCollider","width":10,"length":10,
      "heights":[[0,0,0],[2,2,2],[4,4,4]]}]}]})");
  struct Case {
    const char* name;
    float x, z, surfaceY;
  };
  const Case cases[] = {
      {"Box", 0.5f, 0.5f, 2.0f},     {"Ball", 10, 0, 1.5f},         {"Pipe", 20, 0, 0.5f},
      {"Pipe", 21.8f, 0, 0.4f},      {"Slab", 30.5f, 0.5f, 1.0f},   {"BigSlab", 41.5f, 1.5f, 2.0f},
      {"Ramp", 55, 2.5f, 1.0f},      {"Ramp", 52, 7.5f, 3.0f},
  };
  for (const Case& c : cases) {
    auto hit = world().raycast({c.x, 10, c.z}, {0, -1, 0}, 20);
    ASSERT_TRUE(hit) << c.name << " at x " << c.x;
    EXPECT_EQ(hit->object->name, c.name);
    EXPECT_NEAR(hit->point.y, c.surfaceY, 5e-3) << c.name << " at x " << c.x;  // convex casts are this close
  }
  EXPECT_FALSE(world().raycast({21.8f, 10, 0.45f}, {0, -1, 0}, 20)) << "past the pipe's side";
  auto& ramp = component<TerrainCollider>("/Ramp");
  EXPECT_NEAR(ramp.sampleHeight({52, 0, 7.5f}), 3.0f, 1e-4);
  EXPECT_EQ(ramp.sampleHeight({45, 0, 7.5f}), 0.0f);  // off the terrain
}

TEST_F(Shapes, ABrokenMeshAssetStopsTheLoadAndSaysWhy) {
  SceneBuilder b(engine->assets(), "test.json",
                 Json::parse(R"({"objects":[{"name":"M","components":[{"type":"MeshCollider","mesh":"broken"}]}]})"),
                 "Test", -1);
  b.finish();
  ASSERT_FALSE(b.ok());
  EXPECT_NE(b.errors().front().find("broken.json"), std::string::npos) << b.errors().front();
}

}  // namespace
