/*
 * Registers the store's component types under the text names by which scene data asks for them, so
 * a name changed here no longer matches the scenes using it.
 */
#include "game/register_types.h"

#include "platform/engine/type_builder.h"
#include "store/owned_offer.h"
#include "store/store_ui_manager.h"
#include "store/submenu_tab.h"
#include "store/vendo_rewarded_video_calling.h"

void registerStoreTypes() {
  cd::registerComponent<StoreUIManager>("StoreUIManager");
  cd::registerComponent<VendoRewardedVideoCalling>("VendoRewardedVideoCalling");
  cd::registerComponent<VideoTasks>("VideoTasks");
  cd::registerComponent<OwnedOffer>("OwnedOffer");
  cd::registerComponent<SubmenuTab>("SubmenuTab");
}
