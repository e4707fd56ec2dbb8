/*
 * Ties a trigger zone to its terrorist: it signs up with him at start and alerts him when the
 * player enters.
 */
#include "enemies/player_detector.h"

#include "platform/engine/type_builder.h"
#include "platform/physics/colliders.h"

void PlayerDetector::onStart() {
  if (auto* owner = getComponentInParent<TerroristAI>()) _parent = owner;
  // If he is already alerted, watchedBy calls standDown at once.
  if (TerroristAI* owner = _parent.get()) owner->watchedBy(*this);
}

void PlayerDetector::standDown() {
  // Solid colliders on this object stay enabled.
  for (cd::Collider* zone : object().getComponents<cd::Collider>())
    if (zone->isTrigger) zone->setEnabled(false);
}

void PlayerDetector::onTriggerEnter(cd::Object& other) {
  if (other.tag != "Player") return;
  TerroristAI* owner = _parent.get();
  if (owner && !owner->getAlert()) owner->setAlert();
}

void PlayerDetector::reflect(cd::TypeBuilder<PlayerDetector>& t) { t.field("_parent", &PlayerDetector::_parent); }
