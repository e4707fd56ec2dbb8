/*
 * Makes the animator asset kind and the Animator component known to the engine by name.
 */
#include "platform/register_types.h"

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/engine/type_builder.h"

namespace cd {

void registerAnimTypes() {
  registerAnimatorAssetKind();
  registerComponent<Animator>("Animator");
}

}  // namespace cd
