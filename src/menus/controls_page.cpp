/*
 * Chooses between touch and desktop content by the kind of input the UI system reports. Both
 * components ask again on enable and on every update, so no event is needed to notice a change.
 * One toggles a pair of objects and the other swaps a text, each writing only when something
 * differs.
 */
#include "menus/controls_page.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/ui_system.h"

namespace {

// Without a UI system the answer is false, which selects the touch version.
bool atDesktop(const cd::Engine& engine) {
  const auto* ui = engine.system<cd::UiSystem>();
  return ui && ui->inputInUse() == cd::InputKind::MouseAndKeyboard;
}

}  // namespace

void ControlsPage::refresh() {
  const bool desktop = atDesktop(engine());
  auto show = [](const cd::Ref<cd::Object>& page, bool on) {
    if (cd::Object* o = page.get(); o && o->activeSelf() != on) o->setActive(on);
  };
  show(touchPage, !desktop);
  show(mouseAndKeyboardPage, desktop);
}

void ControlsPage::reflect(cd::TypeBuilder<ControlsPage>& t) {
  t.field("touchPage", &ControlsPage::touchPage).field("mouseAndKeyboardPage", &ControlsPage::mouseAndKeyboardPage);
}

void ControlsLabel::refresh() {
  cd::Text* text = label.get();
  if (!text) return;
  const std::string& wanted = atDesktop(engine()) ? mouseAndKeyboardText : touchText;
  if (text->text != wanted) text->text = wanted;
}

void ControlsLabel::reflect(cd::TypeBuilder<ControlsLabel>& t) {
  t.field("label", &ControlsLabel::label)
      .field("touchText", &ControlsLabel::touchText)
      .field("mouseAndKeyboardText", &ControlsLabel::mouseAndKeyboardText);
}
