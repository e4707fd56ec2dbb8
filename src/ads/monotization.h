#pragma once
// Every advertising request of the game goes through here. The facade keeps no links to the
// advertising components: it sends named messages to whatever scene object carries the right
// name, "AdsController" (the network queue and the video rewards) or "BannerController".
#include "platform/engine/object.h"

class Monotization : public cd::Component {
 public:
  static void LoadAds();  // interstitials, then rewarded videos
  static void LoadRewardAds();
  static void ShowAds();
  static void ShowAdsNonFB();
  static void ShowRewardAds();
  static void ShowBannerAd();
  static void HideBannerAd();
  // A rewarded video was watched: every component on "AdsController" that grants rewards hears it.
  static void BroadcastReward();

  static void reflect(cd::TypeBuilder<Monotization>& t);
};

// Puts the facade on buttons. Never put it on "AdsController" itself: its LoadAd and ShowAd
// would hear the facade's own messages and ask the facade again, without end.
class AdsCalling : public cd::Component {
 public:
  void LoadAd() { Monotization::LoadAds(); }
  void ShowAd() { Monotization::ShowAds(); }
  void LoadAdReward() { Monotization::LoadRewardAds(); }
  void ShowReward() { Monotization::ShowRewardAds(); }
  void ShowBanner() { Monotization::ShowBannerAd(); }
  void HideBanner() { Monotization::HideBannerAd(); }

  static void reflect(cd::TypeBuilder<AdsCalling>& t);
};
