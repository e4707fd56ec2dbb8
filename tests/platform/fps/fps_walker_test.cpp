// The player's body in a small yard: a floor, a wall, a crate, kerbs and ramps.
#include "platform/fps/fps_player.h"
#include "platform/fps/fps_walker.h"
#include "platform/fps/kit_scene.h"
#include "platform/physics/colliders.h"

using namespace cd;
using kittest::Json;

namespace {

// Position is the centre and size the full extent: a wall at z = 5 that is 1 thick has its near
// face at z = 4.5.
Json box(const std::string& name, Vec3 position, Vec3 size, Vec3 rotation = {}) {
  return {{"name", name},
          {"position", {position.x, position.y, position.z}},
          {"rotation", {rotation.x, rotation.y, rotation.z}},
          {"scale", {size.x, size.y, size.z}},
          {"components", {{{"type", "BoxCollider"}}}}};
}

struct WalkerTest : kittest::KitScene {
  // The player stands on a 0.5 m thick floor whose top is at y = 0, facing +z.
  void build(std::vector<Json> props, Vec3 start = {0, 0.95f, 0}) {
    Json objects = Json::array();
    objects.push_back(box("Floor", {0, -0.25f, 0}, {200, 0.5f, 200}));
    for (auto& p : props) objects.push_back(p);
    objects.push_back({{"name", "Player"},
                       {"position", {start.x, start.y, start.z}},
                       {"components",
                        {{{"type", "FpsPlayer"}},
                         {{"type", "KitTestInput"}},
                         {{"type", "FpsWalker"}, {"view", "/Player/Eyes"}},
                         {{"type", "CapsuleCollider"}},
                         {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}},
                       {"children", {{{"name", "Eyes"}, {"position", {0, 0.7, 0}}}}}});
    load(Json{{"objects", objects}});
    frame();
  }
  FpsWalker& walker() { return get<FpsWalker>("/Player"); }
  // Looked up on every call, as each build replaces the player and its input with new ones.
  FpsInput& input() { return *get<FpsPlayer>("/Player").input(); }
  Vec3 position() { return at("/Player").transform.position(); }
  // The body's position is its middle, so the soles are half the standing height below it.
  float feet() { return position().y - walker().height / 2; }
  // The values stay in force until the next push, so one call keeps the player walking through any
  // number of frames.
  void push(float x, float y) {
    input().moveX = x;
    input().moveY = y;
  }
};

TEST_F(WalkerTest, FallsToTheFloorAndStandsOnIt) {
  build({}, {0, 3, 0});
  run(2);
  EXPECT_TRUE(walker().grounded);
  EXPECT_NEAR(feet(), 0, 0.03);
  CapsuleCollider& c = get<CapsuleCollider>("/Player");
  EXPECT_FLOAT_EQ(c.height, walker().height);  // enemy rays see the body the walker moves
}

TEST_F(WalkerTest, StopsAtAWallAndSlidesAlongIt) {
  build({box("Wall", {0, 2, 5}, {40, 4, 1})});
  push(0, 1);
  run(3);
  const float limit = 4.5f - walker().radius;
  EXPECT_LE(position().z, limit + 0.001f);
  // The lower bound matters too: a body that stopped well short of the wall would pass the check
  // above.
  EXPECT_GT(position().z, limit - 0.05f);
  push(1, 1);  // into the wall at an angle: the body runs along it
  float x = position().x;
  run(1);
  EXPECT_GT(position().x - x, 2.0f);
  EXPECT_LE(position().z, limit + 0.001f);
}

TEST_F(WalkerTest, NeverPassesThroughAThinWallOrTheFloorAtAnyFrameTime) {
  // At 1/3 s a frame, any speed above 0.06 m/s carries the body farther in one step than the
  // sheet's 2 cm. A walker that tested only where it ends up would come out on the far side.
  for (double dt : {1.0 / 240, 1.0 / 60, 1.0 / 10, 1.0 / 3}) {
    build({box("Sheet", {0, 2, 3}, {40, 4, 0.02f})}, {0, 6, 0});
    input().sprintHold = true;
    push(0, 1);
    run(4, dt);
    EXPECT_LT(position().z, 3.0f) << "frame time " << dt;
    EXPECT_NEAR(feet(), 0, 0.05) << "frame time " << dt;
  }
}

TEST_F(WalkerTest, JumpsOntoACrateAndFallsOffItsFarSide) {
  build({box("Crate", {0, 0.5f, 3}, {4, 1, 2})});
  push(0, 1);
  // The crate's near face is at z = 2 and its top at y = 1, so without a jump the player is held
  // in front of it.
  run(1.5);
  EXPECT_LT(position().z, 2.0f) << "a metre is no step";
  EXPECT_NEAR(feet(), 0, 0.03);

  // Forward is still pushed from before, so the jump carries the player over the edge. The press
  // lasts one frame only.
  input().jumpPress = true;
  frame();
  input().jumpPress = false;
  bool stoodOnIt = false;
  // Looks after every frame for up to a second, because the player keeps walking and a single look
  // at the end could find him already off the crate.
  for (int i = 0; i < 60 && !stoodOnIt; ++i) {
    frame();
    stoodOnIt = walker().grounded && std::abs(feet() - 1.0f) < 0.03f;
  }
  EXPECT_TRUE(stoodOnIt);

  run(1.5);  // on past the far edge
  EXPECT_GT(position().z, 4.5f);
  EXPECT_NEAR(feet(), 0, 0.03);
  EXPECT_TRUE(walker().grounded);
}

TEST_F(WalkerTest, ClimbsKerbsAndSlopesWithinTheLimitsOnly) {
  struct Case {
    const char* what;
    Json prop;
    bool climbs;
  };
  // Ramps rise towards +z from where they leave the floor at z = 2.
  auto ramp = [](float degrees) {
    // The slab is 20 long and 0.2 thick, and its centre is placed so that the low end sits at z =
    // 2 with its middle 0.1 under the floor, which brings the top face level with the floor there.
    // For 25 degrees the centre is at about y = 4.13, z = 11.06. The negative rotation lifts the
    // far end.
    float half = 10, rad = degrees * kDegToRad;
    return box("Ramp", {0, std::sin(rad) * half - 0.1f, 2 + std::cos(rad) * half}, {4, 0.2f, 2 * half},
               {-degrees, 0, 0});
  };
  const Case cases[] = {
      {"a 0.3 m kerb", box("Kerb", {0, 0.15f, 7}, {4, 0.3f, 10}), true},
      {"a 0.6 m ledge", box("Ledge", {0, 0.3f, 7}, {4, 0.6f, 10}), false},
      {"a 25 degree slope", ramp(25), true},
      {"a 60 degree slope", ramp(60), false},
  };
  for (const auto& c : cases) {
    build({c.prop});
    push(0, 1);
    run(2.5);
    // Every prop starts at z = 2, so 2.5 s of walking reaches it. The kerb's top at 0.3 clears the
    // 0.25 mark, while a refused obstacle must leave the feet within 0.05 of the floor.
    if (c.climbs)
      EXPECT_GT(feet(), 0.25f) << c.what;
    else
      EXPECT_LT(feet(), 0.05f) << c.what;
  }
}

TEST_F(WalkerTest, CrouchesLowAndStaysDownUnderARoof) {
  // The underside is at y = 1.4 and the roof covers z from 2 to 6.
  build({box("Roof", {0, 1.5f, 4}, {4, 0.2f, 4})});
  input().crouchHold = true;
  frame();
  EXPECT_TRUE(walker().crouching);
  EXPECT_FLOAT_EQ(get<CapsuleCollider>("/Player").height, walker().crouchHeight);
  // The collider had to change within one frame, while the view is given a second to come down.
  run(1);
  EXPECT_NEAR(at("/Player/Eyes").transform.localPosition().y, 0.7f - walker().crouchViewDrop, 1e-4);
  push(0, 1);
  run(1);  // in under the roof, slowly
  // The walk began at z = 0, so after one second the position equals the speed.
  EXPECT_NEAR(position().z, walker().crouchSpeed * 1.0f, 0.2f);
  push(0, 0);
  // From here on crouching is no longer asked for. Only the lack of room keeps the player down,
  // and he must rise by himself past z = 6 with no further input.
  input().crouchHold = false;
  run(0.5);
  EXPECT_TRUE(walker().crouching) << "no head room";
  push(0, 1);
  run(3);
  EXPECT_FALSE(walker().crouching) << "stood up once out from under it";
  EXPECT_FLOAT_EQ(get<CapsuleCollider>("/Player").height, walker().height);
}

}  // namespace
