// The ten shipped levels, loaded as the game loads them through the driver: each is a place the
// player can land in, walk, and finish. Every terrorist stands on the navmesh and can be reached
// on foot or hit from walkable ground, and an unchanged level takes its navmesh from the cache.
#include <gtest/gtest.h>

#include <DetourNavMeshQuery.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "enemies/player_detector.h"
#include "enemies/terrorist_ai.h"
#include "play/gameplay_controller.h"
#include "progress/game_data.h"
#include "support/game_session.h"

namespace {

using cd::Vec3;

constexpr int kLevels = 10;
constexpr float kEye = 1.6f;  // above the feet, where a shot leaves from

class ShippedLevels : public cdtest::GameSession, public ::testing::WithParamInterface<int> {
 protected:
  std::filesystem::path cacheDir;

  void SetUp() override {
    GameSession::SetUp();
    cacheDir = std::filesystem::path(::testing::TempDir()) /
               ("levels-navcache-" + std::to_string(::getpid()) + "-" + std::to_string(GetParam()));
    std::filesystem::remove_all(cacheDir);
    cd::NavMeshCache::clearMemory();
    nav().cache().setDirectory(cacheDir);
  }
  void TearDown() override {
    GameSession::TearDown();
    std::filesystem::remove_all(cacheDir);
  }
  cd::NavMesh& nav() { return *engine->system<cd::NavMesh>(); }
  cd::PhysicsWorld& physics() { return *engine->system<cd::PhysicsWorld>(); }

  void play(int level) {
    store("TotalLevels", kLevels);
    store("SelectedLevel", level);
    load("Gameplay");
    frames(2);
  }
  cd::Object& levelRoot(int level) {
    return *engine->findObjectOfType<GameplayController>()->AllLevels.at(size_t(level)).LevelObj;
  }
  std::vector<cd::Object*> terrorists() {
    std::vector<cd::Object*> out;
    for (const cd::Json& found : ok({{"do", "find"}, {"tag", "terrorist"}}))
      if (found.value("active", false)) out.push_back(engine->findByPath(found.value("path", "")));
    return out;
  }

