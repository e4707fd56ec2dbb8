#pragma once
// The first-person kit's input vocabulary. The kit never reads touches or keys itself: every part
// of it (body, walker, weapons, aiming) reads these fields from one input source on the player's
// object each frame. The game implements the source by deriving its input component from FpsInput
// as well as from Component; the player finds it there on its first activation.
#include "platform/engine/type_info.h"

namespace cd {

struct FpsInput {
  // Buttons: "Hold" while held, "Press" in the frames the control asks for the action.
  bool firePress = false, fireHold = false, fireModePress = false;
  bool jumpPress = false, jumpHold = false;
  bool crouchHold = false, proneHold = false, sprintHold = false;
  bool reloadPress = false;
  bool zoomHold = false, zoomPress = false;
  bool leanLeftHold = false, leanRightHold = false;
  bool useHold = false, usePress = false, usePressUp = false;
  bool toggleCameraHold = false, toggleCameraDown = false;
  bool deadzonePress = false, meleePress = false, flashlightPress = false;
  bool holsterPress = false, dropPress = false;
  bool moveHold = false, movePress = false;
  bool grenadeHold = false, throwHold = false;
  bool helpPress = false, menuPress = false, pausePress = false;
  bool bulletTimePress = false;
  bool selectNextPress = false, selectPrevPress = false, selectGrenPress = false;
  bool selectWeap1Press = false, selectWeap2Press = false, selectWeap3Press = false;
  bool selectWeap4Press = false, selectWeap5Press = false, selectWeap6Press = false;
  bool selectWeap7Press = false, selectWeap8Press = false, selectWeap9Press = false;
  bool selectWeap0Press = false;
  // Digital movement (keys, pad buttons) and the game pad's direction buttons.
  bool leftHold = false, rightHold = false, forwardHold = false, backHold = false;
  bool padUpHold = false, padDownHold = false, padLeftHold = false, padRightHold = false;
  bool padUpPress = false, padDownPress = false, padLeftPress = false, padRightPress = false;
  // Axes: movement from the digital buttons (-1, 0, +1) and the combined movement the walker uses.
  float moveXButton = 0, moveYButton = 0;
  float moveX = 0, moveY = 0;
  float lookX = 0, lookY = 0;
  float mouseWheel = 0;
};

// Lists the kit's input fields in the type registry of a component T that derives from FpsInput,
// so that scenes, the driver and tests reach them by name like any other field.
template <class T>
void reflectFpsInput(TypeBuilder<T>& t) {
  static_assert(std::is_base_of_v<FpsInput, T>);
#define CD_FPS_INPUT_FIELD(type, name) t.template field<type>(#name, &FpsInput::name)
  CD_FPS_INPUT_FIELD(bool, firePress);
  CD_FPS_INPUT_FIELD(bool, fireHold);
  CD_FPS_INPUT_FIELD(bool, fireModePress);
  CD_FPS_INPUT_FIELD(bool, jumpPress);
  CD_FPS_INPUT_FIELD(bool, jumpHold);
  CD_FPS_INPUT_FIELD(bool, crouchHold);
  CD_FPS_INPUT_FIELD(bool, proneHold);
  CD_FPS_INPUT_FIELD(bool, sprintHold);
  CD_FPS_INPUT_FIELD(bool, reloadPress);
  CD_FPS_INPUT_FIELD(bool, zoomHold);
  CD_FPS_INPUT_FIELD(bool, zoomPress);
  CD_FPS_INPUT_FIELD(bool, leanLeftHold);
  CD_FPS_INPUT_FIELD(bool, leanRightHold);
  CD_FPS_INPUT_FIELD(bool, useHold);
  CD_FPS_INPUT_FIELD(bool, usePress);
  CD_FPS_INPUT_FIELD(bool, usePressUp);
  CD_FPS_INPUT_FIELD(bool, toggleCameraHold);
  CD_FPS_INPUT_FIELD(bool, toggleCameraDown);
  CD_FPS_INPUT_FIELD(bool, deadzonePress);
  CD_FPS_INPUT_FIELD(bool, meleePress);
  CD_FPS_INPUT_FIELD(bool, flashlightPress);
  CD_FPS_INPUT_FIELD(bool, holsterPress);
  CD_FPS_INPUT_FIELD(bool, dropPress);
  CD_FPS_INPUT_FIELD(bool, moveHold);
  CD_FPS_INPUT_FIELD(bool, movePress);
  CD_FPS_INPUT_FIELD(bool, grenadeHold);
  CD_FPS_INPUT_FIELD(bool, throwHold);
  CD_FPS_INPUT_FIELD(bool, helpPress);
  CD_FPS_INPUT_FIELD(bool, menuPress);
  CD_FPS_INPUT_FIELD(bool, pausePress);
  CD_FPS_INPUT_FIELD(bool, bulletTimePress);
  CD_FPS_INPUT_FIELD(bool, selectNextPress);
  CD_FPS_INPUT_FIELD(bool, selectPrevPress);
  CD_FPS_INPUT_FIELD(bool, selectGrenPress);
  CD_FPS_INPUT_FIELD(bool, selectWeap1Press);
  CD_FPS_INPUT_FIELD(bool, selectWeap2Press);
  CD_FPS_INPUT_FIELD(bool, selectWeap3Press);
  CD_FPS_INPUT_FIELD(bool, selectWeap4Press);
  CD_FPS_INPUT_FIELD(bool, selectWeap5Press);
  CD_FPS_INPUT_FIELD(bool, selectWeap6Press);
  CD_FPS_INPUT_FIELD(bool, selectWeap7Press);
  CD_FPS_INPUT_FIELD(bool, selectWeap8Press);
  CD_FPS_INPUT_FIELD(bool, selectWeap9Press);
  CD_FPS_INPUT_FIELD(bool, selectWeap0Press);
  CD_FPS_INPUT_FIELD(bool, leftHold);
  CD_FPS_INPUT_FIELD(bool, rightHold);
  CD_FPS_INPUT_FIELD(bool, forwardHold);
  CD_FPS_INPUT_FIELD(bool, backHold);
  CD_FPS_INPUT_FIELD(bool, padUpHold);
  CD_FPS_INPUT_FIELD(bool, padDownHold);
  CD_FPS_INPUT_FIELD(bool, padLeftHold);
  CD_FPS_INPUT_FIELD(bool, padRightHold);
  CD_FPS_INPUT_FIELD(bool, padUpPress);
  CD_FPS_INPUT_FIELD(bool, padDownPress);
  CD_FPS_INPUT_FIELD(bool, padLeftPress);
  CD_FPS_INPUT_FIELD(bool, padRightPress);
  CD_FPS_INPUT_FIELD(float, moveXButton);
  CD_FPS_INPUT_FIELD(float, moveYButton);
  CD_FPS_INPUT_FIELD(float, moveX);
  CD_FPS_INPUT_FIELD(float, moveY);
  CD_FPS_INPUT_FIELD(float, lookX);
  CD_FPS_INPUT_FIELD(float, lookY);
  CD_FPS_INPUT_FIELD(float, mouseWheel);
#undef CD_FPS_INPUT_FIELD
}

}  // namespace cd
