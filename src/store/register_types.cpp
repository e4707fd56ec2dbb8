#include "game/register_types.h"

#include "platform/engine/type_info.h"
#include "store/store_ui_manager.h"
#include "store/vendo_rewarded_video_calling.h"

void registerStoreTypes() {
  cd::registerComponent<StoreUIManager>("StoreUIManager");
  cd::registerComponent<VendoRewardedVideoCalling>("VendoRewardedVideoCalling");
  cd::registerComponent<VideoTasks>("VideoTasks");
}
