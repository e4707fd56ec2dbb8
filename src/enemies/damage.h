#pragma once
// A hit zone of a terrorist: a collider on one of its body parts. The first-person kit's shots
// and blasts land here; the zone passes them on to its terrorist. A zone tagged "Head" kills
// with any weapon; every other zone takes the weapon's damage.
#include "enemies/terrorist_ai.h"
#include "platform/audio/audio_source.h"
#include "platform/fps/damage_receiver.h"

class Damage : public cd::Component, public cd::DamageReceiver {
 public:
  cd::Ref<TerroristAI> _parent;
  cd::Ref<cd::AudioSource> HeadShot;

  void onStart() override;
  void ApplyDamage(float dmg, cd::Vec3 dir) override;
  void setAlerted() override;

  static void reflect(cd::TypeBuilder<Damage>& t);
};
