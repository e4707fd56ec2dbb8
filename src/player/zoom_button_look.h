#pragma once
// The ZOOM button shows whether the sights are up. Zoom is a toggle, and a player in a fight loses
// track of which way it stands (a reload lowers the sights for a moment and raises them again):
// the button lights while the player has them up and goes back to its own colour when he lowers
// them.
#include "platform/engine/object.h"

class InputControl;

class ZoomButtonLook : public cd::Component {
 public:
  cd::Ref<InputControl> input;  // the control bridge; found in the scene when empty
  cd::Color zoomedColor{0.91f, 0.82f, 0.48f, 0.9f};

  void onStart() override;
  void onUpdate() override;
  static void reflect(cd::TypeBuilder<ZoomButtonLook>& t);

 private:
  cd::Color ownColor_{};
  bool started_ = false;
};
