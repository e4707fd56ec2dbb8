/*
 * Runs a live grenade from its start to its blast, then leaves a short-lived fireball behind. The
 * fuse and a direct call both end in explode(), which the exploded flag lets through once.
 * Receivers found by an overlap query and players found by type go through the same
 * blastDamageAt(), which asks reaches() about cover. The fireball is an object of its own, so it
 * outlives the grenade, which is destroyed last.
 */
#include "platform/fps/fps_grenade.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/engine/collision.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/damage_receiver.h"
#include "platform/fps/fps_player.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"

namespace cd {

namespace {
// The blast is reckoned from a little above where the grenade lies, so that the ground it rests
// on does not shield everything.
constexpr float kBlastLift = 0.25f;

// True for root itself and anything below it, so a ray that strikes a child part counts as
// striking the target. A null object gives false.
bool within(const Object* o, const Object& root) {
  for (; o; o = o->parent())
    if (o == &root) return true;
  return false;
}
}  // namespace

void FpsGrenade::onStart() { thrownAt = engine().time().time; }

void FpsGrenade::onUpdate() {
  if (!exploded && engine().time().time - thrownAt >= fuse) explode();
}

// Touches at 1.5 or slower are silent, so a grenade settling down does not rattle. Volume grows
// with speed up to 1: an impact at 4 plays at 0.4.
void FpsGrenade::onCollisionEnter(const Collision& c) {
  if (bounceSound && c.relativeVelocity.length() > 1.5f)
    playClipAtPoint(bounceSound.get(), transform().position(), std::min(1.0f, c.relativeVelocity.length() / 10), 1, 1, 1, 60);
}

bool FpsGrenade::reaches(Vec3 from, const Object& target) const {
  PhysicsWorld* world = engine().system<PhysicsWorld>();
  // Without a physics world there is nothing to test for cover, so the target counts as reached.
  if (!world) return true;
  Vec3 to = target.transform.position();
  Vec3 d = to - from;
  float distance = d.length();
  // The two points coincide, which leaves no direction to cast along.
  if (distance < 1e-3f) return true;
  QueryFilter filter;
  filter.ignore = &object();
  auto hit = world->raycast(from, d, distance, filter);
  // Nothing in the way, or the first thing met is the target itself.
  return !hit || within(hit->object, target) || hit->distance >= distance - 0.05f;
}

float FpsGrenade::blastDamageAt(const Object& target) const {
  Vec3 centre = transform().position() + Vec3{0, kBlastLift, 0};
  float distance = Vec3::distance(centre, target.transform.position());
  // Written as a negation so that a NaN radius also gives 0; it guards the division below.
  if (!(blastRadius > 0) || distance >= blastRadius) return 0;
  if (!reaches(centre, target)) return 0;
  // With damage 150 and radius 8, a target 2 away takes 150 * (1 - 0.25) = 112.5.
  return damage * (1 - distance / blastRadius);
}

void FpsGrenade::explode() {
  if (exploded) return;
  // Set before any receiver is called, so a reaction that sets this grenade off again returns at
  // once.
  exploded = true;
  Engine& e = engine();
  Vec3 at = transform().position();
  Vec3 centre = at + Vec3{0, kBlastLift, 0};
  if (PhysicsWorld* world = e.system<PhysicsWorld>()) {
    QueryFilter filter;
    filter.hitTriggers = true;
    filter.ignore = &object();
    filter.accept = [](const Object& o) { return findDamageReceiver(o) != nullptr; };
    // Everyone within earshot hears it; those close enough are hurt, each once.
    std::vector<DamageReceiver*> alerted, hurt;
    float reach = std::max(alertRadius, blastRadius);
    for (Collider* c : world->overlapSphere(at, reach, filter)) {
      Object& target = c->object();
      DamageReceiver* r = findDamageReceiver(target);
      if (!r) continue;
      float distance = Vec3::distance(at, target.transform.position());
      // The query spans the larger radius, so earshot is tested again here, to the object's
      // position and not the collider's surface.
      if (std::find(alerted.begin(), alerted.end(), r) == alerted.end() && distance <= alertRadius + 1e-3f) {
        alerted.push_back(r);
        r->setAlerted();
      }
      if (std::find(hurt.begin(), hurt.end(), r) != hurt.end()) continue;
      float amount = blastDamageAt(target);
      // A covered collider does not mark its receiver as hurt, so another collider of the same
      // receiver can still take the hit.
      if (amount <= 0) continue;
      hurt.push_back(r);
      r->ApplyDamage(amount, (target.transform.position() - centre).normalized());
    }
  }
  // This runs even without a physics world, and the thrower is not exempt.
  for (FpsPlayer* p : e.findObjectsOfType<FpsPlayer>()) {
    float amount = blastDamageAt(p->object());
    if (amount > 0) p->applyDamage(amount, thrower, false);
  }
  if (blastSound) playClipAtPoint(blastSound.get(), at, 1, 1, 1, 2, 400);

  Object& flash = e.createObject("BlastFlash");
  flash.transform.setPosition(centre);
  auto& r = e.addComponent<MeshRenderer>(flash);
  r.primitive = PrimitiveType::Sphere;
  r.color = flashColor;
  auto& f = e.addComponent<BlastFlash>(flash);
  f.size = flashSize;
  f.duration = flashTime;
  e.destroy(object());
}

void FpsGrenade::reflect(TypeBuilder<FpsGrenade>& t) {
  t.field("fuse", &FpsGrenade::fuse)
      .field("blastRadius", &FpsGrenade::blastRadius)
      .field("damage", &FpsGrenade::damage)
      .field("alertRadius", &FpsGrenade::alertRadius)
      .field("bounceSound", &FpsGrenade::bounceSound)
      .field("blastSound", &FpsGrenade::blastSound)
      .field("flashColor", &FpsGrenade::flashColor)
      .field("flashSize", &FpsGrenade::flashSize)
      .field("flashTime", &FpsGrenade::flashTime)
      .field("thrower", &FpsGrenade::thrower)
      .field("exploded", &FpsGrenade::exploded)
      .op("explode", &FpsGrenade::explode);
}

void BlastFlash::onStart() {
  startedAt_ = engine().time().time;
  transform().setLocalScale(Vec3::one() * 0.01f);
}

void BlastFlash::onUpdate() {
  // A duration of zero or less ends the flash on its first update.
  float t = duration > 0 ? float((engine().time().time - startedAt_) / duration) : 1;
  if (t >= 1) {
    engine().destroy(object());
    return;
  }
  // Out fast, then in: the fireball swells and dies down.
  float grow = t < 0.3f ? t / 0.3f : 1 - (t - 0.3f) / 0.7f;
  // With size 7, the scale is 7 at t = 0.3 and 3.5 at t = 0.65; the floor keeps it from reaching
  // zero.
  transform().setLocalScale(Vec3::one() * std::max(0.01f, size * grow));
}

void BlastFlash::reflect(TypeBuilder<BlastFlash>& t) {
  t.field("size", &BlastFlash::size).field("duration", &BlastFlash::duration);
}

}  // namespace cd
