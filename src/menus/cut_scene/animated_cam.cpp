/*
 * Steers a camera through its rigid body: every update points the velocity along the current
 * forward direction, so a trigger that only copies a rotation also bends the flight from the next
 * update on.
 */
#include "menus/cut_scene/animated_cam.h"

#include "platform/engine/type_builder.h"
#include "platform/services/log.h"

void AnimatedCam::onStart() { m_Rigidbody = getComponent<cd::Rigidbody>(); }

void AnimatedCam::onUpdate() {
  if (m_Rigidbody) m_Rigidbody->velocity = transform().forward() * m_Speed;
}

void AnimatedCam::onTriggerEnter(cd::Object& other) {
  if (other.tag == "NewPos") transform().setRotation(other.transform.rotation());
  if (other.tag == "EndPos") {
    cd::Log::debug("camera false");
    object().setActive(false);
  }
}

void AnimatedCam::reflect(cd::TypeBuilder<AnimatedCam>& t) {
  t.field("m_Rigidbody", &AnimatedCam::m_Rigidbody).field("m_Speed", &AnimatedCam::m_Speed);
}

