// Moved colliders are posed four at a time; each pose must be the one posing it alone gives, to
// the bit, whatever the depths of the chains that share a batch.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "platform/physics/physics_internal.h"
#include "platform/physics/scene_fixture.h"

using namespace cd;

namespace {

struct WorldPoses : cd::testing::SceneFixture {};

bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

// Chains one to seven joints deep, turned, offset and scaled every way (mirrored, shrunk,
// grown, signed zeros), listed with the depths mixed so that every batch holds chains that end
// at different joints.
TEST_F(WorldPoses, FourAtATimeGiveTheBitsOfOneAtATime) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> offset(-3, 3), angle(-180, 180);
  const float scales[] = {1, 1, 1, 0.5f, 2, -1, 1.25f};
  const float zeros[] = {0.0f, -0.0f};
  auto joint = [&](int depth, auto& self) -> nlohmann::json {
    nlohmann::json j = {{"name", "J" + std::to_string(depth)},
                        {"position", {offset(rng), zeros[rng() % 2], offset(rng)}},
                        {"rotation", {angle(rng), angle(rng), angle(rng)}},
                        {"scale", {scales[rng() % 7], scales[rng() % 7], scales[rng() % 7]}}};
    if (depth > 1) j["children"] = {self(depth - 1, self)};
    return j;
  };
  nlohmann::json scene = {{"objects", nlohmann::json::array()}};
  const int depths[] = {5, 1, 7, 3, 4, 2, 6, 5, 3};
  for (int d : depths) scene["objects"].push_back(joint(d, joint));
  load(scene.dump());

  std::vector<const Object*> objects;
  for (const auto& root : engine->activeScene().roots())
    for (const Object* o = root.get(); o; o = o->children().empty() ? nullptr : o->children().front().get())
      objects.push_back(o);
  std::shuffle(objects.begin(), objects.end(), rng);
  ASSERT_EQ(objects.size() % 4, 0u);
  objects.pop_back();  // a short last batch too

  std::vector<WorldPose> poses(objects.size());
  worldPoses(objects, poses);
  for (size_t i = 0; i < objects.size(); ++i) {
    WorldPose alone = worldPose(*objects[i]);
    const WorldPose& batched = poses[i];
    SCOPED_TRACE(objects[i]->path());
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(sameBits((&batched.position.x)[k], (&alone.position.x)[k]));
      EXPECT_TRUE(sameBits((&batched.scale.x)[k], (&alone.scale.x)[k]));
    }
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(sameBits((&batched.rotation.x)[k], (&alone.rotation.x)[k]));
    EXPECT_EQ(batched.stamp, alone.stamp);
  }
}

}  // namespace
