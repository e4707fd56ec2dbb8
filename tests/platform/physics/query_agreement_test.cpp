// Rays and capsule sweeps in a yard of turned and scaled shapes on rolling ground: the world's
// own query paths (closed forms for boxes, balls and capsules, nearest first; terrain triangles
// outside a sweep's box passed over) find what Bullet's general tests find, at the same point.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <random>
#include <string>

#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/scene_fixture.h"

using namespace cd;

namespace {

constexpr const char* kYard = R"({"objects":[
  {"name":"Ground","components":[{"type":"TerrainCollider","width":40,"length":40,"heights":[
    [0,0.5,1,0.5,0],[0.5,1.5,2,1,0.5],[0,1,3,1,0],[0.5,0.5,1,2,1],[0,0,0.5,1,0]]}]},
  {"name":"Crate","position":[10,2,10],"rotation":[20,35,10],"components":[{"type":"BoxCollider","size":[3,2,1.5]}]},
  {"name":"Wall","position":[25,1.5,12],"rotation":[0,-60,0],"scale":[2,1,1],
    "components":[{"type":"BoxCollider","size":[4,3,0.4],"center":[0,0.5,0]}]},
  {"name":"Ball","position":[18,3,25],"components":[{"type":"SphereCollider","radius":1.2,"center":[0,0.5,0]}]},
  {"name":"Post","position":[30,2,30],"rotation":[0,0,25],"components":[{"type":"CapsuleCollider","radius":0.5,"height":4}]},
  {"name":"Pipe","position":[8,4.5,28],"rotation":[0,40,0],
    "components":[{"type":"CapsuleCollider","radius":0.3,"height":5,"direction":0}]},
  {"name":"Log","position":[32,1,6],"rotation":[10,0,0],
    "components":[{"type":"CapsuleCollider","radius":0.4,"height":3,"direction":2}]},
  {"name":"Hut","position":[14,0,18],"components":[{"type":"BoxCollider","size":[2,2,2],"center":[0,1,0]},
    {"type":"SphereCollider","radius":0.8,"center":[0,2.2,0]},{"type":"Rigidbody","isKinematic":true}]}]})";

// The height rows of a 17 x 17 piece of hilly ground: random bumps up to `bumps` high on a slope
// rising `perRow` a row and `perColumn` a column.
std::string hillRows(std::mt19937& random, float bumps, float perRow, float perColumn) {
  std::uniform_real_distribution<float> bump(0, bumps);
  std::string rows;
  for (int r = 0; r < 17; ++r) {
    rows += r ? ",[" : "[";
    for (int c = 0; c < 17; ++c)
      rows += (c ? "," : "") + std::to_string(bump(random) + perRow * float(r) + perColumn * float(c));
    rows += "]";
  }
  return rows;
}

struct Rays : cd::testing::SceneFixture {
  PhysicsWorld& world() { return *engine->system<PhysicsWorld>(); }

  // Bullet's own answer: every shape by its general test.
  std::optional<RaycastHit> reference(Vec3 from, Vec3 to) {
    btVector3 a(from.x, from.y, from.z), b(to.x, to.y, to.z);
    btCollisionWorld::ClosestRayResultCallback cb(a, b);
    cb.m_collisionFilterGroup = -1;  // as a query: static things too
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    world().bulletWorld().rayTest(a, b, cb);
    if (!cb.hasHit()) return std::nullopt;
    RaycastHit hit;
    hit.point = {float(cb.m_hitPointWorld.x()), float(cb.m_hitPointWorld.y()), float(cb.m_hitPointWorld.z())};
    hit.normal = {float(cb.m_hitNormalWorld.x()), float(cb.m_hitNormalWorld.y()), float(cb.m_hitNormalWorld.z())};
    return hit;
  }
};

TEST_F(Rays, EveryShapeIsHitWhereBulletsGeneralTestHitsIt) {
  load(kYard);
  world().sync();
  std::mt19937 random(7);
  std::uniform_real_distribution<float> across(-2, 42), height(0.2f, 6), spread(-1, 1);
  // Bullet's convex cast stops within a millimetre of the surface and lets through rays that
  // only clip an edge; the closed forms land on the surface and catch those. So the two agree
  // on all but the odd grazing ray.
  const int rays = 600;
  int hits = 0, samePoint = 0, sameNormal = 0;
  for (int i = 0; i < rays; ++i) {
    Vec3 from{across(random), height(random), across(random)};
    // Aimed near one of the shapes, so that most rays meet something and many pass close by.
    Vec3 targets[] = {{10, 2, 10}, {25, 2, 12}, {18, 3.5f, 25}, {30, 2, 30}, {8, 4.5f, 28}, {32, 1, 6}, {14, 1.5f, 18}};
    Vec3 aim = targets[i % 7] + Vec3{spread(random), spread(random), spread(random)} * 2.0f;
    Vec3 along = aim - from;
    float reach = along.length() * 1.5f;
    auto ours = world().raycast(from, along, reach);
    auto theirs = reference(from, from + along.normalized() * reach);
    if (!ours || !theirs) {
      samePoint += !ours && !theirs;
      continue;
    }
    ++hits;
    EXPECT_NEAR(ours->distance, Vec3::distance(from, ours->point), 1e-3f);
    if (Vec3::distance(ours->point, theirs->point) < 1e-2f) {
      ++samePoint;
      // Normals differ only where a ray meets an edge or a corner, which has no one normal.
      sameNormal += Vec3::dot(ours->normal, theirs->normal) > 0.99f;
    }
  }
  EXPECT_GT(hits, rays * 2 / 3);
  EXPECT_GE(samePoint, rays * 99 / 100);
  EXPECT_GE(sameNormal, hits * 95 / 100);
}

