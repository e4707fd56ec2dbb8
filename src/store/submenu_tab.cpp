/*
 * Works out at each refresh whether the tab's page is the store's current one and sets colour and
 * mark from that answer alone.
 */
#include "store/submenu_tab.h"

#include "platform/engine/type_builder.h"

bool SubmenuTab::isOpen() const {
  const StoreUIManager* s = store.get();
  const cd::CanvasGroup* page = submenu.get();
  if (!s || !page || s->CurrentMenuCG.get() != page) return false;
  // The flag counts as open because a page's alpha can still be 0 when its fade begins.
  return s->canShowMenu || page->alpha > 0;
}

void SubmenuTab::refresh() {
  const bool open = isOpen();
  if (cd::Image* image = background.get()) image->color = open ? openColor : closedColor;
  if (cd::Object* mark = openMark.get(); mark && mark->activeSelf() != open) mark->setActive(open);
}

void SubmenuTab::reflect(cd::TypeBuilder<SubmenuTab>& t) {
  t.field("store", &SubmenuTab::store)
      .field("submenu", &SubmenuTab::submenu)
      .field("background", &SubmenuTab::background)
      .field("openColor", &SubmenuTab::openColor)
      .field("closedColor", &SubmenuTab::closedColor)
      .field("openMark", &SubmenuTab::openMark);
}
