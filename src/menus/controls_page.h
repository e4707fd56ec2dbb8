#pragma once
// Pages and prompts that explain the controls, in two versions: one for fingers on a touch screen,
// one for a desktop's mouse and keyboard. Each shows the version of the input the player used
// last, and switches over as soon as the player picks up the other.
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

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

// A one-line prompt ("Press FIRE to shoot") that names the key beside the on-screen control when
// the player is at the keyboard.
class ControlsLabel : public cd::Component {
 public:
  cd::Ref<cd::Text> label;
  std::string touchText;
  std::string mouseAndKeyboardText;

  void onEnable() override { refresh(); }
  void onUpdate() override { refresh(); }

  static void reflect(cd::TypeBuilder<ControlsLabel>& t);

 private:
  void refresh();
};
