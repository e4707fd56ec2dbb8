#include "menus/cut_scene/cut_scene_controller.h"

#include <algorithm>

#include "menus/cut_scene/removeable_script.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_builder.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/widgets.h"
#include "progress/settings_keys.h"

namespace {

void setAnimatorBool(cd::Object* o, const char* parameter, bool value) {
  if (!o) return;
  if (auto* animator = o->getComponent<cd::Animator>()) animator->setBool(parameter, value);
}

// A widget outside the helicopter template can only be bound to the template's own bodies, yet
// the jump is made from a copy of it. Bindings that point into the template move to the same
// component of the copy, so that the boost button steers the parachute that is really falling.
void followCopy(cd::Event& event, const cd::Object& templ, cd::Object& copy) {
  for (cd::EventBinding& binding : event.bindings()) {
    cd::Component* target = binding.target.get();
    if (!target) continue;
    std::vector<size_t> path;
    const cd::Object* o = &target->object();
    for (; o && o != &templ; o = o->parent()) path.push_back(o->siblingIndex());
    if (!o) continue;
    cd::Object* there = &copy;
    for (auto it = path.rbegin(); it != path.rend() && there; ++it) there = there->child(*it);
    if (!there) continue;
    const auto& own = target->object().components();
    auto at = std::find_if(own.begin(), own.end(), [&](const auto& c) { return c.get() == target; });
    size_t index = size_t(at - own.begin());
    if (index < there->components().size()) binding.target = there->components()[index].get();
  }
}

}  // namespace

void CutSceneController::onStart() {
  cd::SettingsStore& store = engine().store();
  selectedLevel = store.getInt(setting::kSelectedLevel);
  startSequence(openParachute());
  // The first level never offers the skip; later ones do once the player has seen the scene.
  if (selectedLevel == 0) {
    if (skipButton) skipButton->setActive(false);
  } else if (store.getInt(setting::kSkip) == 1) {
    if (skipButton) skipButton->setActive(true);
  }
  store.setInt(setting::kSkip, 1);
}

cd::Object* CutSceneController::jumpHelicopter() const {
  cd::Object* copy = helicopterCopy_.get();
  if (copy && copy->tag == "helicop" && copy->activeInHierarchy()) return copy;
  return engine().findWithTag("helicop");
}

cd::Object* CutSceneController::jumper() const {
  cd::Object* heli = jumpHelicopter();
  return heli ? heli->child(1) : nullptr;
}

void CutSceneController::setFade(bool on) {
  if (fadeImage) setAnimatorBool(fadeImage.get(), "fade", on);
}

void CutSceneController::placeJumpHelicopter() {
  if (!flyHelicopter) return;
  cd::Object& templ = *flyHelicopter;
  templ.setActive(true);
  cd::Vec3 position = templ.transform.position();
  cd::Quat rotation = templ.transform.rotation();
  if (!playerPositions.empty()) {
    // Every level has its pose; a level index beyond the list keeps to the last one rather than
    // leaving the player without a helicopter.
    size_t index = size_t(std::clamp<int>(selectedLevel, 0, int(playerPositions.size()) - 1));
    if (cd::Object* pose = playerPositions[index].get()) {
      position = pose->transform.position();
      rotation = pose->transform.rotation();
    }
  }
  cd::Object* copy = engine().instantiate(templ, position, rotation);
  helicopterCopy_ = copy;
  if (!copy || !boost) return;
  if (auto* press = boost->getComponent<cd::PressBinding>()) {
    followCopy(press->onPress, templ, *copy);
    followCopy(press->onRelease, templ, *copy);
  }
  if (auto* button = boost->getComponent<cd::Button>()) followCopy(button->onClick, templ, *copy);
}

