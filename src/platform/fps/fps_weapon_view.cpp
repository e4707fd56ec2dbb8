/*
 * Poses the weapon model afresh each frame: the rest pose taken at start, plus offsets for sway,
 * walking bob, kick and reload dip. The offsets are added to that stored pose and not to the last
 * frame's, so nothing drifts. Only the phase of the walk carries over between frames; the rest
 * follows from the clock, the FpsWeapon beside it and the walker above it.
 */
#include "platform/fps/fps_weapon_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/fps_firearms.h"
#include "platform/fps/fps_walker.h"
#include "platform/fps/fps_weapon.h"
#include "platform/fps/weapon_inventory.h"

namespace cd {

void FpsWeaponView::onStart() {
  if (Object* m = model.get()) {
    restPosition_ = m->transform.localPosition();
    restRotation_ = m->transform.localRotation();
    haveRest_ = true;
  }
  if (Object* f = muzzleFlash.get()) f->setActive(false);
}

void FpsWeaponView::onLateUpdate() {
  Object* m = model.get();
  FpsWeapon* w = getComponent<FpsWeapon>();
  // With no model set at start there is no rest pose, and a model assigned later stays unposed.
  if (!m || !w || !haveRest_) return;
  const Time& time = engine().time();
  double now = time.time;

  // Walking bob follows the body's speed over the ground.
  float speed = 0;
  // A share of walking speed from 0 to 1, and 0 in the air. At walkSpeed 4, moving at 2 gives 0.5,
  // and sprinting at 7 is held to 1.
  if (auto* walker = getComponentInParent<FpsWalker>(); walker && walker->grounded)
    speed = std::min(1.0f, Vec3{walker->velocity.x, 0, walker->velocity.z}.length() / std::max(0.1f, walker->walkSpeed));
  // Summed frame by frame, so that a change of speed alters the pace of the bob without making it
  // jump.
  walkPhase_ += time.deltaTime * (6.0 + 4.0 * speed);
  float t = float(now);
  Vec3 offset{std::sin(t * 1.1f) * swayAmount + std::sin(float(walkPhase_)) * bobAmount * speed,
              std::sin(t * 1.7f) * swayAmount * 0.6f - std::abs(std::cos(float(walkPhase_))) * bobAmount * speed, 0};
  float pitchUp = 0;

  // The kick of the last shot, settling back.
  float sinceShot = w->lastShotAt >= 0 ? float(now - w->lastShotAt) : 1e9f;
  if (sinceShot < kickTime && kickTime > 0) {
    // Squared, the kick fades fast at first and then gently: 0.03 s into a kickTime of 0.12 leaves
    // 0.75, squared 0.56, so about 0.034 m of a 0.06 m kick.
    float k = 1 - sinceShot / kickTime;
    k *= k;
    offset.z -= kickBack * k;
    pitchUp += kickUp * k;
  }
  // Through a reload the weapon drops away and comes back up.
  if (w->reloading && w->reloadTime > 0) {
    // Half a sine wave, level at both ends and deepest midway. The clamp keeps the model at rest
    // height should the reload flag outlast reloadTime.
    float p = std::clamp(float(now - w->reloadStartedAt) / w->reloadTime, 0.0f, 1.0f);
    float dip = std::sin(p * kPi);
    offset.y -= reloadDip * dip;
    pitchUp -= 25 * dip;
  }
  m->transform.setLocalPosition(restPosition_ + offset);
  m->transform.setLocalRotation((restRotation_ * Quat::euler(-pitchUp, 0, 0)).normalized());

  if (Object* f = muzzleFlash.get()) {
    bool on = !w->isMelee() && sinceShot < flashTime;
    if (f->activeSelf() != on) f->setActive(on);
  }
  if (hideWhenScoped) {
    auto* firearms = getComponentInParent<FpsFirearms>();
    bool hide = firearms && firearms->scopeShown();
    if (m->activeSelf() == hide) m->setActive(!hide);
  }
}

void FpsWeaponView::reflect(TypeBuilder<FpsWeaponView>& t) {
  t.field("model", &FpsWeaponView::model)
      .field("muzzleFlash", &FpsWeaponView::muzzleFlash)
      .field("swayAmount", &FpsWeaponView::swayAmount)
      .field("bobAmount", &FpsWeaponView::bobAmount)
      .field("kickBack", &FpsWeaponView::kickBack)
      .field("kickUp", &FpsWeaponView::kickUp)
      .field("kickTime", &FpsWeaponView::kickTime)
      .field("flashTime", &FpsWeaponView::flashTime)
      .field("reloadDip", &FpsWeaponView::reloadDip)
      .field("hideWhenScoped", &FpsWeaponView::hideWhenScoped);
}

}  // namespace cd
