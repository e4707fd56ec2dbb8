#include "menus/cut_scene/removeable_script.h"

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_builder.h"
#include "platform/physics/rigidbody.h"
#include "platform/services/log.h"
#include "progress/settings_keys.h"

void RemoveableScript::setDrag(float drag) {
  // The jumper only gets its rigid body when it leaves the helicopter, so look it up each time.
  if (auto* body = getComponent<cd::Rigidbody>()) body->drag = drag;
}

void RemoveableScript::onUpdate() { setDrag(boost ? kBoostDrag : kFallDrag); }

void RemoveableScript::OnPointerDown() {
  cd::Log::debug("OnPointerDown called.");
  setDrag(kBoostDrag);
  boost = true;
}

void RemoveableScript::OnPointerUp() {
  cd::Log::debug("OnPointerUp called.");
  setDrag(kFallDrag);
  boost = false;
}

void RemoveableScript::onCollisionEnter(const cd::Collision& collision) {
  if (!collision.other || collision.other->tag != "Terrain") return;
  cd::Engine& e = engine();
  // The figure that lands is whatever "Flyer" is now: the free-fall figure, or the parachute rig
  // once it has been cut loose.
  if (cd::Object* flyer = e.findWithTag("Flyer")) {
    if (cd::Object* figure = flyer->child(0)) {
      if (auto* animator = figure->getComponent<cd::Animator>()) {
        animator->setEnabled(true);
        animator->setBool("idle", true);
        animator->setBool("jump", true);
      }
    }
  }
  if (e.store().getInt(setting::kSelectedLevel) != 0) {
    e.scenes().loadScene("Loading 1");
  } else if (cd::Object* canvas = e.findByName("Canvas")) {
    // The first level ends on a panel of this scene that explains the way on.
    if (cd::Object* panel = canvas->child(4)) panel->setActive(true);
  }
}

void RemoveableScript::reflect(cd::TypeBuilder<RemoveableScript>& t) {
  t.field("boost", &RemoveableScript::boost)
      .op("OnPointerDown", &RemoveableScript::OnPointerDown)
      .op("OnPointerUp", &RemoveableScript::OnPointerUp);
}

