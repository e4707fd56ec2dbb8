#pragma once
// A thrown thing's trail: while it flies it leaves pale puffs of smoke behind it, each shrinking
// away in a moment, so that a grenade the size of a fist can be followed across a field and its
// arc read at a glance. Once it rolls slowly or lies still it leaves none.
#include "platform/engine/object.h"

namespace cd {

class SmokeTrail : public Component {
 public:
  float delay = 0.12f;        // seconds from the throw before the first puff, clear of the eyes
  float interval = 0.035f;    // seconds of game time between puffs
  float puffSize = 0.35f;     // metres across a fresh puff
  float puffLife = 0.8f;      // seconds
  float minimumSpeed = 2.5f;  // metres a second; slower leaves no trail
  Color color{0.97f, 0.96f, 0.92f, 1};

  void onStart() override;
  void onUpdate() override;

  static void reflect(TypeBuilder<SmokeTrail>& t);

 private:
  void puff(Vec3 at);
  Vec3 lastPosition_{};
  double startedAt_ = 0, lastUpdate_ = 0, lastPuff_ = 0;
};

// One puff of a trail: starts at its full size and shrinks to nothing, then goes.
class SmokePuff : public Component {
 public:
  float size = 0.3f;
  float life = 0.7f;
  void onStart() override;
  void onUpdate() override;
  static void reflect(TypeBuilder<SmokePuff>& t);

 private:
  double startedAt_ = 0;
};

}  // namespace cd
