/*
 * Pays out a watched rewarded video according to flags set beforehand. A button sets a flag and
 * ShowRewardedAd asks for a video; when the reward message arrives, HandleShowResult requests the
 * next video, then pays and clears the cash and weapon flags. The flags are the only link between
 * press and reward and stay set until a message arrives. Weapons go through the store component
 * when there is one, and straight to the settings store otherwise.
 */
#include "store/vendo_rewarded_video_calling.h"

#include "ads/monotization.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"
#include "progress/cash.h"
#include "progress/settings_keys.h"

void VendoRewardedVideoCalling::ShowRewardedAd() { Monotization::ShowRewardAds(); }

void VendoRewardedVideoCalling::hideVideoButton(size_t position) {
  if (position < rewardBtn.size())
    if (cd::Object* o = rewardBtn[position].get()) o->setActive(false);
}

// Runs at start, so an offer used up in an earlier session stays hidden. Numbers start at 1 and
// positions at 0: offer 3, the M4 rifle, is the button at position 2.
void VendoRewardedVideoCalling::lockBtnDisable() {
  for (int n = 1; n <= 5; ++n)
    if (engine().store().getInt(setting::rewardGun(n)) == 1) hideVideoButton(static_cast<size_t>(n - 1));
}

// The key must be the one the given store method sets itself, or the weapon recorded would depend
// on whether a store is present.
void VendoRewardedVideoCalling::grant(void (StoreUIManager::*storeGrant)(), const char* key) {
  if (StoreUIManager* store = mStoreUIManager.get()) {
    (store->*storeGrant)();
    return;
  }
  // The video was watched: the weapon is the player's even where no store is there to show it.
  engine().store().setInt(key, 1);
}

void VendoRewardedVideoCalling::HandleShowResult() {
  Monotization::LoadRewardAds();
  cd::Log::info("The ad was successfully shown.");
  auto& store = engine().store();
  if (menuVideo) {
    // Writes only to the settings store; the store screen notices the new revision and updates its
    // balance text.
    addCash(store, 100);
    menuVideo = false;
  }
  if (gunsVideo1) {
    // Cleared so that a second message for the same video pays nothing more: a finished Facebook
    // video sends two.
    gunsVideo1 = false;
    grant(&StoreUIManager::mp5, setting::kMp5);
  }
  if (gunsVideo2) {
    gunsVideo2 = false;
    grant(&StoreUIManager::ak47, setting::kAk47);
    // A record apart from ownership: the weapon's key makes it the player's, while this one marks
    // the video offer as used for lockBtnDisable.
    store.setInt(setting::rewardGun(2), 1);
    hideVideoButton(1);
  }
  if (gunsVideo3) {
    gunsVideo3 = false;
    grant(&StoreUIManager::m4rifle, setting::kM4Rifle);
    store.setInt(setting::rewardGun(3), 1);
    hideVideoButton(2);
  }
  if (gunsVideo4) {
    gunsVideo4 = false;
    grant(&StoreUIManager::shotgun, setting::kShotgun);
    store.setInt(setting::rewardGun(4), 1);
    hideVideoButton(3);
  }
  if (gunsVideo5) {
    gunsVideo5 = false;
    grant(&StoreUIManager::sniperrifle, setting::kSniperRifle);
    store.setInt(setting::rewardGun(5), 1);
    hideVideoButton(4);
  }
}

// The ops "m416" and "shootgun" differ from the store's "m4rifle" and "shotgun", so the two sets
// of names are not interchangeable.
void VendoRewardedVideoCalling::reflect(cd::TypeBuilder<VendoRewardedVideoCalling>& t) {
  t.field("menuVideo", &VendoRewardedVideoCalling::menuVideo)
      .field("levelsVideo", &VendoRewardedVideoCalling::levelsVideo)
      .field("gunsVideo1", &VendoRewardedVideoCalling::gunsVideo1)
      .field("gunsVideo2", &VendoRewardedVideoCalling::gunsVideo2)
      .field("gunsVideo3", &VendoRewardedVideoCalling::gunsVideo3)
      .field("gunsVideo4", &VendoRewardedVideoCalling::gunsVideo4)
      .field("gunsVideo5", &VendoRewardedVideoCalling::gunsVideo5)
      .field("mStoreUIManager", &VendoRewardedVideoCalling::mStoreUIManager)
      .field("rewardBtn", &VendoRewardedVideoCalling::rewardBtn)
      .op("menuVideos", &VendoRewardedVideoCalling::menuVideos)
      .op("levelsVideos", &VendoRewardedVideoCalling::levelsVideos)
      .op("mp5", &VendoRewardedVideoCalling::mp5)
      .op("ak47", &VendoRewardedVideoCalling::ak47)
      .op("m416", &VendoRewardedVideoCalling::m416)
      .op("shootgun", &VendoRewardedVideoCalling::shootgun)
      .op("sniper", &VendoRewardedVideoCalling::sniper)
      .op("ShowRewardedAd", &VendoRewardedVideoCalling::ShowRewardedAd)
      .op("lockBtnDisable", &VendoRewardedVideoCalling::lockBtnDisable)
      .op("HandleShowResult", &VendoRewardedVideoCalling::HandleShowResult);
}

void VideoTasks::onStart() {
  auto& store = engine().store();
  // Creates the counter at 0 on the first start; later starts keep the saved value.
  if (!store.hasKey(setting::kAdsCounter)) store.setInt(setting::kAdsCounter, 0);
  counterValue = store.getInt(setting::kAdsCounter);
}

void VideoTasks::reflect(cd::TypeBuilder<VideoTasks>& t) {
  t.field("watchVideoObj", &VideoTasks::watchVideoObj)
      .field("watchBtn", &VideoTasks::watchBtn)
      .field("rewardTxt", &VideoTasks::rewardTxt)
      .field("counterValue", &VideoTasks::counterValue)
      .field("currentTask", &VideoTasks::currentTask)
      .op("WatchVideo", &VideoTasks::WatchVideo);
}

