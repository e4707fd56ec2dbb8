#pragma once
// The first-person kit's camera look: turns the body (yaw) and the camera (pitch) from look
// input. On touch screens the input comes from a look pad through setPointer; elsewhere from the
// player's input source.
#include "platform/engine/object.h"

namespace cd {

class CameraLook : public Component {
 public:
  bool aimingAllowed = true;   // look input turns the view only while this holds
  bool useOnScreenInput = true;  // read onScreenLook rather than the input source's lookX/lookY
  Vec2 onScreenLook{};
  float sensitivityX = 2.0f;   // degrees per unit of input at time scale 1
  float sensitivityY = 2.0f;
  float minimumPitch = -60, maximumPitch = 60;
  Ref<Object> body;            // turned by yaw; this object when empty
  float yaw = 0, pitch = 0;    // degrees; positive pitch looks up
  float recoilReturn = 8.0f;   // how fast a kick settles: the share left falls as e^(-rate * t)
  // Through a scope the look turns slower in step with the magnification, so that a swipe or a
  // hand's travel moves the picture as far across the screen as it does unzoomed; the firearms
  // set it while their scope is up, 1 otherwise.
  float zoomScale = 1;

  void allowAiming(bool value) { aimingAllowed = value; }
  // Pad deflection as it comes from the touch controls; a full deflection is a tenth of a unit.
  void setPointer(Vec2 value) { onScreenLook = {value.x / 10.0f, value.y / 10.0f}; }
  // The horizontal and vertical sensitivities always move together from the settings slider.
  void setSensitivity(float value) { sensitivityX = sensitivityY = value; }
  // A shot's kick: the view jumps up (and aside) by these degrees and settles back by itself.
  void kick(float upDegrees, float sideDegrees);
  float recoilPitch() const { return recoilPitch_; }

  void onStart() override;
  void onLateUpdate() override;

  static void reflect(TypeBuilder<CameraLook>& t);

 private:
  void apply();
  float recoilPitch_ = 0, recoilYaw_ = 0;
  bool kicked_ = false;
};

}  // namespace cd
