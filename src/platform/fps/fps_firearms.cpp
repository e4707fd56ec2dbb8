/*
 * Runs the weapon in hand from the player's input. Each frame settles the spread, completes a
 * reload that is due, turns held buttons into shots, reloads and throws, and updates the zoom
 * last. A shot passes from fire() through castBullet(), once per pellet, to the damage receiver,
 * the impact mark and the alert around the impact. Ammunition, spread and reload timing live in
 * the inventory's weapon state, while this component keeps the previous button states and the
 * zoom. The zoom moves the camera only after onStart has recorded its unzoomed field of view.
 */
#include "platform/fps/fps_firearms.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/random.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/camera_look.h"
#include "platform/fps/damage_receiver.h"
#include "platform/fps/fps_grenade.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/impact_marks.h"
#include "platform/fps/weapon_inventory.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_components.h"

namespace cd {

namespace {
// A knife reaches this far.
constexpr float kMeleeReach = 1.8f;
}  // namespace

// The lookup is repeated for as long as it finds nothing, so callers must be ready for null.
WeaponInventory* FpsFirearms::inventory() const {
  if (!inventory_) inventory_ = getComponent<WeaponInventory>();
  return inventory_.get();
}

FpsPlayer* FpsFirearms::player() const {
  WeaponInventory* inv = inventory();
  return inv ? inv->player.get() : nullptr;
}

// Null also while the player accepts no input; onUpdate and updateZoom then treat every button as
// released.
FpsInput* FpsFirearms::input() const {
  FpsPlayer* p = player();
  return p && p->acceptsInput() ? p->input() : nullptr;
}

// References already set are kept. The camera is resolved first because the look is searched for
// on it before the parents.
void FpsFirearms::onStart() {
  if (!camera) camera = getComponentInParent<Camera>();
  if (!look && camera) look = camera->getComponent<CameraLook>();
  if (!look) look = getComponentInParent<CameraLook>();
  if (!impactMarks) impactMarks = engine().findObjectOfType<ImpactMarks>();
  if (Camera* c = camera.get()) {
    baseFov_ = c->fieldOfView;
    haveBaseFov_ = true;
  }
}

// No update runs while disabled, so the view is put back here at once, without easing.
// haveBaseFov_ keeps an unrecorded field of view from being written if onStart has not run.
void FpsFirearms::onDisable() {
  fireWasHeld_ = reloadWasPressed_ = grenadeWasHeld_ = zoomWasHeld_ = false;
  zoomed = false;
  if (Camera* c = camera.get(); c && haveBaseFov_) c->fieldOfView = baseFov_;
  if (CameraLook* l = look.get()) l->zoomScale = 1;
}

float FpsFirearms::spreadNow() const {
  WeaponInventory* inv = inventory();
  FpsWeapon* w = inv ? inv->currentWeaponState() : nullptr;
  if (!w || w->isMelee()) return 0;
  return w->currentSpread;
}

bool FpsFirearms::scopeShown() const {
  WeaponInventory* inv = inventory();
  FpsWeapon* w = inv ? inv->currentWeaponState() : nullptr;
  return zoomed && w && w->scope;
}

void FpsFirearms::play(const Asset<AudioClip>& clip, Vec3 where, float volume) {
  if (clip) playClipAtPoint(clip.get(), where, volume, 1, 1, 1, 500);
}

void FpsFirearms::onUpdate() {
  WeaponInventory* inv = inventory();
  if (!inv) return;
  float dt = float(engine().time().deltaTime);
  double now = engine().time().time;
  FpsWeapon* w = inv->currentWeaponState();

  // A weapon put away in the middle of a reload comes back with the clip it had.
  if (inv->currentWeapon != weaponInHand_) {
    // Rounds move only in finishReload, so clearing the flag cancels a reload at no cost.
    for (int i = 0; i < inv->weaponCount(); ++i)
      if (FpsWeapon* other = inv->weaponAt(i); other && i != inv->currentWeapon) other->reloading = false;
    weaponInHand_ = inv->currentWeapon;
  }

  if (w) {
    // With a base of 1, a recovery of 10 a second and a 0.1 s frame, a spread of 4 falls to 3, and
    // one of 1.5 stops at 1. Zooming in therefore tightens the aim gradually, while zooming out to
    // a wider base takes effect at once.
    float base = zoomed ? w->zoomSpread : w->spread;
    // The bloom of recent shots settles back to the weapon's own spread.
    w->currentSpread = std::max(base, std::min(w->currentSpread, w->maximumSpread) - w->spreadRecovery * dt);
    // Done before the trigger is read, so the refilled clip can fire in this same frame.
    if (w->reloading && now - w->reloadStartedAt >= w->reloadTime) finishReload(*w);
    // A weapon in hand with a dry clip reloads by itself while there is something to reload from.
    if (w->owned && !w->isMelee() && !w->reloading && w->clip <= 0 && w->reserve > 0 && inv->ready() && player() &&
        player()->acceptsInput())
      startReload();
  }

  FpsInput* in = input();
  bool fireHeld = in && in->fireHold;
  bool reloadPressed = in && in->reloadPress;
  bool grenadeHeld = in && in->grenadeHold;
  if (w && in) {
    if (reloadPressed && !reloadWasPressed_) startReload();
    if (fireHeld) {
      bool fresh = !fireWasHeld_;
      // Nothing left at all: the trigger only clicks, once a pull.
      bool empty = !w->isMelee() && w->clip <= 0 && w->reserve <= 0 && !w->reloading;
      if (empty) {
        if (fresh) play(w->emptySound, transform().position(), 0.8f);
      } else if (w->isMelee() || w->automatic || fresh) {
        // Called every frame while an automatic weapon's trigger is held; fire() itself enforces
        // the time between shots.
        fire();
      }
    }
  }
  // Needs no weapon in hand, and throws once per press.
  if (grenadeHeld && !grenadeWasHeld_) throwGrenade();
  // Stored even without input, so a button still held when input returns counts as a new press.
  fireWasHeld_ = fireHeld;
  reloadWasPressed_ = reloadPressed;
  grenadeWasHeld_ = grenadeHeld;
  updateZoom(w, dt);
}

void FpsFirearms::updateZoom(FpsWeapon* w, float dt) {
  FpsInput* in = input();
  // The bridge keeps the zoom as a toggled state; the kit zooms whatever weapon can.
  zoomed = in && in->zoomHold && w && w->hasZoom() && !w->reloading && inventory()->ready();
  Camera* c = camera.get();
  if (!c || !haveBaseFov_) return;
  // zoomed implies a weapon, so w is not null where it is read here and below.
  float target = zoomed ? w->zoomFieldOfView : baseFov_;
  // The step is a share of the remaining distance: speed 10 and a 0.05 s frame give 0.5, taking 60
  // degrees halfway to 20, that is 40. The cap at 1 stops a long frame from overshooting.
  float k = std::min(1.0f, zoomSpeed * std::max(dt, 0.0f));
  c->fieldOfView += (target - c->fieldOfView) * k;
  if (std::abs(c->fieldOfView - target) < 0.05f) c->fieldOfView = target;
  // A scope magnifies several times over: the look slows with it, or one count of mouse travel
  // would throw the cross hairs off a man at range. Sights magnify little and keep the look.
  if (CameraLook* l = look.get()) {
    bool scoped = zoomed && w->scope && c->fieldOfView > 0 && c->fieldOfView < baseFov_;
    // The ratio of half-angle tangents is the inverse of the magnification: 20 degrees against a
    // base of 60 gives about 0.31. It follows the eased field of view on the way in, and returns
    // to 1 as soon as the zoom ends.
    l->zoomScale = scoped ? std::tan(c->fieldOfView * 0.5f * kDegToRad) / std::tan(baseFov_ * 0.5f * kDegToRad) : 1;
  }
}

// Empty when no shot was made; a shot that met nothing returns a result with hit false.
std::optional<ShotResult> FpsFirearms::fire() {
  WeaponInventory* inv = inventory();
  FpsWeapon* w = inv ? inv->currentWeaponState() : nullptr;
  if (!w || !w->owned || !inv->ready() || w->reloading) return std::nullopt;
  double now = engine().time().time;
  // fireRate is the seconds between shots, so 0.1 allows ten a second. A negative lastShotAt means
  // no shot yet, and the small tolerance keeps rounding from delaying a shot that is just due.
  if (w->lastShotAt >= 0 && now - w->lastShotAt < w->fireRate - 1e-6) return std::nullopt;
  if (!w->isMelee()) {
    if (w->clip <= 0) {
      // A dry clip reloads by itself while there is something to reload from.
      if (w->reserve > 0) startReload();
      return std::nullopt;
    }
    // One round per shot, however many pellets it holds.
    --w->clip;
  }
  w->lastShotAt = now;

  Transform& view = camera ? camera->transform() : transform();
  Quat aim = view.rotation();
  Vec3 origin = view.position(), forward = aim * Vec3::forward(), up = aim * Vec3::up(), right = aim * Vec3::right();
  Random& random = engine().random();
  ShotResult first;
  int bullets = w->isMelee() ? 1 : std::max(1, w->pellets);
  for (int i = 0; i < bullets; ++i) {
    // Anywhere inside the cone, evenly over its face.
    float cone = w->isMelee() ? 0 : w->currentSpread;
    Vec3 dir = forward;
    if (cone > 0) {
      // The square root makes the spread even by area: a draw of 0.25 lands at half the radius,
      // and that inner disc is a quarter of the face.
      float r = std::sqrt(random.value()) * std::tan(cone * kDegToRad);
      float a = random.range(0.0f, 2 * kPi);
      dir = (forward + right * (r * std::cos(a)) + up * (r * std::sin(a))).normalized();
    }
    ShotResult s = castBullet(*w, origin, dir);
    // The first pellet's result stands unless a later one is the first to hurt something: wall,
    // wall, enemy reports the enemy.
    if (i == 0 || (s.hurtSomething && !first.hurtSomething)) first = s;
  }
  play(w->fireSound, origin);
  if (!w->isMelee()) {
    // Raised after the casts, so a shot widens only those that follow it.
    w->currentSpread = std::min(w->maximumSpread, w->currentSpread + w->spreadPerShot);
    // A recoil of 2 kicks up 2 degrees, or 1 when zoomed, and up to 0.6 to either side.
    if (CameraLook* l = look.get()) l->kick(w->recoil * (zoomed ? 0.5f : 1.0f), random.range(-0.3f, 0.3f) * w->recoil);
    if (w->clip == 0 && w->reserve > 0) startReload();
  }
  return first;
}

PhysicsWorld* FpsFirearms::world() const {
  if (!world_) world_ = engine().system<PhysicsWorld>();
  return world_;
}

ShotResult FpsFirearms::castBullet(const FpsWeapon& w, Vec3 origin, Vec3 direction) {
  ShotResult result;
  PhysicsWorld* world = this->world();
  if (!world) return result;
  QueryFilter filter;
  FpsPlayer* p = player();
  filter.ignore = p ? &p->object() : nullptr;
  auto hit = world->raycast(origin, direction, w.isMelee() ? kMeleeReach : w.range, filter);
  if (!hit) return result;
  result.hit = true;
  result.where = *hit;
  if (hit->object) {
    if (DamageReceiver* receiver = findDamageReceiver(*hit->object)) {
      receiver->ApplyDamage(w.damage, direction);
      result.hurtSomething = true;
      lastHitMarkerAt = engine().time().time;
    }
  }
  // A melee blow leaves no mark, makes no impact sound and alerts no one.
  if (w.isMelee()) return result;
  // The receiver may have died and gone; look the surface up again before marking it.
  if (ImpactMarks* marks = impactMarks.get()) {
    Object* surface = hit->object && !hit->object->pendingDestroy() ? hit->object : nullptr;
    marks->place(hit->point, hit->normal, surface);
  }
  play(impactSound, hit->point, 0.6f);
  alertAround(hit->point);
  return result;
}

void FpsFirearms::alertAround(Vec3 point) {
  PhysicsWorld* world = this->world();
  // Written as a negation so that a NaN radius is turned away too.
  if (!world || !(alertRadius > 0)) return;
  QueryFilter filter;
  filter.hitTriggers = true;  // a hit zone may be a trigger
  FpsPlayer* p = player();
  filter.ignore = p ? &p->object() : nullptr;  // the shooter is no one to alert
  filter.accept = [](const Object& o) { return findDamageReceiver(o) != nullptr; };
  // Kept between shots: a burst of fire should not allocate for every bullet.
  told_.clear();
  for (Collider* c : world->overlapSphere(point, alertRadius, filter)) {
    DamageReceiver* r = findDamageReceiver(c->object());
    // An object with several colliders in range turns up once for each, but its receiver is told
    // once.
    if (!r || std::find(told_.begin(), told_.end(), r) != told_.end()) continue;
    told_.push_back(r);
    r->setAlerted();
  }
}

// Only starts the clock; onUpdate calls finishReload when the time is up. A repeated call during a
// reload does not restart it.
void FpsFirearms::startReload() {
  WeaponInventory* inv = inventory();
  FpsWeapon* w = inv ? inv->currentWeaponState() : nullptr;
  if (!w || w->isMelee() || w->reloading || w->reserve <= 0 || w->clip >= w->clipSize) return;
  w->reloading = true;
  w->reloadStartedAt = engine().time().time;
  play(w->reloadSound, transform().position(), 0.8f);
}

void FpsFirearms::finishReload(FpsWeapon& w) {
  w.reloading = false;
  // With a clip size of 30, 12 loaded and 10 in reserve, 10 move, leaving 22 and 0. The inner max
  // keeps the upper bound from falling below the lower, which std::clamp requires.
  int moved = std::clamp(w.clipSize - w.clip, 0, std::max(0, w.reserve));
  w.clip += moved;
  w.reserve -= moved;
}

// Grenades are counted in reserve alone, and a refused or failed throw costs none.
bool FpsFirearms::throwGrenade() {
  WeaponInventory* inv = inventory();
  FpsWeapon* g = inv ? inv->grenade.get() : nullptr;
  double now = engine().time().time;
  if (!g || !g->owned || g->reserve <= 0 || !grenadePrefab) return false;
  if (lastThrowAt >= 0 && now - lastThrowAt < throwInterval) return false;
  Transform& view = camera ? camera->transform() : transform();
  Vec3 from = view.position() + view.forward() * 0.6f - view.up() * 0.15f;
  Object* thrown = engine().instantiate(*grenadePrefab.get(), from, view.rotation());
  if (!thrown) return false;
  --g->reserve;
  lastThrowAt = now;
  // The lift is along the world's up, not the view's, so it adds the same rise wherever the player
  // looks.
  if (auto* body = thrown->getComponent<Rigidbody>()) body->velocity = view.forward() * throwSpeed + Vec3::up() * throwLift;
  // It leaves from inside the player's capsule: the two must not push each other.
  if (FpsPlayer* p = player()) {
    if (auto* mine = p->getComponent<CapsuleCollider>())
      for (Collider* c : thrown->getComponents<Collider>())
        if (PhysicsWorld* world = engine().system<PhysicsWorld>()) world->ignoreCollision(*mine, *c);
    if (auto* grenade = thrown->getComponent<FpsGrenade>()) grenade->thrower = &p->object();
  }
  return true;
}

// Scene files and bindings use these strings, so changing one breaks them, while a C++ member can
// be renamed freely.
void FpsFirearms::reflect(TypeBuilder<FpsFirearms>& t) {
  t.field("alertRadius", &FpsFirearms::alertRadius)
      .field("camera", &FpsFirearms::camera)
      .field("look", &FpsFirearms::look)
      .field("impactMarks", &FpsFirearms::impactMarks)
      .field("impactSound", &FpsFirearms::impactSound)
      .field("zoomSpeed", &FpsFirearms::zoomSpeed)
      .field("grenadePrefab", &FpsFirearms::grenadePrefab)
      .field("throwSpeed", &FpsFirearms::throwSpeed)
      .field("throwLift", &FpsFirearms::throwLift)
      .field("throwInterval", &FpsFirearms::throwInterval)
      .field("zoomed", &FpsFirearms::zoomed)
      .field("lastHitMarkerAt", &FpsFirearms::lastHitMarkerAt)
      .op("startReload", &FpsFirearms::startReload)
      .op("throwGrenade", &FpsFirearms::throwGrenade)
      .op("spreadNow", &FpsFirearms::spreadNow)
      .op("scopeShown", &FpsFirearms::scopeShown);
}

}  // namespace cd
