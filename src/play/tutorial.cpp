// The first play of level 0 introduces the controls one by one: each prompt waits for the
// player to use its control, then makes way for the next prompt and the control it is about.
#include "platform/engine/engine.h"
#include "platform/store/settings_store.h"
#include "play/gameplay_controller.h"
#include "player/input_control.h"
#include "progress/settings_keys.h"

namespace {
// Time for the player to see the step was taken, then for the next prompt to come in.
constexpr double kPromptHide = 1.5;
constexpr double kPromptNext = 1.5;
constexpr double kGrenadeHide = 3.0;

void show(const cd::Ref<cd::Object>& o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void GameplayController::tutorialStart() {
  cd::SettingsStore& store = engine().store();
  if (SelectedLevel != 0 || store.getInt(setting::kTutorialStart) != 0) return;
  store.setInt(setting::kTutorialStart, 1);
  show(SwipeTouch, true);
  show(joyStick, false);
  show(ZoomBtn, false);
  show(fireBtn, false);
  show(jumpBtn, false);
  show(ChangeWeaponbtn, false);
  startSequence(grenadeDisable());
}

cd::Sequence GameplayController::grenadeDisable() {
  // The weapon inventory settles the grenade control about now; the tutorial keeps it hidden
  // until its own step.
  co_await cd::waitSeconds(kGrenadeHide);
  show(granadeBtn, false);
}

bool GameplayController::tutorialStep(const char* key) {
  cd::SettingsStore& store = engine().store();
  if (SelectedLevel != 0 || store.getInt(key) != 0) return false;
  store.setInt(key, 1);
  return true;
}

cd::Sequence GameplayController::stepReveal(cd::Ref<cd::Object> prompt, cd::Ref<cd::Object> nextPrompt,
                                            cd::Ref<cd::Object> nextControl) {
  co_await cd::waitSeconds(kPromptHide);
  show(prompt, false);
  co_await cd::waitSeconds(kPromptNext);
  show(nextPrompt, true);
  show(nextControl, true);
}

void GameplayController::SwipeTouchPress() {
  if (tutorialStep(setting::kSwipeTouch)) startSequence(WaitSwipeTouchPress());
}
void GameplayController::PressFireBtn() {
  if (tutorialStep(setting::kPressFire)) startSequence(WaitPressFireBtn());
}
void GameplayController::PressZoomBtn() {
  if (tutorialStep(setting::kPressZoom)) startSequence(WaitPressZoomBtn());
}
void GameplayController::ChangeWeaponButton() {
  if (tutorialStep(setting::kChangeWeapon)) startSequence(WaitChangeWeaponButton());
}
void GameplayController::PressGeranadeBtn() {
  if (tutorialStep(setting::kPressGrenade)) startSequence(WaitPressGeranadeBtn());
}
void GameplayController::PressJumpBtn() {
  if (!tutorialStep(setting::kPressJump)) return;
  startSequence(WaitPressJumpBtn());
  tutorialEnd = true;
}

cd::Sequence GameplayController::WaitSwipeTouchPress() { return stepReveal(SwipeTouch, PressFire, fireBtn); }
cd::Sequence GameplayController::WaitPressFireBtn() { return stepReveal(PressFire, PressZoom, ZoomBtn); }
cd::Sequence GameplayController::WaitPressZoomBtn() {
  co_await cd::waitSeconds(kPromptHide);
  show(PressZoom, false);
  // The sights come down with the prompt. Left up, they went with the player into the fight
  // without his knowing, and his first press of ZOOM there took them down instead of up.
  if (InputControl* input = engine().findObjectOfType<InputControl>()) input->zoomHold = false;
  co_await cd::waitSeconds(kPromptNext);
  show(ChangeWeapon, true);
  show(ChangeWeaponbtn, true);
}
cd::Sequence GameplayController::WaitChangeWeaponButton() {
  co_await cd::waitSeconds(kPromptHide);
  show(ChangeWeapon, false);
  co_await cd::waitSeconds(kPromptNext);
  show(granadeBtn, true);
  // The grenade button sits in the grenade slot, which shows only while grenades are owned. A
  // player who has none is not asked for a button that is not there: the grenade step counts as
  // passed and the jump step comes straight on.
  if (granadeBtn && !granadeBtn->activeInHierarchy()) {
    engine().store().setInt(setting::kPressGrenade, 1);
    show(PressJump, true);
    show(jumpBtn, true);
    co_return;
  }
  show(PressGrenade, true);
}
cd::Sequence GameplayController::WaitPressGeranadeBtn() { return stepReveal(PressGrenade, PressJump, jumpBtn); }
// The last step gives back the joystick, and there is no prompt after it.
cd::Sequence GameplayController::WaitPressJumpBtn() { return stepReveal(PressJump, nullptr, joyStick); }
