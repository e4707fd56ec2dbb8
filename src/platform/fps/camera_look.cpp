#include "platform/fps/camera_look.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/fps_player.h"

namespace cd {

void CameraLook::onStart() {
  // Carry on from the pose the scene author gave the player.
  Object* yawObject = body ? body.get() : &object();
  yaw = yawObject->transform.localEulerAngles().y;
  float x = transform().localEulerAngles().x;
  if (x > 180) x -= 360;
  pitch = std::clamp(-x, minimumPitch, maximumPitch);
}

void CameraLook::kick(float upDegrees, float sideDegrees) {
  // Shown late in the frame with the rest of the look: a burst of shots turns the view once.
  recoilPitch_ += upDegrees;
  recoilYaw_ += sideDegrees;
  kicked_ = true;
}

// After the frame's handlers: the look pad's drag of this frame is in by then.
void CameraLook::onLateUpdate() {
  const Time& time = engine().time();
  Object* yawObject = body ? body.get() : &object();
  if (yawObject != &object()) {
    // The level may have turned the body (a spawn, a cut scene); carry on from there.
    float bodyYaw = yawObject->transform.localEulerAngles().y;
    if (std::abs(std::remainder(bodyYaw - yaw, 360.0f)) > 1e-3f) yaw = bodyYaw;
  }
  if (kicked_) {
    // This frame's kick shows in full; it starts settling from the next.
    kicked_ = false;
    apply();
  } else if (recoilPitch_ != 0 || recoilYaw_ != 0) {
    float keep = std::exp(-recoilReturn * float(time.deltaTime));
    recoilPitch_ = std::abs(recoilPitch_ * keep) < 0.01f ? 0 : recoilPitch_ * keep;
    recoilYaw_ = std::abs(recoilYaw_ * keep) < 0.01f ? 0 : recoilYaw_ * keep;
    apply();
  }
  // A paused game (or a frame that took no time) does not turn the view.
  if (!aimingAllowed || time.timeScale <= 0 || time.smoothDeltaTime <= 0) return;
  Vec2 look = onScreenLook;
  if (!useOnScreenInput) {
    FpsPlayer* p = getComponentInParent<FpsPlayer>();
    if (!p) p = engine().findObjectOfType<FpsPlayer>();
    FpsInput* in = p && p->acceptsInput() ? p->input() : nullptr;
    look = in ? Vec2{in->lookX, in->lookY} : Vec2{};
  }
  if (look.x == 0 && look.y == 0) return;
  const float zoom = zoomScale > 0 ? zoomScale : 1;
  yaw += look.x * sensitivityX * zoom * time.timeScale;
  pitch = std::clamp(pitch + look.y * sensitivityY * zoom * time.timeScale, minimumPitch, maximumPitch);
  apply();
}

void CameraLook::apply() {
  Object* yawObject = body ? body.get() : &object();
  // The kick rides on top of where the player aims and never moves the aim itself.
  float shownPitch = std::clamp(pitch + recoilPitch_, minimumPitch, maximumPitch);
  if (yawObject == &object()) {
    transform().setLocalEulerAngles({-shownPitch, yaw + recoilYaw_, 0});
  } else {
    Vec3 e = yawObject->transform.localEulerAngles();
    yawObject->transform.setLocalEulerAngles({e.x, yaw, e.z});
    transform().setLocalEulerAngles({-shownPitch, recoilYaw_, 0});
  }
}

void CameraLook::reflect(TypeBuilder<CameraLook>& t) {
  t.field("aimingAllowed", &CameraLook::aimingAllowed)
      .field("useOnScreenInput", &CameraLook::useOnScreenInput)
      .field("onScreenLook", &CameraLook::onScreenLook)
      .field("sensitivityX", &CameraLook::sensitivityX)
      .field("sensitivityY", &CameraLook::sensitivityY)
      .field("minimumPitch", &CameraLook::minimumPitch)
      .field("maximumPitch", &CameraLook::maximumPitch)
      .field("body", &CameraLook::body)
      .field("yaw", &CameraLook::yaw)
      .field("pitch", &CameraLook::pitch)
      .field("recoilReturn", &CameraLook::recoilReturn)
      .field("zoomScale", &CameraLook::zoomScale)
      .op("allowAiming", &CameraLook::allowAiming)
      .op("setPointer", &CameraLook::setPointer)
      .op("setSensitivity", &CameraLook::setSensitivity);
}

}  // namespace cd
