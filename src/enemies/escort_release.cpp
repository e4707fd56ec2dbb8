#include "enemies/escort_release.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

namespace {
// A player on the floor above or below is not at the hostage's side.
constexpr float kStorey = 2.5f;
}  // namespace

void EscortRelease::onCreate() {
  // Held from the moment the level is made, before the follow's first frame could send him off.
  if (!escort) escort = getComponent<NPCPlayerMove>();
  if (NPCPlayerMove* follow = escort.get()) follow->setEnabled(false);
}

void EscortRelease::onStart() {
  if (!player) player = engine().findWithTag("Player");
}

void EscortRelease::onUpdate() {
  if (released_) return;
  cd::Object* freer = player.get();
  NPCPlayerMove* follow = escort.get();
  if (!freer || !follow) return;
  cd::Vec3 d = freer->transform.position() - transform().position();
  if (std::hypot(d.x, d.z) > releaseDistance || std::abs(d.y) > kStorey) return;
  released_ = true;
  follow->setEnabled(true);
  // Freed for good: nothing left to watch.
  setEnabled(false);
}

void EscortRelease::reflect(cd::TypeBuilder<EscortRelease>& t) {
  t.field("player", &EscortRelease::player)
      .field("releaseDistance", &EscortRelease::releaseDistance)
      .field("escort", &EscortRelease::escort);
}