// A ray that begins inside a box, a ball or a capsule is left to Bullet, and the nearest of
// several in a row stops it even when a farther one is tested first.
TEST_F(Rays, StartsInsideAndRowsOfShapes) {
  load(kYard);
  world().sync();
  // The pipe lies along its own x axis.
  Vec3 pipe = object("/Pipe").transform.position(), axis = object("/Pipe").transform.right();
  struct Case {
    const char* what;
    Vec3 from, to;
    bool meets;  // something, whatever Bullet says; from inside, Bullet's answer is the answer
  };
  const Case cases[] = {
      {"inside the crate", {10, 2, 10}, {10, 2, 20}, false},
      {"inside the ball", {18, 3.5f, 25}, {18, 10, 25}, false},
      {"inside the post", {30, 2, 30}, {30, 2, 40}, false},
      {"along the ground under the wall and the crate", {40, 0.8f, 14}, {0, 1.4f, 8}, true},
      {"down through the hut's roof and box", {14, 8, 18}, {14, -1, 18}, true},
      {"into one end of the pipe", pipe + axis * 10, pipe, true},
      {"into its other end", pipe - axis * 10, pipe, true},
      {"past everything", {-5, 20, -5}, {45, 25, 45}, false},
  };
  for (const Case& c : cases) {
    Vec3 along = c.to - c.from;
    auto ours = world().raycast(c.from, along, along.length());
    auto theirs = reference(c.from, c.to);
    ASSERT_EQ(ours.has_value(), theirs.has_value()) << c.what;
    EXPECT_TRUE(ours || !c.meets) << c.what;
    if (ours) {
      EXPECT_LT(Vec3::distance(ours->point, theirs->point), 5e-3f) << c.what << " on " << ours->object->name;
    }
  }
}

// Sweeps of the player's capsule in every direction, over the rolling ground and into the
// shapes: the same first touch, fraction and point as Bullet's own sweep.
TEST_F(Rays, CapsuleSweepsTouchWhatBulletsSweepTouches) {
  load(kYard);
  world().sync();
  std::mt19937 random(11);
  std::uniform_real_distribution<float> across(1, 39), height(1, 5), step(-3, 3);
  CapsuleShape body{0.4f, 1.8f};
  btCapsuleShape shape(body.radius, body.height - 2 * body.radius);
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    Vec3 from{across(random), height(random), across(random)};
    // Every fourth straight down, as a walker's feet come down on the ground.
    Vec3 to = i % 4 ? from + Vec3{step(random), step(random), step(random)} : from - Vec3{0, 4, 0};
    btTransform a(btQuaternion::getIdentity(), btVector3(from.x, from.y, from.z));
    btTransform b(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z));
    btCollisionWorld::ClosestConvexResultCallback theirs(a.getOrigin(), b.getOrigin());
    theirs.m_collisionFilterGroup = -1;
    world().bulletWorld().convexSweepTest(&shape, a, b, theirs, 0);
    auto ours = world().sweepCapsule(body, from, to);
    ASSERT_EQ(ours.has_value(), theirs.hasHit()) << "sweep " << i;
    if (!ours) continue;
    ++hits;
    EXPECT_FLOAT_EQ(ours->fraction, float(theirs.m_closestHitFraction)) << "sweep " << i;
    btVector3 p = theirs.m_hitPointWorld;
    EXPECT_LT(Vec3::distance(ours->point, {float(p.x()), float(p.y()), float(p.z())}), 1e-4f) << "sweep " << i;
  }
  EXPECT_GT(hits, 100);
}

