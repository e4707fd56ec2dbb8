#pragma once
// A trigger zone that wakes its terrorist when the player walks into it: a guard's field of
// view, or an approach the level author wants watched. Once its terrorist is awake for good the
// zone has nothing left to watch and is switched off: a guard's ring is 24 m across and runs with
// him, and physics would re-box it every step and walk rays and sweeps through it for nothing.
#include "enemies/terrorist_ai.h"

class PlayerDetector : public cd::Component {
 public:
  cd::Ref<TerroristAI> _parent;

  void onStart() override;
  void onTriggerEnter(cd::Object& other) override;
  // Its terrorist is alerted: the zone's triggers go off.
  void standDown();

  static void reflect(cd::TypeBuilder<PlayerDetector>& t);
};
