#pragma once
// The network queue: one list of networks for interstitials and one for rewarded videos, in
// the compiled-in order. A show goes to the first network that has an advertisement ready.
// Reached only through the facade's named messages to the scene object "AdsController".
#include <string>
#include <vector>

#include "ads/iads.h"
#include "ads/network_type.h"
#include "platform/adsdk/networks.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

class AdsController : public cd::Component {
 public:
  cd::Ref<cd::Text> text;  // optional on-screen diagnostics
  // Built once by the first queue to start; every later queue, in any scene, uses them as
  // they are. Empty means not built yet.
  static std::vector<NetworkType> _NetWorks;
  static std::vector<NetworkType> R_NetWorks;

  void onStart() override;
  void onEnable() override;
  void onDisable() override;

  void LoadAd();
  void LoadAd_Rewards();
  void ShowAd();
  void ShowAdNonFB();
  void ShowAd_Reward();
  void printQueuePeek();
  void Show(std::string msg);

  // The ChartBoost network's events.
  void didCacheInterstitial(std::string location);
  void didFailToLoadInterstitial(std::string location, cd::adsdk::LoadError error);
  void didFailToLoadRewardedVideo(std::string location, cd::adsdk::LoadError error);
  void didCacheRewardedVideo(std::string location);
  void didCompleteRewardedVideo(std::string location, int reward);

  static void reflect(cd::TypeBuilder<AdsController>& t);

 private:
  static void buildLists();
  IAds* interstitial(NetworkType type) const;
  IAds* rewarded(NetworkType type) const;
  // The first ready adapter of the list shows; skip is a network passed over unasked.
  void showFirstReady(const std::vector<NetworkType>& list, bool rewards, const NetworkType* skip);
  void connectChartBoost();
  void disconnectChartBoost();

  cd::adsdk::ChartBoostSdk* chartBoost_ = nullptr;
  std::vector<int> chartBoostHandlers_;
};
