// The player in a level of the gameplay scene: what one step of the body, the look and the weapon
// costs, and what shots cost next to bare Bullet doing the same queries in the same run.
// Budgets: a player step (walk, look, an automatic weapon firing) under 20 µs; shots within 1.2x
// of bare Bullet's ray and alert queries against the same colliders.
#include <benchmark/benchmark.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <random>
#include <vector>

#include "bench_game.h"
#include "platform/engine/scene_manager.h"
#include "platform/fps/camera_look.h"
#include "platform/fps/damage_receiver.h"
#include "platform/fps/fps_firearms.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/fps_walker.h"
#include "platform/fps/fps_weapon_view.h"
#include "platform/fps/weapon_inventory.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "platform/store/settings_store.h"
#include "progress/settings_keys.h"

namespace {

using namespace cd;

constexpr int kShots = 1000;

struct Level {
  std::unique_ptr<Engine> engine;
  FpsPlayer* player = nullptr;
  FpsWalker* walker = nullptr;
  CameraLook* look = nullptr;
  FpsFirearms* firearms = nullptr;
  WeaponInventory* inventory = nullptr;
  FpsWeapon* mp5 = nullptr;
  bool ok = false;

  Level() {
    engine = benchGame();
    if (!engine) return;
    engine->store().setInt(setting::kSelectedLevel, 2);
    engine->store().setInt(setting::kMp5, 1);
    std::string error;
    if (!engine->scenes().loadNow(3, error)) return;
    engine->runFrames(240, 1.0 / 60);  // landed, the objective panel gone, the weapons granted
    player = engine->findObjectOfType<FpsPlayer>();
    walker = engine->findObjectOfType<FpsWalker>();
    look = engine->findObjectOfType<CameraLook>();
    firearms = engine->findObjectOfType<FpsFirearms>();
    inventory = engine->findObjectOfType<WeaponInventory>();
    if (!player || !walker || !look || !firearms || !inventory || !player->input()) return;
    mp5 = inventory->weaponAt(4);
    if (!mp5 || !mp5->owned) return;
    inventory->selectWeapon(4);
    engine->runFrames(150, 1.0 / 60);  // drawn and reloaded: it comes with an empty clip
    ok = !mp5->reloading && mp5->clip > 0;
  }
};

// One player step as the frame runs it: the walker, the weapon and the weapon in view in the
// per-frame phase, the look late in the frame; the stick pushed, the pad dragged, the trigger held.
void BM_PlayerStep(benchmark::State& state) {
  Level level;
  if (!level.ok) return state.SkipWithError("the level did not come up");
  FpsInput& in = *level.player->input();
  FpsWeaponView* view = level.mp5->getComponent<FpsWeaponView>();
  Time& time = level.engine->time();
  in.fireHold = true;
  long shots = 0;
  int i = 0;
  for (auto _ : state) {
    // Back and forth across the start, so the walk stays on the level's ground.
    in.moveY = (i++ / 120) % 2 ? -1.0f : 1.0f;
    in.moveX = 0.3f;
    time.time += 1.0 / 60;
    if (level.mp5->clip < 2) level.mp5->clip = level.mp5->clipSize, level.mp5->reloading = false;
    int before = level.mp5->clip;
    level.walker->onUpdate();
    level.firearms->onUpdate();
    if (view) view->onLateUpdate();
    level.look->allowAiming(true);
    level.look->setPointer({0.4f, 0.05f});
    level.look->onLateUpdate();
    shots += before - level.mp5->clip;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["shots/step"] = double(shots) / double(state.iterations());
}
BENCHMARK(BM_PlayerStep)->Unit(benchmark::kMicrosecond);

struct Shot {
  Vec3 origin, direction;
};

// Shots from the player's start out over the level: ahead, aside, some into the ground.
std::vector<Shot> shotsFrom(Vec3 eye) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> across(-1, 1), down(-0.25f, 0.05f);
  std::vector<Shot> out;
  for (int i = 0; i < kShots; ++i) out.push_back({eye, Vec3{across(rng), down(rng), 1}.normalized()});
  return out;
}

// A thousand shots of the weapon in hand: the ray, the receiver, the hole, the alert round it,
// the kick.
void BM_ShotsEngine(benchmark::State& state) {
  Level level;
  if (!level.ok) return state.SkipWithError("the level did not come up");
  Object* eyes = level.firearms->camera ? &level.firearms->camera->object() : nullptr;
  if (!eyes) return state.SkipWithError("no camera");
  level.mp5->spread = level.mp5->currentSpread = level.mp5->spreadPerShot = 0;
  // The sounds are the mixer's work, and it is never given a frame here to let them end.
  level.mp5->fireSound = {};
  level.firearms->impactSound = {};
  auto shots = shotsFrom(eyes->transform.position());
  std::vector<Quat> aims;
  for (const Shot& s : shots) aims.push_back(Quat::lookRotation(s.direction));
  level.engine->system<PhysicsWorld>()->sync();
  Time& time = level.engine->time();
  long hits = 0;
  for (auto _ : state) {
    for (const Quat& aim : aims) {
      eyes->transform.setRotation(aim);
      level.mp5->clip = level.mp5->clipSize;
      time.time += 1;  // past the fire rate
      auto r = level.firearms->fire();
      hits += r && r->hit;
    }
  }
  state.SetItemsProcessed(state.iterations() * kShots);
  state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations() * kShots);
}
BENCHMARK(BM_ShotsEngine)->Unit(benchmark::kMillisecond);