// The walker's own sweeps over hilly ground, a skin above it: along the ground and down to it,
// standing and crouched. Most triangles of the cells round the capsule are passed over unasked;
// the first touch is the one Bullet's sweep finds asking every triangle.
TEST_F(Rays, WalkersSweepsOverHillsTouchWhatBulletsSweepTouches) {
  std::mt19937 random(13);
  std::uniform_real_distribution<float> across(2, 30), step(-0.3f, 0.3f), lift(0, 0.05f);
  std::string rows = hillRows(random, 1.5f, 0, 0.05f);
  load(R"({"objects":[{"name":"Hills","position":[-2,0,1],"components":[{"type":"TerrainCollider","width":32,"length":32,"heights":[)" +
       rows + "]}]}]}");
  world().sync();
  const TerrainCollider& hills = component<TerrainCollider>("/Hills");
  int hits = 0, misses = 0;
  for (int i = 0; i < 400; ++i) {
    CapsuleShape body{0.4f, i % 5 == 0 ? 1.0f : 1.8f};
    Vec3 feet{across(random), 0, across(random)};
    feet.y = hills.sampleHeight(feet) + 0.01f + lift(random);
    Vec3 from = feet + Vec3{0, body.height / 2, 0};
    // Half walk a step along the ground's rise, half come down a step's depth.
    Vec3 to = from;
    if (i % 2) {
      Vec3 ahead = from + Vec3{step(random), 0, step(random)};
      to = ahead + Vec3{0, hills.sampleHeight(ahead) - hills.sampleHeight(from), 0};
    } else {
      to.y -= 0.35f;
    }
    btCapsuleShape shape(body.radius, body.height - 2 * body.radius);
    btTransform a(btQuaternion::getIdentity(), btVector3(from.x, from.y, from.z));
    btTransform b(btQuaternion::getIdentity(), btVector3(to.x, to.y, to.z));
    btCollisionWorld::ClosestConvexResultCallback theirs(a.getOrigin(), b.getOrigin());
    theirs.m_collisionFilterGroup = -1;
    world().bulletWorld().convexSweepTest(&shape, a, b, theirs, 0);
    auto ours = world().sweepCapsule(body, from, to);
    ASSERT_EQ(ours.has_value(), theirs.hasHit()) << "sweep " << i;
    if (!ours) {
      ++misses;
      continue;
    }
    ++hits;
    EXPECT_EQ(ours->fraction, float(theirs.m_closestHitFraction)) << "sweep " << i;
    btVector3 p = theirs.m_hitPointWorld, n = theirs.m_hitNormalWorld;
    EXPECT_EQ(ours->point, (Vec3{float(p.x()), float(p.y()), float(p.z())})) << "sweep " << i;
    EXPECT_GT(Vec3::dot(ours->normal, Vec3{float(n.x()), float(n.y()), float(n.z())}.normalized()), 0.9999f) << "sweep " << i;
  }
  EXPECT_GT(hits, 150);
  EXPECT_GT(misses, 50);
}

}  // namespace

namespace {

// Lines of sight low over hilly ground: the terrain stops each where its own triangles, every
// one of them tried, say it should; the blocks of cells a ray passes above are skipped.
TEST_F(Rays, LowRaysOverHillsStopWhereTheTrianglesSay) {
  std::mt19937 random(5);
  std::string rows = hillRows(random, 2.5f, 0.1f, 0);
  load(R"({"objects":[{"name":"Hills","position":[-5,0,3],"components":[{"type":"TerrainCollider","width":40,"length":40,"heights":[)" +
       rows + "]}]}]}");
  world().sync();
  TriangleSoup soup;
  component<TerrainCollider>("/Hills").appendTriangles(soup);
  auto corner = [&](int i) { return Vec3{soup.vertices[size_t(i) * 3], soup.vertices[size_t(i) * 3 + 1], soup.vertices[size_t(i) * 3 + 2]}; };
  // Every triangle tried: the nearest crossing of the segment.
  auto nearest = [&](Vec3 from, Vec3 along) {
    float best = 2;
    for (size_t t = 0; t < soup.indices.size(); t += 3) {
      Vec3 a = corner(soup.indices[t]), b = corner(soup.indices[t + 1]), c = corner(soup.indices[t + 2]);
      Vec3 e1 = b - a, e2 = c - a, p = Vec3::cross(along, e2);
      float det = Vec3::dot(e1, p);
      if (std::abs(det) < 1e-9f) continue;
      Vec3 s = from - a, q = Vec3::cross(s, e1);
      float u = Vec3::dot(s, p) / det, v = Vec3::dot(along, q) / det, t0 = Vec3::dot(e2, q) / det;
      if (u >= 0 && v >= 0 && u + v <= 1 && t0 >= 0 && t0 <= 1) best = std::min(best, t0);
    }
    return best;
  };
  std::uniform_real_distribution<float> across(-4, 34), lift(0.5f, 2.0f), climb(-0.08f, 0.05f), turn(0, 6.283f);
  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    Vec3 from{across(random), 0, across(random) + 3};
    from.y = component<TerrainCollider>("/Hills").sampleHeight(from) + lift(random);
    float a = turn(random);
    Vec3 along = Vec3{std::cos(a), climb(random), std::sin(a)} * 30.0f;
    float expected = nearest(from, along);
    auto hit = world().raycast(from, along, along.length());
    ASSERT_EQ(hit.has_value(), expected <= 1) << "ray " << i;
    if (!hit) continue;
    ++hits;
    EXPECT_NEAR(hit->distance, expected * along.length(), 2e-3f) << "ray " << i;
  }
  EXPECT_GT(hits, 90);
}

}  // namespace
