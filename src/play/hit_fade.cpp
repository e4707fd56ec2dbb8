/*
 * Sets the picture's alpha from the time since the player's last hit, and does nothing while there
 * is no picture, player or hit.
 */
#include "play/hit_fade.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/fps_player.h"
#include "platform/ui/widgets.h"

void HitFade::onStart() {
  image_ = getComponent<cd::Image>();
  if (cd::Image* image = image_.get()) fullAlpha_ = image->color.a;
}

void HitFade::onUpdate() {
  cd::Image* image = image_.get();
  if (!image) return;
  if (!player_) player_ = engine().findObjectOfType<cd::FpsPlayer>();
  cd::FpsPlayer* player = player_.get();
  if (!player || player->lastHitAt < 0 || seconds <= 0) return;
  float since = float(engine().time().time - player->lastHitAt);
  // With seconds at 0.5, a hit 0.2 seconds ago leaves 1 - 0.4 = 0.6 of the starting alpha.
  image->color.a = fullAlpha_ * std::clamp(1 - since / seconds, 0.0f, 1.0f);
}

void HitFade::reflect(cd::TypeBuilder<HitFade>& t) { t.field("seconds", &HitFade::seconds); }
