#pragma once
// One adapter per network and kind of advertisement, each a single instance for the whole run.
// Interstitial adapters begin with N_, rewarded-video adapters with R_.
#include <memory>
#include <string>

#include "ads/iads.h"
#include "ads/network_type.h"
#include "platform/adsdk/networks.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

// The game's own placeholder network: it always has "an advertisement" after a load, and
// showing it displays nothing. It stands last, so a show after a load always ends somewhere.
class N_CustomAds : public IAds {
 public:
  bool hasAd = false;
  static N_CustomAds* Instance();
  void ini() override {}
  void LoadAds() override { hasAd = true; }
  void ShowAds() override { hasAd = false; }
  bool IsAviableIntersitial() override { return hasAd; }
};

class N_ChartBoost : public IAds {
 public:
  bool hasAd = false;  // set by the queue's interstitial-cached handler
  static N_ChartBoost* Instance();
  void ini() override {}
  void LoadAds() override;
  void ShowAds() override;
  bool IsAviableIntersitial() override { return hasAd; }
};

class N_VendoAds : public IAds {
 public:
  bool hasAd = false;
  static N_VendoAds* Instance();
  void ini() override;
  void LoadAds() override {}  // the SDK loads by itself
  void ShowAds() override;
  bool IsAviableIntersitial() override;
};

class N_FacebookAds : public IAds {
 public:
  bool hasAd = false;
  std::shared_ptr<cd::adsdk::FacebookInterstitialAd> _facebookAd;
  cd::Ref<cd::Object> registration;
  static N_FacebookAds* Instance(cd::Object* registrationObject);
  void ini() override;
  void LoadAds() override;
  void ShowAds() override;
  bool IsAviableIntersitial() override { return hasAd; }
};

class N_AppLovin : public IAds {
 public:
  static N_AppLovin* Instance();
  void ini() override;
  void LoadAds() override;
  void ShowAds() override;
  bool IsAviableIntersitial() override;
};

class N_IronSorce : public IAds {
 public:
  static N_IronSorce* Instance();
  void ini() override;
  void LoadAds() override;
  void ShowAds() override;
  bool IsAviableIntersitial() override;
};

class R_ChartBoost : public IAds {
 public:
  bool hasAd = false;  // set by the queue's rewarded-video-cached handler
  static R_ChartBoost* Instance();
  void ini() override {}
  void LoadAds() override;
  void ShowAds() override;
  bool IsAviableIntersitial() override { return hasAd; }
};

class R_VendoAds : public IAds {
 public:
  bool hasAd = false;
  std::string myPlacementId = "rewardedVideo";
  static R_VendoAds* Instance();
  void ini() override {}
  void LoadAds() override {}
  void ShowAds() override;
  bool IsAviableIntersitial() override;
};

class R_FacebookAds : public IAds {
 public:
  bool hasAd = false;
  bool didClose = false;
  std::shared_ptr<cd::adsdk::FacebookRewardedVideoAd> rewardedVideoAd;
  cd::Ref<cd::Object> registration;
  static R_FacebookAds* Instance(cd::Object* registrationObject);
  void ini() override;
  void LoadAds() override;
  void ShowAds() override;
  bool IsAviableIntersitial() override { return hasAd; }
};

class NetworkFactory {
 public:
  static IAds* Network(NetworkType type, cd::Object* registrationObject);
  static IAds* Network_Rewards(NetworkType type, cd::Object* registrationObject);

  // The adapters live for one run of the game, which is one engine: a new engine starts them
  // afresh (the SDKs they talk to are new too).
  static void resetForNewRun();
};