// The same shots as queries on a bare Bullet world holding the same level colliders: the ray,
// then on a hit the sphere of the alert round the impact.
void BM_ShotsBareBullet(benchmark::State& state) {
  Level level;
  if (!level.ok) return state.SkipWithError("the level did not come up");
  Vec3 eye = level.firearms->camera->transform().position();
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  // Every solid collider of the level, each shape as our colliders build it; the hit zones marked.
  std::vector<BuiltShape> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<Collider*> colliders;
  for (auto* c : level.engine->findObjectsOfType<BoxCollider>()) colliders.push_back(c);
  for (auto* c : level.engine->findObjectsOfType<SphereCollider>()) colliders.push_back(c);
  for (auto* c : level.engine->findObjectsOfType<CapsuleCollider>()) colliders.push_back(c);
  for (auto* c : level.engine->findObjectsOfType<MeshCollider>()) colliders.push_back(c);
  for (auto* c : level.engine->findObjectsOfType<TerrainCollider>()) colliders.push_back(c);
  for (Collider* collider : colliders) {
    if (!collider->isActiveAndEnabled() || collider->isTrigger || &collider->object() == &level.player->object()) continue;
    const Transform& t = collider->transform();
    BuiltShape built = collider->buildShape(t.lossyScale());
    if (!built.shape) continue;
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(built.shape.get());
    Quat q = t.rotation() * built.rotation;
    Vec3 at = t.position() + t.rotation() * built.offset;
    o->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(at.x, at.y, at.z)));
    o->setUserIndex(findDamageReceiver(collider->object()) ? 1 : 0);
    world.addCollisionObject(o.get(), 1, -1);
    objects.push_back(std::move(o));
    shapes.push_back(std::move(built));
  }
  world.updateAabbs();
  // The alert asks only about hit zones, as ours does.
  struct Count : btCollisionWorld::ContactResultCallback {
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserIndex() == 1;
    }
    int n = 0;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      n += cp.getDistance() <= 0;
      return 0;
    }
  };
  btSphereShape alert(10);
  btCollisionObject probe;
  probe.setCollisionShape(&alert);
  auto shots = shotsFrom(eye);
  long hits = 0;
  for (auto _ : state) {
    for (const Shot& s : shots) {
      btVector3 from(s.origin.x, s.origin.y, s.origin.z);
      btVector3 to = from + btVector3(s.direction.x, s.direction.y, s.direction.z) * 70;
      btCollisionWorld::ClosestRayResultCallback cb(from, to);
      cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      world.rayTest(from, to, cb);
      if (!cb.hasHit()) continue;
      ++hits;
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), cb.m_hitPointWorld));
      Count c;
      world.contactTest(&probe, c);
      benchmark::DoNotOptimize(c.n);
    }
  }
  for (auto& o : objects) world.removeCollisionObject(o.get());
  state.SetItemsProcessed(state.iterations() * kShots);
  state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations() * kShots);
}
BENCHMARK(BM_ShotsBareBullet)->Unit(benchmark::kMillisecond);

}  // namespace
