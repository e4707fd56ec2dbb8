#include "ads/network_adapters.h"

#include "ads/ads_config.h"
#include "ads/fb_logger.h"
#include "ads/monotization.h"
#include "platform/services/log.h"

using cd::adsdk::AdSdkSystem;
using cd::adsdk::ChartBoostSdk;
using cd::adsdk::ShowResult;

namespace {

// No engine, no SDKs: the adapters then have nobody to ask and do nothing.
AdSdkSystem* sdk() { return AdSdkSystem::current(); }

std::unique_ptr<N_CustomAds> gCustom;
std::unique_ptr<N_ChartBoost> gChartBoost;
std::unique_ptr<N_VendoAds> gVendo;
std::unique_ptr<N_FacebookAds> gFacebook;
std::unique_ptr<N_AppLovin> gAppLovin;
std::unique_ptr<N_IronSorce> gIronSorce;
std::unique_ptr<R_ChartBoost> gRChartBoost;
std::unique_ptr<R_VendoAds> gRVendo;
std::unique_ptr<R_FacebookAds> gRFacebook;

void initFacebook() {
  if (AdSdkSystem* s = sdk()) s->facebook().initialize();
}

}  // namespace

// ---- instances -----------------------------------------------------------------------------

N_CustomAds* N_CustomAds::Instance() {
  if (!gCustom) gCustom = std::make_unique<N_CustomAds>();
  return gCustom.get();
}
N_ChartBoost* N_ChartBoost::Instance() {
  if (!gChartBoost) gChartBoost = std::make_unique<N_ChartBoost>();
  return gChartBoost.get();
}
R_ChartBoost* R_ChartBoost::Instance() {
  if (!gRChartBoost) gRChartBoost = std::make_unique<R_ChartBoost>();
  return gRChartBoost.get();
}
R_VendoAds* R_VendoAds::Instance() {
  if (!gRVendo) gRVendo = std::make_unique<R_VendoAds>();
  return gRVendo.get();
}
N_VendoAds* N_VendoAds::Instance() {
  if (!gVendo) {
    gVendo = std::make_unique<N_VendoAds>();
    gVendo->ini();
  }
  return gVendo.get();
}
N_AppLovin* N_AppLovin::Instance() {
  if (!gAppLovin) {
    gAppLovin = std::make_unique<N_AppLovin>();
    gAppLovin->ini();
  }
  return gAppLovin.get();
}
N_IronSorce* N_IronSorce::Instance() {
  if (!gIronSorce) {
    gIronSorce = std::make_unique<N_IronSorce>();
    gIronSorce->ini();
  }
  return gIronSorce.get();
}
N_FacebookAds* N_FacebookAds::Instance(cd::Object* registrationObject) {
  if (!gFacebook) {
    gFacebook = std::make_unique<N_FacebookAds>();
    initFacebook();
  }
  gFacebook->registration = registrationObject;
  return gFacebook.get();
}
R_FacebookAds* R_FacebookAds::Instance(cd::Object* registrationObject) {
  if (!gRFacebook) {
    gRFacebook = std::make_unique<R_FacebookAds>();
    initFacebook();
  }
  gRFacebook->registration = registrationObject;
  return gRFacebook.get();
}

void NetworkFactory::resetForNewRun() {
  gCustom.reset();
  gChartBoost.reset();
  gVendo.reset();
  gFacebook.reset();
  gAppLovin.reset();
  gIronSorce.reset();
  gRChartBoost.reset();
  gRVendo.reset();
  gRFacebook.reset();
}

IAds* NetworkFactory::Network(NetworkType type, cd::Object* registrationObject) {
  switch (type) {
    case NetworkType::ChartBoost: return N_ChartBoost::Instance();
    case NetworkType::VendoAd: return N_VendoAds::Instance();
    case NetworkType::Facebook: return N_FacebookAds::Instance(registrationObject);
    case NetworkType::AppLovin: return N_AppLovin::Instance();
    case NetworkType::Ironsorce: return N_IronSorce::Instance();
    default: return N_CustomAds::Instance();
  }
}

IAds* NetworkFactory::Network_Rewards(NetworkType type, cd::Object* registrationObject) {
  switch (type) {
    case NetworkType::ChartBoost: return R_ChartBoost::Instance();
    case NetworkType::Facebook: return R_FacebookAds::Instance(registrationObject);
    default: return R_VendoAds::Instance();
  }
}

// ---- interstitials -------------------------------------------------------------------------

void N_ChartBoost::LoadAds() {
  if (hasAd) return;
  if (AdSdkSystem* s = sdk()) s->chartBoost().cacheInterstitial(ChartBoostSdk::kDefaultLocation);
}

void N_ChartBoost::ShowAds() {
  hasAd = false;
  if (AdSdkSystem* s = sdk()) s->chartBoost().showInterstitial(ChartBoostSdk::kDefaultLocation);
}

void N_VendoAds::ini() {
  if (AdSdkSystem* s = sdk()) s->vendoAd().initialize(AdsConfig::VendoAdAdID, false);
}

bool N_VendoAds::IsAviableIntersitial() {
  AdSdkSystem* s = sdk();
  hasAd = s && s->vendoAd().isReady();
  return hasAd;
}

void N_VendoAds::ShowAds() {
  if (AdSdkSystem* s = sdk()) s->vendoAd().show();
}

void N_FacebookAds::ini() { initFacebook(); }

