// The ground of the shipped village at dusk, as the window builds it: under a low sun, open
// ground is lit and coloured alike on both sides of every face's edge, so that no grid line shows
// as a seam running off to the horizon (the landing point stands on one and looks down it), while
// its hillsides keep their facets.
#include "frontend/ground_mesh.h"

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "platform/physics/colliders.h"
#include "platform/render/scenery_look.h"
#include "support/game_session.h"

namespace {

struct ShippedGround : cdtest::GameSession {};

TEST_F(ShippedGround, OpenGroundShowsNoEdgeOfItsFacesAndHillsKeepTheirFacets) {
  storeTutorialDone();
  store("TotalLevels", 10);
  store("SelectedLevel", 7);
  load(3);
  cd::Object* ground = engine->findByPath("/Levels/Level8/Ground/Terrain");
  ASSERT_TRUE(ground);
  auto* look = ground->getComponent<cd::TerrainRenderer>();
  auto* shape = ground->getComponent<cd::TerrainCollider>();
  ASSERT_TRUE(look && shape);
  const std::vector<float> mesh = cd::gfx::groundMesh(*look, *shape);
  ASSERT_FALSE(mesh.empty());

  // A dusk sun low in the west, as the level's; what one corner of a face shows under it.
  const cd::Vec3 toSun = cd::Vec3{-1, 0.25f, 0.3f}.normalized();
  struct Corner {
    float lit;
    cd::Vec3 normal;
    bool steep;
  };
  std::map<std::tuple<long, long, long>, std::vector<Corner>> corners;
  for (size_t face = 0; face + 27 <= mesh.size(); face += 27) {
    const float* f = &mesh[face];
    cd::Vec3 a{f[0], f[1], f[2]}, b{f[9], f[10], f[11]}, c{f[18], f[19], f[20]};
    cd::Vec3 n = cd::Vec3::cross(c - a, b - a).normalized();
    bool steep = std::abs(n.y) < std::cos(20 * cd::kDegToRad);
    bool gentle = std::abs(n.y) > std::cos(8 * cd::kDegToRad);
    if (!steep && !gentle) continue;
    for (int k = 0; k < 3; ++k) {
      const float* v = f + 9 * k;
      cd::Vec3 m{v[3], v[4], v[5]};
      float light = 0.4f + std::max(0.0f, cd::Vec3::dot(m, toSun));
      float brightness = (v[6] + v[7] + v[8]) / 3 * light;
      corners[{std::lround(v[0] * 100), std::lround(v[1] * 100), std::lround(v[2] * 100)}].push_back({brightness, m, steep});
    }
  }
  int openEdges = 0, steps = 0, facetedHills = 0;
  for (const auto& [where, meeting] : corners)
    for (size_t i = 0; i < meeting.size(); ++i)
      for (size_t j = i + 1; j < meeting.size(); ++j) {
        const Corner &p = meeting[i], &q = meeting[j];
        if (!p.steep && !q.steep) {
          ++openEdges;
          // Two faces of open ground meeting at a corner show it within 1.5 % of each other.
          if (std::abs(p.lit - q.lit) > 0.015f * std::max(p.lit, q.lit)) ++steps;
        } else if (p.steep && q.steep && cd::Vec3::dot(p.normal, q.normal) < std::cos(5 * cd::kDegToRad)) {
          ++facetedHills;
        }
      }
  ASSERT_GT(openEdges, 1000);
  EXPECT_EQ(steps, 0) << "of " << openEdges << " corners of open ground shared by two faces";
  EXPECT_GT(facetedHills, 100) << "hillsides lit face by face";
}

}  // namespace