cd::Sequence CutSceneController::openParachute() {
  co_await cd::waitSeconds(kApproachSeconds);
  setFade(true);
  co_await cd::waitSeconds(kFadeSeconds);
  setFade(false);
  placeJumpHelicopter();
  if (jumpButton) jumpButton->setActive(true);
  setAnimatorBool(jumper(), "idle", true);
  for (cd::Ref<cd::Object>* o : {&helicopterCamera, &helicopter, &camera1})
    if (*o) (*o)->setActive(false);
}

void CutSceneController::jumpNow() {
  if (jumpButton) jumpButton->setActive(false);
  if (openParachuteBtn) openParachuteBtn->setActive(true);
  startSequence(jumpAndFly());
}

cd::Sequence CutSceneController::jumpAndFly() {
  if (cd::Object* body = jumper()) {
    auto& rb = engine().addComponent<cd::Rigidbody>(*body);
    rb.drag = RemoveableScript::kFallDrag;
    rb.freezeRotation = true;  // a tumbling jumper would spin the camera that follows it
    if (auto* script = body->getComponent<RemoveableScript>()) script->setEnabled(true);
    setAnimatorBool(body, "jump", true);
  }
  co_await cd::waitSeconds(kJumpSeconds);
  setAnimatorBool(jumper(), "helifly", true);
  co_await cd::waitSeconds(kLeaveSeconds);
  if (cd::Object* heli = jumpHelicopter())
    if (cd::Object* seated = heli->child(2)) seated->setActive(false);
  if (cd::Object* flyer = engine().findWithTag("Flyer"))
    if (cd::Object* figure = flyer->child(0)) figure->setActive(true);
  co_await cd::waitSeconds(kFreeFallSeconds);
  if (!openParachuteClick) openParachuteButton();
}

void CutSceneController::openParachuteButton() {
  if (openParachuteClick) return;  // the parachute opens once
  openParachuteClick = true;
  if (openParachuteBtn) openParachuteBtn->setActive(false);
  if (boost) boost->setActive(true);
  cd::Engine& e = engine();
  cd::Object* flyer = e.findWithTag("Flyer");
  // Order matters: the figure leaves the helicopter before the helicopter goes, and the rig
  // leaves the figure before the figure goes, so that the rig stays in the air.
  if (flyer) flyer->setParent(nullptr);
  if (cd::Object* heli = jumpHelicopter()) heli->setActive(false);
  if (!flyer) return;
  if (cd::Object* rig = flyer->child(1)) {
    rig->setActive(true);
    rig->setParent(nullptr);
  }
  flyer->setActive(false);
}

void CutSceneController::parachuteController() {
  if (!openParachuteClick) openParachuteButton();
}

void CutSceneController::SkipButton() { engine().scenes().loadScene("Loading 1"); }

void CutSceneController::reflect(cd::TypeBuilder<CutSceneController>& t) {
  t.field("playerPositions", &CutSceneController::playerPositions)
      .field("flyHelicopter", &CutSceneController::flyHelicopter)
      .field("fadeImage", &CutSceneController::fadeImage)
      .field("helicopterCamera", &CutSceneController::helicopterCamera)
      .field("helicopter", &CutSceneController::helicopter)
      .field("jumpButton", &CutSceneController::jumpButton)
      .field("openParachuteBtn", &CutSceneController::openParachuteBtn)
      .field("camera1", &CutSceneController::camera1)
      .field("skipButton", &CutSceneController::skipButton)
      .field("boost", &CutSceneController::boost)
      .field("openParachuteClick", &CutSceneController::openParachuteClick)
      .field("selectedLevel", &CutSceneController::selectedLevel)
      .op("jumpNow", &CutSceneController::jumpNow)
      .op("openParachuteButton", &CutSceneController::openParachuteButton)
      .op("parachuteController", &CutSceneController::parachuteController)
      .op("SkipButton", &CutSceneController::SkipButton)
      .op("openParachute", &CutSceneController::openParachute)
      .op("jumpAndFly", &CutSceneController::jumpAndFly);
}

