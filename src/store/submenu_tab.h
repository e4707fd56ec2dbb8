#pragma once
// A tab of the store's submenus: lit while its submenu is open or opening, dimmed while another
// one is, with a mark under it while it is the open one, so the player sees which page this is
// without reading the page.
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "store/store_ui_manager.h"

class SubmenuTab : public cd::Component {
 public:
  cd::Ref<StoreUIManager> store;
  cd::Ref<cd::CanvasGroup> submenu;
  cd::Ref<cd::Image> background;
  cd::Color openColor{0.18f, 0.36f, 0.2f, 1};
  cd::Color closedColor{0.12f, 0.17f, 0.13f, 1};
  cd::Ref<cd::Object> openMark;

  // Its submenu is the store's current one and not closed (a name matching no submenu closes
  // them all, the current one too).
  bool isOpen() const;

  void onEnable() override { refresh(); }
  void onUpdate() override { refresh(); }

  static void reflect(cd::TypeBuilder<SubmenuTab>& t);

 private:
  void refresh();
};
