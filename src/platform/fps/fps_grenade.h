#pragma once
// A thrown grenade: a small rigid body that bounces about until its fuse burns down, then
// explodes. The blast alerts every damage receiver within `alertRadius`, and hurts those within
// `blastRadius` that it can reach (cover between them stops it), less the farther they are:
// full damage at the centre, none at the edge. A player caught in it is hurt the same way.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/engine/object.h"

namespace cd {

class DamageReceiver;

class FpsGrenade : public Component {
 public:
  float fuse = 3.0f;         // seconds of game time from the throw
  float blastRadius = 8;     // metres
  float damage = 150;        // at the centre
  float alertRadius = 50;
  Asset<AudioClip> bounceSound;
  Asset<AudioClip> blastSound;
  Color flashColor{1.0f, 0.62f, 0.2f, 1};
  float flashSize = 7;       // metres across the fireball at its largest
  float flashTime = 0.45f;   // seconds
  Ref<Object> thrower;       // the player who threw it (its own capsule does not count as cover)

  bool exploded = false;
  double thrownAt = -1;

  // Goes off now, wherever it is.
  void explode();
  // What the blast would do to a receiver whose collider's object is `target` (its hit points),
  // 0 outside the radius or behind cover.
  float blastDamageAt(const Object& target) const;

  void onStart() override;
  void onUpdate() override;
  void onCollisionEnter(const Collision& c) override;

  static void reflect(TypeBuilder<FpsGrenade>& t);

 private:
  bool reaches(Vec3 from, const Object& target) const;
};

// The grenade's fireball: grows and shrinks away, then goes.
class BlastFlash : public Component {
 public:
  float size = 5;
  float duration = 0.45f;
  void onStart() override;
  void onUpdate() override;
  static void reflect(TypeBuilder<BlastFlash>& t);

 private:
  double startedAt_ = 0;
};

}  // namespace cd
