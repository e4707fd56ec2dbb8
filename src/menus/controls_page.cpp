#include "menus/controls_page.h"

#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"

void ControlsPage::refresh() {
  const auto* ui = engine().system<cd::UiSystem>();
  const bool desktop = ui && ui->inputInUse() == cd::InputKind::MouseAndKeyboard;
  auto show = [](const cd::Ref<cd::Object>& page, bool on) {
    if (cd::Object* o = page.get(); o && o->activeSelf() != on) o->setActive(on);
  };
  show(touchPage, !desktop);
  show(mouseAndKeyboardPage, desktop);
}

void ControlsPage::reflect(cd::TypeBuilder<ControlsPage>& t) {
  t.field("touchPage", &ControlsPage::touchPage).field("mouseAndKeyboardPage", &ControlsPage::mouseAndKeyboardPage);
}
