/*
 * Moves widgets by the difference between the wanted offset and the one already applied, so other
 * changes to their position survive; onUpdate follows the strip and onDisable takes the offset
 * back.
 */
#include "platform/ui/below_top_strip.h"

#include "platform/engine/type_builder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace cd {

void BelowTopStrip::onUpdate() {
  UiSystem* ui = UiSystem::current();
  lowerBy(ui ? ui->reservedTop() * share : 0);
}

void BelowTopStrip::onDisable() { lowerBy(0); }

void BelowTopStrip::lowerBy(float units) {
  if (units == lowered_) return;
  auto move = [&](Object& o) {
    // Going from 20 to 50 units subtracts 30 more.
    if (auto* r = o.getComponent<RectTransform>()) r->anchoredPosition.y -= units - lowered_;
  };
  if (widgets.empty()) move(object());
  for (const auto& w : widgets)
    if (Object* o = w.get()) move(*o);
  lowered_ = units;
}

void BelowTopStrip::reflect(TypeBuilder<BelowTopStrip>& t) {
  t.field("widgets", &BelowTopStrip::widgets).field("share", &BelowTopStrip::share);
}

}  // namespace cd