  // The navmesh polygon under a point, or 0.
  dtPolyRef polyAt(Vec3 p, Vec3* snapped = nullptr) {
    const float extents[3] = {0.6f, 1.0f, 0.6f};
    float nearest[3];
    dtPolyRef ref = 0;
    nav().query()->findNearestPoly(&p.x, extents, &nav().filter(cd::kAllAreas), &ref, nearest);
    if (ref && snapped) *snapped = {nearest[0], nearest[1], nearest[2]};
    return ref;
  }
  // Whether a walk along the navmesh leads from one point all the way to the other.
  bool walkable(Vec3 from, Vec3 to) {
    Vec3 a, b;
    dtPolyRef start = polyAt(from, &a), end = polyAt(to, &b);
    if (!start || !end) return false;
    dtPolyRef path[1024];
    int count = 0;
    nav().query()->findPath(start, end, &a.x, &b.x, &nav().filter(cd::kAllAreas), path, &count, 1024);
    return count > 0 && path[count - 1] == end;
  }
  // What a shot from `eye` at the chest, else the head, of `target` hits first: empty when it is
  // the target.
  std::string blocker(Vec3 eye, cd::Object& target) {
    std::string path;
    for (float height : {1.2f, 1.6f}) {
      Vec3 d = target.transform.position() + Vec3{0, height, 0} - eye;
      // From just outside the shooter's own body.
      Vec3 from = eye + d.normalized() * 0.6f;
      auto hit = physics().raycast(from, d.normalized(), d.length() + 1);
      if (!hit || !hit->object) return "nothing";
      path.clear();
      for (cd::Object* o = hit->object; o; o = o->parent()) {
        if (o == &target) return "";
        path = "/" + o->name + path;
      }
    }
    return path;
  }
  bool clearShot(Vec3 eye, cd::Object& target) { return blocker(eye, target).empty(); }
  // A spot of walkable ground, reached on foot from the start, from which the target can be shot.
  bool shotFromReachableGround(Vec3 start, cd::Object& target) {
    Vec3 t = target.transform.position();
    for (float radius : {6.0f, 12.0f, 20.0f, 30.0f, 45.0f})
      for (int k = 0; k < 16; ++k) {
        float a = float(k) * 6.2831853f / 16;
        Vec3 probe = t + Vec3{std::cos(a) * radius, 0, std::sin(a) * radius};
        auto ground = nav().samplePosition(probe, 8);
        if (!ground || !walkable(start, ground->position)) continue;
        if (clearShot(ground->position + Vec3{0, kEye, 0}, target)) return true;
      }
    return false;
  }
};

TEST_P(ShippedLevels, LoadsAndEveryTerroristCanBeReached) {
  const int level = GetParam();
  play(level);
  ASSERT_TRUE(nav().bake()) << "no navmesh";
  physics().sync();
  const Level& entry = GameData::Instance->getSelectedLevel(0, level);
  cd::Object& root = levelRoot(level);
  ASSERT_TRUE(root.activeInHierarchy());

  // The player lands on walkable ground; on foot levels the navmesh spreads well around them.
  cd::Object* player = engine->findByPath("/FPS Player");
  Vec3 feet = player->transform.position() - Vec3{0, 1, 0};
  auto underPlayer = nav().samplePosition(feet, 0.8f);
  ASSERT_TRUE(underPlayer) << "the player starts off the navmesh";
  EXPECT_NEAR(underPlayer->position.y, feet.y, 0.8f);

  auto found = terrorists();
  ASSERT_GE(int(found.size()), entry.getTarget());
  for (cd::Object* t : found) {
    SCOPED_TRACE(t->name);
    Vec3 p = t->transform.position();
    auto ground = nav().samplePosition(p, 0.6f);
    ASSERT_TRUE(ground) << "stands off the navmesh at " << p.x << ", " << p.y << ", " << p.z << " (nearest "
                        << (nav().samplePosition(p, 5) ? (nav().samplePosition(p, 5)->position - p).length() : 99) << " away)";
    EXPECT_NEAR(ground->position.y, p.y, 0.6f);
    // One who starts alerted and holds his ground shoots whatever he sees: not the player as
    // he lands.
    auto* ai = t->getComponent<TerroristAI>();
    ASSERT_NE(ai, nullptr);
    if (ai->canAlertOther && ai->_AlertBehave == AlertBehave::WAYPOINTS) {
      Vec3 muzzle = p + Vec3{0, 1.5f, 0}, aim = player->transform.position() + Vec3{0, 0.5f, 0};
      auto hit = physics().raycast(muzzle + (aim - muzzle).normalized() * 0.6f, (aim - muzzle).normalized(),
                                   (aim - muzzle).length());
      EXPECT_TRUE(hit && hit->tag != "Player") << "starts alerted with the landing point in his sights";
    }
    if (level == 0) {
      EXPECT_FALSE(clearShot(player->transform.position() + Vec3{0, 0.7f, 0}, *t))
          << "the first level's lessons, where the player cannot walk yet, are played out of the guards' sight";
    }
    if (entry.isSniperLevel) {
      // The rifle never leaves the vantage point.
      EXPECT_EQ(blocker(player->transform.position() + Vec3{0, 0.7f, 0}, *t), "") << "no shot from the vantage point";
    } else {
      EXPECT_TRUE(walkable(feet, p) || shotFromReachableGround(feet, *t)) << "out of reach";
    }
  }

  // Patrol points lie on the navmesh, or the terrorists could never walk them.
  cd::Object* routes = nullptr;
  for (const auto& c : root.children())
    if (c->name == "Routes") routes = c.get();
  ASSERT_NE(routes, nullptr);
  for (const auto& route : routes->children())
    for (const auto& point : route->children())
      EXPECT_TRUE(nav().samplePosition(point->transform.position(), 0.6f)) << route->name << "/" << point->name;
}

// The men see and shoot a hundred metres: at that range the level's fog still leaves at least
// half of a man's colour, so that nobody fires at the player out of a haze that hides him.
TEST_P(ShippedLevels, TheFogShowsAManAsFarAsHeShoots) {
  const int level = GetParam();
  play(level);
  cd::RenderSettings* look = nullptr;
  cd::Object& root = levelRoot(level);
  for (cd::RenderSettings* r : engine->findObjectsOfType<cd::RenderSettings>())
    for (const cd::Object* o = &r->object(); o; o = o->parent())
      if (o == &root) look = r;
  ASSERT_NE(look, nullptr) << "the level has no look of its own";
  if (!look->fog) return;
  constexpr float kFiringRange = 100;
  const float d = kFiringRange * look->fogDensity;
  EXPECT_GE(std::exp(-d * d), 0.5f) << "fog density " << look->fogDensity;
}

TEST_P(ShippedLevels, NavmeshCoversTheOpenGround) {
  play(GetParam());
  ASSERT_TRUE(nav().bake());
  // Terrain points that are gentle enough to walk: most of them carry navmesh (the rest lie
  // under buildings, props and trees, or by the fence).
  cd::Object* ground = engine->findWithTag("Terrain");
  ASSERT_NE(ground, nullptr);
  auto* terrain = ground->getComponent<cd::TerrainCollider>();
  ASSERT_NE(terrain, nullptr);
  Vec3 corner = ground->transform.position();
  int gentle = 0, covered = 0;
  for (float x = 0.3f; x < 0.7f; x += 0.02f)
    for (float z = 0.3f; z < 0.7f; z += 0.02f) {
      Vec3 p = corner + Vec3{x * terrain->width, 0, z * terrain->length};
      p.y = terrain->sampleHeight(p);
      float dx = terrain->sampleHeight(p + Vec3{1, 0, 0}) - p.y, dz = terrain->sampleHeight(p + Vec3{0, 0, 1}) - p.y;
      if (std::hypot(dx, dz) > 0.7f) continue;
      ++gentle;
      covered += nav().samplePosition(p, 0.8f).has_value();
    }
  ASSERT_GT(gentle, 100);
  EXPECT_GT(double(covered) / gentle, 0.75) << covered << " of " << gentle;
}

TEST_P(ShippedLevels, ApproachDetectorsAlertTheirGuardOnly) {
  play(GetParam());
  cd::Object* approaches = nullptr;
  for (const auto& c : levelRoot(GetParam()).children())
    if (c->name == "Approaches") approaches = c.get();
  ASSERT_NE(approaches, nullptr);
  if (approaches->children().empty()) GTEST_SKIP() << "no approach is watched here";
  for (const auto& zone : approaches->children()) {
    SCOPED_TRACE(zone->name);
    auto* detector = zone->getComponent<PlayerDetector>();
    ASSERT_NE(detector, nullptr);
    ASSERT_TRUE(detector->_parent) << "watches for nobody";
    EXPECT_LT((zone->transform.position() - detector->_parent->transform().position()).length(), 25)
        << "too far from the guard it warns";
  }
  // Walking into the first one alerts its guard, and not every man in the level.
  cd::Object& first = *approaches->children().front();
  TerroristAI& guard = *first.getComponent<PlayerDetector>()->_parent;
  ASSERT_FALSE(guard.isAlerted);
  Vec3 p = first.transform.position();
  ok({{"do", "call"}, {"path", "/FPS Player:FpsWalker.teleport"}, {"args", {{p.x, p.y, p.z}}}});
  frames(3);
  EXPECT_TRUE(guard.isAlerted);
  int calm = 0;
  for (cd::Object* t : terrorists()) calm += !t->getComponent<TerroristAI>()->isAlerted;
  EXPECT_GT(calm, 0);
}

INSTANTIATE_TEST_SUITE_P(EachLevel, ShippedLevels, ::testing::Range(0, kLevels));

using ShippedLevelCache = ShippedLevels;

TEST_P(ShippedLevelCache, AnUnchangedLevelDoesNotBakeAgain) {
  const int level = GetParam(), other = (GetParam() + 1) % kLevels;
  play(level);
  ASSERT_TRUE(nav().ensureBaked());
  EXPECT_EQ(nav().source(), cd::NavMeshSource::Baked);
  const uint64_t hash = nav().geometryHash();
  EXPECT_TRUE(std::filesystem::exists(nav().cache().fileFor(hash)));
  // Another level is other ground: it bakes.
  play(other);
  ASSERT_TRUE(nav().ensureBaked());
  EXPECT_NE(nav().geometryHash(), hash);
  EXPECT_EQ(nav().source(), cd::NavMeshSource::Baked);
  const int bakes = nav().bakeCount();

  // Back to the first level in the same run, then both again as a fresh run would find them.
  play(level);
  ASSERT_TRUE(nav().ensureBaked());
  EXPECT_EQ(nav().source(), cd::NavMeshSource::MemoryCache);
  EXPECT_EQ(nav().geometryHash(), hash);
  cd::NavMeshCache::clearMemory();
  for (int l : {other, level}) {
    play(l);
    ASSERT_TRUE(nav().ensureBaked());
    EXPECT_EQ(nav().source(), cd::NavMeshSource::DiskCache) << l;
  }
  EXPECT_EQ(nav().geometryHash(), hash);
  EXPECT_EQ(nav().bakeCount(), bakes);
}

INSTANTIATE_TEST_SUITE_P(OneLevel, ShippedLevelCache, ::testing::Values(7));

TEST(ShippedLevelPlaces, EachLevelStartsWhereTheCutSceneDropsThePlayer) {
  // The two scenes are separate files: a level moved in one and not the other would drop the
  // player in the cut scene over ground the level does not have.
  std::ifstream cut(std::filesystem::path(COMMANDO_SOURCE_ASSETS) / "scenes" / "cut_scene.json");
  cd::Json scene = cd::Json::parse(cut);
  cd::Json poses;
  for (const cd::Json& o : scene["objects"])
    if (o.value("name", "") == "StartPoses") poses = o["children"];
  ASSERT_EQ(poses.size(), size_t(kLevels));
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    char name[32];
    std::snprintf(name, sizeof name, "levels/Level%02d.json", level + 1);
    std::ifstream in(std::filesystem::path(COMMANDO_SOURCE_ASSETS) / "prefabs" / name);
    cd::Json root = cd::Json::parse(in);
    cd::Json start;
    for (const cd::Json& c : root["children"])
      if (c.value("name", "") == "PlayerStart") start = c;
    ASSERT_TRUE(start.is_object());
    float x = root["position"][0].get<float>() + start["position"][0].get<float>();
    float z = root["position"][2].get<float>() + start["position"][2].get<float>();
    EXPECT_NEAR(x, poses[size_t(level)]["position"][0].get<float>(), 3.0f);
    EXPECT_NEAR(z, poses[size_t(level)]["position"][2].get<float>(), 3.0f);
  }
}

}  // namespace
