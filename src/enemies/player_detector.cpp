#include "enemies/player_detector.h"

#include "platform/engine/type_builder.h"

void PlayerDetector::onStart() {
  if (auto* owner = getComponentInParent<TerroristAI>()) _parent = owner;
}

void PlayerDetector::onTriggerEnter(cd::Object& other) {
  if (other.tag != "Player") return;
  TerroristAI* owner = _parent.get();
  if (owner && !owner->getAlert()) owner->setAlert();
}

void PlayerDetector::reflect(cd::TypeBuilder<PlayerDetector>& t) { t.field("_parent", &PlayerDetector::_parent); }
