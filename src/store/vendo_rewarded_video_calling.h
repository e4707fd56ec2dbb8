#pragma once
// The video buttons of the main menu: a button marks what the video is for (cash or a weapon)
// and asks for a rewarded video; when a network reports the video watched, the reward message
// reaches this component on the scene object "AdsController" and it grants everything marked.
#include <vector>

#include "platform/engine/object.h"
#include "store/store_ui_manager.h"

class VendoRewardedVideoCalling : public cd::Component {
 public:
  bool menuVideo = false;
  bool levelsVideo = false;
  bool gunsVideo1 = false;  // MP5
  bool gunsVideo2 = false;  // AK-47
  bool gunsVideo3 = false;  // M4 rifle
  bool gunsVideo4 = false;  // shotgun
  bool gunsVideo5 = false;  // sniper rifle
  cd::Ref<StoreUIManager> mStoreUIManager;
  // The weapons' video buttons, weapon N at position N-1: MP5, AK-47, M4 rifle, shotgun, sniper.
  std::vector<cd::Ref<cd::Object>> rewardBtn;

  void onStart() override { lockBtnDisable(); }

  void menuVideos() { menuVideo = true; }
  void levelsVideos() { levelsVideo = true; }
  // A weapon's video offer ("rewardgunN") is used up by the watched video that pays it, not by the
  // press: a video skipped, failed or never shown leaves the offer there, also after a restart.
  void mp5() { gunsVideo1 = true; }
  void ak47() { gunsVideo2 = true; }
  void m416() { gunsVideo3 = true; }
  void shootgun() { gunsVideo4 = true; }
  void sniper() { gunsVideo5 = true; }
  void ShowRewardedAd();
  void lockBtnDisable();
  void HandleShowResult();

  static void reflect(cd::TypeBuilder<VendoRewardedVideoCalling>& t);

 private:
  void hideVideoButton(size_t position);
  // The store's free grant, or, with no store in the scene, the weapon's key alone.
  void grant(void (StoreUIManager::*storeGrant)(), const char* key);
};

// Counts watched videos in the settings store.
class VideoTasks : public cd::Component {
 public:
  cd::Ref<cd::Object> watchVideoObj;
  cd::Ref<cd::Button> watchBtn;
  cd::Ref<cd::Text> rewardTxt;
  int counterValue = 0;
  int currentTask = 0;

  void onStart() override;
  void WatchVideo() {}

  static void reflect(cd::TypeBuilder<VideoTasks>& t);
};
