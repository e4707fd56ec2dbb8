/*
 * Finds the terrorist on the zone's root object once, at start, then forwards hits and alerts to
 * him; the zone keeps no health of its own.
 */
#include "enemies/damage.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/store/settings_store.h"
#include "progress/settings_keys.h"

namespace {
// More than a full-health terrorist has: a head shot always kills.
constexpr float kHeadShotDamage = 120;
}  // namespace

void Damage::onStart() {
  engine().store().setInt(setting::kEnimiHealthDead, 0);
  // A TerroristAI on the root replaces any owner set beforehand; without one, the preset _parent
  // stays.
  if (auto* owner = object().root()->getComponent<TerroristAI>()) _parent = owner;
}

void Damage::ApplyDamage(float dmg, cd::Vec3 dir) {
  TerroristAI* owner = _parent.get();
  if (!owner) return;  // a stray zone with no terrorist above it
  const std::string& zone = object().tag;
  if (zone != "Head") {
    owner->ApplyDamage(dmg, dir, zone);
    return;
  }
  // The weapon's dmg is dropped here: a hit of 10 still takes 120 off Health.
  owner->ApplyDamage(kHeadShotDamage, dir, zone);
  if (cd::AudioSource* cry = HeadShot.get()) cry->Play();
}

void Damage::setAlerted() {
  if (TerroristAI* owner = _parent.get()) owner->setAlert();
}

void Damage::reflect(cd::TypeBuilder<Damage>& t) {
  t.field("_parent", &Damage::_parent)
      .field("HeadShot", &Damage::HeadShot)
      .op("ApplyDamage", &Damage::ApplyDamage)
      .op("setAlerted", &Damage::setAlerted);
}
