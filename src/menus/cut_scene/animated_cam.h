#pragma once
// A camera that flies straight ahead at a steady speed, takes the heading of each turn point it
// passes through and switches itself off at the end of its flight.
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/physics/rigidbody.h"

class AnimatedCam : public cd::Component {
 public:
  cd::Ref<cd::Rigidbody> m_Rigidbody;
  float m_Speed = 0;

  void onStart() override;
  void onUpdate() override;
  void onTriggerEnter(cd::Object& other) override;

  static void reflect(cd::TypeBuilder<AnimatedCam>& t);
};
