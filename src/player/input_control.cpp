#include "player/input_control.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/fps_player.h"
#include "progress/game_manager.h"

void InputControl::onCreate() { connect(getComponent<cd::FpsPlayer>()); }

void InputControl::onStart() {
  player = getComponent<cd::FpsPlayer>();
  connect(player.get());
}

// The kit's player tells the game about hits and the item under its reticle through us.
void InputControl::connect(cd::FpsPlayer* p) {
  if (!p) return;
  cd::Ref<InputControl> self(this);
  p->onHealthChanged = [](float remaining) {
    // A scene without a referee (a test range, a menu backdrop) just has nobody to tell.
    if (GameManager* gm = GameManager::instance.get()) gm->setPlayerHealth(remaining);
  };
  p->onReticleChanged = [self](bool canShow, const std::string& item) {
    if (InputControl* me = self.get()) me->ShowPickUpControls(canShow, item);
  };
}

void InputControl::onUpdate() {
  cd::FpsPlayer* p = player.get();
  if (!p || p->restarting) {
    // No shot or crouch is held across a restart.
    crouchHold = false;
    fireHold = false;
    return;
  }

  if (canSlowMotion && engine().time().realtimeSinceStartup > slowMotionTime) {
    bulletTimePress = false;
    canSlowMotion = false;
    if (GameManager* gm = GameManager::instance.get()) gm->CheckGameStatus();
  }

  moveXButton = leftHold && !rightHold ? -1.0f : (rightHold && !leftHold ? 1.0f : 0.0f);
  moveYButton = forwardHold && !backHold ? 1.0f : (backHold && !forwardHold ? -1.0f : 0.0f);

  cd::TouchJoystick* stick = Joystick.get();
  cd::Vec2 v = stick ? cd::Vec2{stick->horizontalValue, stick->verticalValue} : cd::Vec2{};
  float length = v.length();
  float dz = std::max(0.0f, deadzone);
  if (length < dz || dz >= 1 || length <= 0) {
    moveInput = {};
  } else {
    // Past the dead zone the output starts again from 0 and reaches 1 at full deflection.
    moveInput = v * ((1.0f / length) * (length - dz) / (1.0f - dz));
  }

  // Pushing the stick far forward or far back sprints.
  sprintHold = v.y >= 0.75f || v.y <= -0.75f;

  fireHold = canFire;
  jumpPress = canJump;
  crouchHold = canCrouch;
  reloadPress = canReload;

  moveX = moveXButton + moveInput.x;
  moveY = moveYButton + moveInput.y;
}

void InputControl::enableJoystick(bool enable) {
  cd::TouchJoystick* stick = Joystick.get();
  if (!stick) return;
  stick->setActivated(enable);
  stick->setEnabled(enable);
  // A stick switched off (the sniper's ledge) would still be drawn and look as if it worked;
  // it leaves the screen with its use, and comes back only if it was this that took it away.
  cd::Object& drawn = stick->object();
  if (!enable && drawn.activeSelf()) {
    drawn.setActive(false);
    stickHidden_ = true;
  } else if (enable && stickHidden_) {
    drawn.setActive(true);
    stickHidden_ = false;
  }
}

void InputControl::allowSlomoEffetct(bool allow, float forTime) {
  if (!allow) {
    // Called off: back to normal speed at once rather than a slow motion nobody ends.
    canSlowMotion = false;
    bulletTimePress = false;
    return;
  }
  canSlowMotion = true;
  bulletTimePress = true;
  double length = std::isfinite(forTime) ? std::max(0.0f, forTime) : 0.0;
  slowMotionTime = engine().time().realtimeSinceStartup + length;
}

void InputControl::ShowPickUpControls(bool canShow, std::string itemInfo) {
  if (cd::Text* label = ItemInfoTxt.get()) label->text = std::move(itemInfo);
  if (cd::Object* prompt = ItemPickUpObj.get()) prompt->setActive(canShow);
}

void InputControl::reflect(cd::TypeBuilder<InputControl>& t) {
  cd::reflectFpsInput(t);
  t.field("deadzone", &InputControl::deadzone)
      .field("Joystick", &InputControl::Joystick)
      .field("ItemPickUpObj", &InputControl::ItemPickUpObj)
      .field("ItemInfoTxt", &InputControl::ItemInfoTxt)
      .field("player", &InputControl::player)
      .field("moveInput", &InputControl::moveInput)
      .field("canSlowMotion", &InputControl::canSlowMotion)
      .field("slowMotionTime", &InputControl::slowMotionTime)
      .field("canFire", &InputControl::canFire)
      .field("canJump", &InputControl::canJump)
      .field("canCrouch", &InputControl::canCrouch)
      .field("canReload", &InputControl::canReload)
      .op("Fire_UI", &InputControl::Fire_UI)
      .op("Jump_UI", &InputControl::Jump_UI)
      .op("Crouch_UI", &InputControl::Crouch_UI)
      .op("Reload_UI", &InputControl::Reload_UI)
      .op("Zoom_UI", &InputControl::Zoom_UI)
      .op("ThrowGrenades", &InputControl::ThrowGrenades)
      .op("SwitchWeapon", &InputControl::SwitchWeapon)
      .op("PickWeapon", &InputControl::PickWeapon)
      .op("enableJoystick", &InputControl::enableJoystick)
      .op("allowSlomoEffetct", &InputControl::allowSlomoEffetct)
      .op("ShowPickUpControls", &InputControl::ShowPickUpControls);
}

