#pragma once
// A trigger zone that wakes its terrorist when the player walks into it: a guard's field of
// view, or an approach the level author wants watched.
#include "enemies/terrorist_ai.h"

class PlayerDetector : public cd::Component {
 public:
  cd::Ref<TerroristAI> _parent;

  void onStart() override;
  void onTriggerEnter(cd::Object& other) override;

  static void reflect(cd::TypeBuilder<PlayerDetector>& t);
};
