/*
 * Copies the fade animator's progress into the image's alpha on each late update, provided both
 * components are present.
 */
#include "menus/cut_scene/screen_fade.h"

#include "platform/anim/animator.h"
#include "platform/ui/widgets.h"

float ScreenFade::alphaFor(const std::string& state, float normalizedTime) {
  // Clamping keeps alpha in range: FadeIn at 1.3 gives 0, not -0.3.
  float t = cd::clamp01(normalizedTime);
  if (state == "FadeOut") return t;
  if (state == "Black") return 1;
  if (state == "FadeIn") return 1 - t;
  return 0;
}

void ScreenFade::onLateUpdate() {
  auto* animator = getComponent<cd::Animator>();
  auto* image = getComponent<cd::Image>();
  if (!animator || !image) return;
  image->color.a = alphaFor(animator->currentStateName(), animator->normalizedTime());
}