void N_FacebookAds::LoadAds() {
  if (hasAd) return;
  AdSdkSystem* s = sdk();
  if (!s) return;
  _facebookAd = s->facebook().newInterstitial(AdsConfig::FacebookAdID);
  if (cd::Object* o = registration.get()) _facebookAd->registerForAds(*o);
  // Readiness is the current ad's: an earlier one that a later load replaced may still finish
  // loading, and must not announce an ad that is not there yet.
  auto* ad = _facebookAd.get();
  _facebookAd->onLoaded = [this, ad] {
    if (ad == _facebookAd.get()) hasAd = true;
  };
  _facebookAd->onLoadError = [](std::string) {};
  _facebookAd->load();
}

void N_FacebookAds::ShowAds() {
  hasAd = false;
  if (_facebookAd) _facebookAd->show();
}

void N_AppLovin::ini() {
  if (AdSdkSystem* s = sdk()) s->appLovin().initialize();
}

bool N_AppLovin::IsAviableIntersitial() {
  AdSdkSystem* s = sdk();
  return s && s->appLovin().hasPreloadedInterstitial();
}

void N_AppLovin::LoadAds() {
  if (IsAviableIntersitial()) return;
  if (AdSdkSystem* s = sdk()) s->appLovin().preloadInterstitial();
}

void N_AppLovin::ShowAds() {
  if (AdSdkSystem* s = sdk()) s->appLovin().showInterstitial();
}

void N_IronSorce::ini() {
  if (AdSdkSystem* s = sdk())
    s->ironsorce().init(AdsConfig::IronSource, {cd::adsdk::IronsorceSdk::AdUnit::Interstitial});
}

bool N_IronSorce::IsAviableIntersitial() {
  AdSdkSystem* s = sdk();
  return s && s->ironsorce().isInterstitialReady();
}

void N_IronSorce::LoadAds() {
  if (IsAviableIntersitial()) return;
  if (AdSdkSystem* s = sdk()) s->ironsorce().loadInterstitial();
}

void N_IronSorce::ShowAds() {
  if (AdSdkSystem* s = sdk()) s->ironsorce().showInterstitial();
}

// ---- rewarded videos -----------------------------------------------------------------------

void R_ChartBoost::LoadAds() {
  if (hasAd) return;
  if (AdSdkSystem* s = sdk()) s->chartBoost().cacheRewardedVideo(ChartBoostSdk::kDefaultLocation);
}

void R_ChartBoost::ShowAds() {
  hasAd = false;
  // The reward comes back as the queue's completion handler.
  if (AdSdkSystem* s = sdk()) s->chartBoost().showRewardedVideo(ChartBoostSdk::kDefaultLocation);
}

bool R_VendoAds::IsAviableIntersitial() {
  AdSdkSystem* s = sdk();
  hasAd = s && s->vendoAd().isReady(myPlacementId);
  return hasAd;
}

void R_VendoAds::ShowAds() {
  AdSdkSystem* s = sdk();
  if (!s) return;
  s->vendoAd().show(myPlacementId, [](ShowResult result) {
    switch (result) {
      case ShowResult::Finished:
        Monotization::BroadcastReward();
        cd::Log::info("The ad was successfully shown.");
        break;
      case ShowResult::Skipped:
        cd::Log::info("The ad was skipped before reaching the end.");
        break;
      case ShowResult::Failed:
        cd::Log::error("The ad failed to be shown.");
        break;
    }
  });
}

void R_FacebookAds::ini() { initFacebook(); }

void R_FacebookAds::LoadAds() {
  if (hasAd) return;
  AdSdkSystem* s = sdk();
  if (!s) return;
  rewardedVideoAd = s->facebook().newRewardedVideo(AdsConfig::FacebookAdID_Rewards);
  if (cd::Object* o = registration.get()) rewardedVideoAd->registerForAds(*o);
  // A watched video's two reward messages each ask for the next video, so one ad can be replaced
  // while it still loads: readiness is always the current ad's, never an earlier one's.
  auto* ad = rewardedVideoAd.get();
  rewardedVideoAd->onLoaded = [this, ad] {
    AndroidUtills::ShowMessage("RewardedVideoAdDidLoad");
    if (ad == rewardedVideoAd.get()) hasAd = ad->isValid();
  };
  rewardedVideoAd->onLoadError = [this, ad](std::string) {
    AndroidUtills::ShowMessage("RewardedVideoAdDidFailWithError");
    if (ad == rewardedVideoAd.get()) hasAd = false;
  };
  rewardedVideoAd->onRewardValidated = [] {
    AndroidUtills::ShowMessage("RewardedVideoAdDidSucceed");
    Monotization::BroadcastReward();
    cd::Log::info("Rewarded video ad validated by server");
  };
  rewardedVideoAd->onRewardNotValidated = [] {
    AndroidUtills::ShowMessage("RewardedVideoAdDidFail");
    cd::Log::info("Rewarded video ad not validated, or no response from server");
  };
  rewardedVideoAd->onImpression = [] {
    cd::Log::info("RewardedVideo ad logged impression.");
    AndroidUtills::ShowMessage("RewardedVideoAdWillLogImpression");
    Monotization::BroadcastReward();
  };
  rewardedVideoAd->onClosed = [this, ad] {
    cd::Log::info("Rewarded video ad did close.");
    didClose = true;
    // The ad that was watched goes, not the next one that its reward asked for meanwhile.
    ad->dispose();
    if (ad == rewardedVideoAd.get()) hasAd = false;
  };
  rewardedVideoAd->onActivityDestroyed = [this] {
    if (didClose) return;
    cd::Log::info("Rewarded video activity destroyed without being closed first.");
    cd::Log::info("Game should resume. User should not get a reward.");
  };
  rewardedVideoAd->load();
}

void R_FacebookAds::ShowAds() {
  hasAd = false;
  if (rewardedVideoAd) rewardedVideoAd->show();
}
