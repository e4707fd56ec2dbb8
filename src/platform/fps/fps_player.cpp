#include "platform/fps/fps_player.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/physics/physics_world.h"

namespace cd {

FpsInput* FpsPlayer::input() const {
  Component* c = input_.get();
  return c ? dynamic_cast<FpsInput*>(c) : nullptr;
}

void FpsPlayer::onStart() {
  // A map restarted from the pause menu arrives with the game stopped; playing resumes here.
  engine().setTimeScale(1);
  for (const auto& c : object().components()) {
    if (dynamic_cast<FpsInput*>(c.get())) {
      input_ = c.get();
      break;
    }
  }
}

void FpsPlayer::onUpdate() {
  FpsInput* in = input();
  bool wanted = allowBulletTime && in && in->bulletTimePress;
  if (wanted != bulletTime_) setBulletTime(wanted);
  updateUseRay();
}

// The usable component on `o` or its nearest parent that has one: an item is often a model of
// several parts, and the ray strikes one of them.
Component* usableOn(Object* o) {
  for (; o; o = o->parent())
    for (const auto& c : o->components())
      if (c && c->isActiveAndEnabled() && dynamic_cast<FpsUsable*>(c.get())) return c.get();
  return nullptr;
}

FpsUsable* FpsPlayer::usableInSight() const {
  FpsUsable* aimed = usableUnderRay();
  return aimed ? aimed : usableWithinReach();
}

FpsUsable* FpsPlayer::usableUnderRay() const {
  PhysicsWorld* world = engine().system<PhysicsWorld>();
  if (!world || useDistance <= 0) return nullptr;
  const Object* eye = view ? view.get() : &object();
  Vec3 from = eye->transform.position(), along = eye->transform.forward();
  // Items are triggers, so that the body walks over them and bullets pass; the ray looks for
  // them alone, and a solid thing nearer than the item (a wall, a crate) hides it.
  auto item = world->raycast(from, along, useDistance, itemsFilter());
  if (!item) return nullptr;
  QueryFilter solids;
  solids.ignore = &object();
  auto wall = world->raycast(from, along, item->distance, solids);
  if (wall && wall->distance < item->distance - 1e-3f && !usableOn(wall->object)) return nullptr;
  Component* c = usableOn(item->object);
  return c ? dynamic_cast<FpsUsable*>(c) : nullptr;
}

FpsUsable* FpsPlayer::usableUnderReticle() const {
  Component* c = usable_.get();
  return c && c->isActiveAndEnabled() ? dynamic_cast<FpsUsable*>(c) : nullptr;
}

void FpsPlayer::updateUseRay() {
  FpsUsable* item = nullptr;
  bool aimed = false;
  if (acceptsInput()) {
    // Asked every frame, and nearly always with nothing usable about. The use ray ends inside
    // the reach's ball, so when the ball holds nothing usable the ray cannot meet anything
    // either and is not cast.
    auto near = itemsWithinReach();
    if (!near || !near->empty() || !useRayEndsWithinReach()) {
      item = usableUnderRay();
      aimed = item != nullptr;
    }
    if (!item && near) item = nearestWithinReach(*near);
  }
  usable_ = item ? dynamic_cast<Component*>(item) : nullptr;
  // An item merely within reach brings up its prompt but leaves the aiming reticle: a gun lying
  // by the sandbags must not take the sights off the man behind them.
  if (item) showPickupReticle(item->usableName(), aimed ? item->usableReticle() : Asset<Sprite>{}, aimed);
  else showAimReticle();
  // A press of the use control is spent on the frame it is seen, whether or not anything is in
  // sight, so a control that only ever reports "pressed" (a tap) uses one item per tap.
  FpsInput* in = input();
  if (!in || !in->usePress) return;
  in->usePress = false;
  if (item) item->use();
}

void FpsPlayer::onDisable() {
  // A player parked while riding must not leave the world in slow motion.
  if (bulletTime_) setBulletTime(false);
}

void FpsPlayer::setBulletTime(bool on) {
  Engine& e = engine();
  if (on) {
    e.setTimeScale(bulletTimeScale);
  } else if (e.time().timeScale == std::max(0.0f, bulletTimeScale)) {
    // Only undo our own slow-down: a pause that came meanwhile keeps the game stopped.
    e.setTimeScale(1);
  }
  bulletTime_ = on;
}

void FpsPlayer::applyDamage(float amount, Ref<Object> attacker, bool melee) {
  if (dead_ || !std::isfinite(amount) || amount < 0) return;
  lastAttacker_ = attacker;
  lastHitMelee_ = melee;
  lastHitAt = engine().time().time;
  lastHitFrom = attacker ? attacker->transform.position() : transform().position();
  if (hurtSound) playClipAtPoint(hurtSound.get(), transform().position(), 1, 0);
  hitPoints = std::max(0.0f, hitPoints - amount);
  if (onHealthChanged) onHealthChanged(hitPoints);
  // The hook may have restarted or removed us; only a player still standing can fall.
  if (!dead_ && hitPoints < 1) die();
}

void FpsPlayer::die() {
  dead_ = true;
  if (onDied) onDied();
  if (isActiveAndEnabled()) startSequence(dropView());
}

Sequence FpsPlayer::dropView() {
  Ref<Object> target = view ? view : Ref<Object>(&object());
  Object* v = target.get();
  if (!v) co_return;
  Vec3 start = v->transform.localPosition();
  float startY = start.y;
  float endY = startY - deathViewDrop;
  double elapsed = 0;
  while (elapsed < deathViewDropTime) {
    co_await nextFrame();
    v = target.get();
    if (!v) co_return;
    elapsed += engine().time().deltaTime;
    float t = deathViewDropTime > 0 ? clamp01(static_cast<float>(elapsed / deathViewDropTime)) : 1.0f;
    v->transform.setLocalPosition({start.x, lerp(startY, endY, t), start.z});
  }
  if ((v = target.get())) {
    v->transform.setLocalPosition({start.x, endY, start.z});
  }
}

void FpsPlayer::showPickupReticle(const std::string& itemName, Asset<Sprite> reticle, bool aimed) {
  bool changed = !pickupReticle_ || itemName != lastItemName_;
  pickupReticle_ = true;
  aimedAtItem_ = aimed;
  lastItemName_ = itemName;
  itemReticle_ = reticle;
  if (changed && onReticleChanged) onReticleChanged(true, lastItemName_);
}

void FpsPlayer::showAimReticle() {
  if (!pickupReticle_) return;
  pickupReticle_ = false;
  aimedAtItem_ = false;
  itemReticle_ = {};
  if (onReticleChanged) onReticleChanged(false, lastItemName_);
}

void FpsPlayer::reflect(TypeBuilder<FpsPlayer>& t) {
  t.field("hitPoints", &FpsPlayer::hitPoints)
      .field("maximumHitPoints", &FpsPlayer::maximumHitPoints)
      .field("allowBulletTime", &FpsPlayer::allowBulletTime)
      .field("bulletTimeScale", &FpsPlayer::bulletTimeScale)
      .field("view", &FpsPlayer::view)
      .field("deathViewDrop", &FpsPlayer::deathViewDrop)
      .field("deathViewDropTime", &FpsPlayer::deathViewDropTime)
      .field("hurtSound", &FpsPlayer::hurtSound)
      .field("useDistance", &FpsPlayer::useDistance)
      .field("reachDistance", &FpsPlayer::reachDistance)
      .field("reachAngle", &FpsPlayer::reachAngle)
      .field("feetReach", &FpsPlayer::feetReach)
      .field("pickupReticle", &FpsPlayer::pickupReticle)
      .field("lastHitAt", &FpsPlayer::lastHitAt)
      .field("restarting", &FpsPlayer::restarting)
      .op("applyDamage", &FpsPlayer::applyDamage)
      .op("dead", &FpsPlayer::dead)
      .op("bulletTimeActive", &FpsPlayer::bulletTimeActive)
      .op("pickupReticleShown", &FpsPlayer::pickupReticleShown);
}

}  // namespace cd
