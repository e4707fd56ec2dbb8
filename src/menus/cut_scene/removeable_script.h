#pragma once
// A body falling from the helicopter: the jumper in free fall, or the parachute rig. Holding the
// boost button cuts its drag so that it drops faster; touching the ground ends the cut scene.
#include "platform/engine/collision.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

class RemoveableScript : public cd::Component {
 public:
  static constexpr float kBoostDrag = 0.3f;
  static constexpr float kFallDrag = 1.0f;

  bool boost = false;

  void onUpdate() override;
  void onCollisionEnter(const cd::Collision& collision) override;

  void OnPointerDown();
  void OnPointerUp();

  static void reflect(cd::TypeBuilder<RemoveableScript>& t);

 private:
  void setDrag(float drag);
};
