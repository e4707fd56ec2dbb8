// Sweeps asked again are answered from memory while nothing they could meet has changed: after
// every kind of change, each remembered answer must be the one a fresh sweep gives, to the bit.
#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/scene_fixture.h"

using namespace cd;

namespace {

struct SweepMemory : cd::testing::SceneFixture {
  PhysicsWorld& world() { return *engine->system<PhysicsWorld>(); }
};

// A floor, a crate off to one side with a second, switched-off collider in the way, an empty
// post in the way, a trigger off to the side, a ball high up, and the walker's own body.
constexpr const char* kYard = R"({"objects":[
  {"name":"Floor","components":[{"type":"BoxCollider","size":[20,1,20],"center":[0,-0.5,0]}]},
  {"name":"Crate","position":[6,0.5,0],"components":[{"type":"BoxCollider","size":[1,1,1]}]},
  {"name":"Hidden","position":[0,0.4,0],"components":[{"type":"BoxCollider","size":[1,0.8,1],"enabled":false}]},
  {"name":"Post","position":[2.5,0.5,0]},
  {"name":"Ring","position":[8,1,8],"components":[{"type":"SphereCollider","radius":1,"isTrigger":true}]},
  {"name":"Ball","position":[-1.5,40,0],"components":[{"type":"SphereCollider","radius":0.3},{"type":"Rigidbody"}]},
  {"name":"Self","position":[5,1,5],"components":[{"type":"CapsuleCollider"}]}]})";

bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameBits(Vec3 a, Vec3 b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }

TEST_F(SweepMemory, ARememberedSweepIsTheFreshOneAfterEveryChange) {
  load(kYard);
  run(0.02);
  QueryFilter plain;
  plain.ignore = &object("/Self");
  plain.layerMask = ~(1u << 5);
  QueryFilter withTriggers = plain;
  withTriggers.hitTriggers = true;
  struct Sweep {
    Vec3 from, to;
    QueryFilter filter;
  };
  const CapsuleShape body{0.4f, 1.8f};
  // Down onto the floor (as a walker stands), the same seeing triggers, and across the yard.
  const std::vector<Sweep> sweeps = {{{0, 2, 0}, {0, 0.5f, 0}, plain},
                                     {{0, 2, 0}, {0, 0.5f, 0}, withTriggers},
                                     {{-4, 1.2f, 0}, {4, 1.2f, 0}, plain},
                                     {{-1.5f, 2, 0}, {-1.5f, 0.5f, 0}, plain}};

  auto check = [&](const std::string& what) {
    for (size_t i = 0; i < sweeps.size(); ++i) {
      const Sweep& s = sweeps[i];
      world().rememberSweeps = true;
      auto remembered = world().sweepCapsule(body, s.from, s.to, s.filter);
      world().rememberSweeps = false;
      auto fresh = world().sweepCapsule(body, s.from, s.to, s.filter);
      world().rememberSweeps = true;
      SCOPED_TRACE(what + ", sweep " + std::to_string(i));
      ASSERT_EQ(remembered.has_value(), fresh.has_value());
      if (!fresh) continue;
      EXPECT_TRUE(sameBits(remembered->fraction, fresh->fraction));
      EXPECT_TRUE(sameBits(remembered->point, fresh->point));
      EXPECT_TRUE(sameBits(remembered->normal, fresh->normal));
      EXPECT_EQ(remembered->collider, fresh->collider);
      EXPECT_EQ(remembered->object, fresh->object);
    }
  };
  auto moveTo = [&](const char* path, Vec3 at) { return [=, this] { object(path).transform.setPosition(at); }; };
  struct Change {
    std::string what;
    std::function<void()> make;
    int steps = 1;
  };
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"the crate moved into the way", moveTo("/Crate", {0, 0.5f, 0})},
      {"the crate moved on by a hair", moveTo("/Crate", {0.001f, 0.5f, 0})},
      {"the crate gone up to the capsule's start", moveTo("/Crate", {0, 2.5f, 0})},
      {"the crate out of the way again", moveTo("/Crate", {6, 0.5f, 0})},
      {"a hidden collider switched on", [&] { component<BoxCollider>("/Hidden").setEnabled(true); }},
      {"the hidden one on a layer the sweeps pass over",
       [&] {
         auto& c = component<BoxCollider>("/Hidden");
         c.layer = 5;
         c.refresh();
       }},
      {"a collider put on the post", [&] { engine->addComponent<BoxCollider>(object("/Post")); }},
      {"the post's object switched off", [&] { object("/Post").setActive(false); }},
      {"the trigger moved into the way", moveTo("/Ring", {0, 1, 0})},
      {"the walker's own body moved into the way", moveTo("/Self", {0, 1, 0})},
      {"the floor moved down", moveTo("/Floor", {0, -0.3f, 0})},
      {"the floor taken away", [&] { engine->destroy(object("/Floor")); }},
      {"the ball falling through the last sweep", [] {}, 150},
  };
  uint64_t recalledBefore = world().sweepsRecalled();
  check("at the start");
  for (const Change& c : changes) {
    c.make();
    check(c.what + ", before the step");
    for (int step = 0; step < c.steps; ++step) {
      run(0.02);
      check(c.what + ", step " + std::to_string(step + 1));
    }
  }
  // Most of those asks were answered from memory.
  EXPECT_GT(world().sweepsRecalled() - recalledBefore, 300u);
}

}  // namespace
