/*
 * Sets the button image's colour every frame from the control bridge's zoomHold flag.
 */
#include "player/zoom_button_look.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/widgets.h"
#include "player/input_control.h"

void ZoomButtonLook::onStart() {
  if (!input) input = engine().findObjectOfType<InputControl>();
  if (cd::Image* image = getComponent<cd::Image>()) ownColor_ = image->color;
  started_ = true;
}

void ZoomButtonLook::onUpdate() {
  cd::Image* image = getComponent<cd::Image>();
  // Until onStart has saved the image's colour, ownColor_ holds only its default, and writing that
  // would wipe out the authored colour.
  if (!image || !started_) return;
  InputControl* bridge = input.get();
  image->color = bridge && bridge->zoomHold ? zoomedColor : ownColor_;
}

void ZoomButtonLook::reflect(cd::TypeBuilder<ZoomButtonLook>& t) {
  t.field("input", &ZoomButtonLook::input).field("zoomedColor", &ZoomButtonLook::zoomedColor);
}
