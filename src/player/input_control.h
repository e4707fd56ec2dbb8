#pragma once
// The one input source of the first-person kit. The on-screen buttons call the handlers below
// on press and release; every frame the bridge turns the stick and the buttons into the kit's
// input fields. It also shows the pickup prompt, switches the stick off in sniper levels and
// plays out the slow motion after the last needed kill, at whose end the level is decided.
#include <string>

#include "platform/engine/object.h"
#include "platform/fps/fps_input.h"
#include "platform/touch/touch_joystick.h"
#include "platform/ui/widgets.h"

namespace cd {
class FpsPlayer;
}

class InputControl : public cd::Component, public cd::FpsInput {
 public:
  float deadzone = 0.25f;  // fraction of full deflection that still reads as a centred stick
  cd::Ref<cd::TouchJoystick> Joystick;
  cd::Ref<cd::Object> ItemPickUpObj;
  cd::Ref<cd::Text> ItemInfoTxt;

  // On-screen controls.
  void Fire_UI(bool fire) { canFire = fire; }
  void Jump_UI(bool jump) { canJump = jump; }
  void Crouch_UI(bool crouch) { canCrouch = crouch; }
  void Reload_UI(bool reload) { canReload = reload; }
  // A tap toggles zoom; a control bound to both press and release therefore zooms while held.
  void Zoom_UI(bool zoom) { zoomHold = !zoomHold; }
  void ThrowGrenades(bool value) { grenadeHold = value; }
  void SwitchWeapon(bool value) { selectNextPress = value; }
  void PickWeapon(bool value) { useHold = value; usePress = value; }

  void enableJoystick(bool enable);
  // Slows the game for `forTime` seconds of real time; asked for by the last needed kill.
  void allowSlomoEffetct(bool allow, float forTime);
  bool slowMotionRunning() const { return canSlowMotion; }
  void ShowPickUpControls(bool canShow, std::string itemInfo);

  void onCreate() override;
  void onStart() override;
  void onUpdate() override;

  static void reflect(cd::TypeBuilder<InputControl>& t);

 private:
  void connect(cd::FpsPlayer* player);

  cd::Ref<cd::FpsPlayer> player;
  cd::Vec2 moveInput{};
  bool canSlowMotion = false;
  double slowMotionTime = 0;  // real time at which the running slow motion ends
  bool canFire = false, canJump = false, canCrouch = false, canReload = false;
  bool stickHidden_ = false;  // the stick's drawing was taken off the screen with the stick
};
