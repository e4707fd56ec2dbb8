#pragma once
// A page that explains the controls, in two versions: one for fingers on a touch screen, one for
// a desktop's mouse and keyboard. It shows the version of the input the player used last, and
// switches over as soon as the player picks up the other.
#include "platform/engine/object.h"

class ControlsPage : public cd::Component {
 public:
  cd::Ref<cd::Object> touchPage;
  cd::Ref<cd::Object> mouseAndKeyboardPage;

  void onEnable() override { refresh(); }
  void onUpdate() override { refresh(); }

  static void reflect(cd::TypeBuilder<ControlsPage>& t);

 private:
  void refresh();
};
