#include "ads/network_adapters.h"

#include "ads/ads_config.h"
#include "ads/fb_logger.h"
#include "ads/monotization.h"
#include "platform/services/log.h"

#include <tuple>

using cd::adsdk::AdSdkSystem;
using cd::adsdk::ChartBoostSdk;
using cd::adsdk::ShowResult;

namespace {

// No engine, no SDKs: the adapters then have nobody to ask and do nothing.
AdSdkSystem* sdk() { return AdSdkSystem::current(); }

// How the adapters reach a network, one row a network and kind, the same steps for each: start
// the network, ask whether it holds an advertisement, ask it to load one, show it. A step a
// network does not have is null.
struct NetworkSteps {
  void (*start)(AdSdkSystem&);
  bool (*ready)(AdSdkSystem&);
  void (*load)(AdSdkSystem&);
  void (*show)(AdSdkSystem&);
};

const NetworkSteps kChartBoostInterstitial{
    nullptr,
    nullptr,  // the queue's interstitial-cached handler tells
    [](AdSdkSystem& s) { s.chartBoost().cacheInterstitial(ChartBoostSdk::kDefaultLocation); },
    [](AdSdkSystem& s) { s.chartBoost().showInterstitial(ChartBoostSdk::kDefaultLocation); }};
const NetworkSteps kChartBoostRewarded{
    nullptr,
    nullptr,  // the queue's rewarded-video-cached handler tells
    [](AdSdkSystem& s) { s.chartBoost().cacheRewardedVideo(ChartBoostSdk::kDefaultLocation); },
    // The reward comes back as the queue's completion handler.
    [](AdSdkSystem& s) { s.chartBoost().showRewardedVideo(ChartBoostSdk::kDefaultLocation); }};
const NetworkSteps kVendoAdInterstitial{
    [](AdSdkSystem& s) { s.vendoAd().initialize(AdsConfig::VendoAdAdID, false); },
    [](AdSdkSystem& s) { return s.vendoAd().isReady(); },
    nullptr,  // the SDK loads by itself
    [](AdSdkSystem& s) { s.vendoAd().show(); }};
const NetworkSteps kFacebook{[](AdSdkSystem& s) { s.facebook().initialize(); }, nullptr, nullptr, nullptr};
const NetworkSteps kAppLovinInterstitial{
    [](AdSdkSystem& s) { s.appLovin().initialize(); },
    [](AdSdkSystem& s) { return s.appLovin().hasPreloadedInterstitial(); },
    [](AdSdkSystem& s) { s.appLovin().preloadInterstitial(); },
    [](AdSdkSystem& s) { s.appLovin().showInterstitial(); }};
const NetworkSteps kIronSorceInterstitial{
    [](AdSdkSystem& s) {
      s.ironsorce().init(AdsConfig::IronSource, {cd::adsdk::IronsorceSdk::AdUnit::Interstitial});
    },
    [](AdSdkSystem& s) { return s.ironsorce().isInterstitialReady(); },
    [](AdSdkSystem& s) { s.ironsorce().loadInterstitial(); },
    [](AdSdkSystem& s) { s.ironsorce().showInterstitial(); }};

void start(const NetworkSteps& n) {
  if (AdSdkSystem* s = sdk()) n.start(*s);
}
bool ready(const NetworkSteps& n) {
  AdSdkSystem* s = sdk();
  return s && n.ready(*s);
}
void load(const NetworkSteps& n) {
  if (AdSdkSystem* s = sdk()) n.load(*s);
}
void show(const NetworkSteps& n) {
  if (AdSdkSystem* s = sdk()) n.show(*s);
}

// Each adapter is one instance for the run, started when it is first asked for.
std::tuple<std::unique_ptr<N_CustomAds>, std::unique_ptr<N_ChartBoost>, std::unique_ptr<N_VendoAds>,
           std::unique_ptr<N_FacebookAds>, std::unique_ptr<N_AppLovin>, std::unique_ptr<N_IronSorce>,
           std::unique_ptr<R_ChartBoost>, std::unique_ptr<R_VendoAds>, std::unique_ptr<R_FacebookAds>>
    gAdapters;

template <class Adapter>
Adapter* single() {
  auto& adapter = std::get<std::unique_ptr<Adapter>>(gAdapters);
  if (!adapter) {
    adapter = std::make_unique<Adapter>();
    adapter->ini();
  }
  return adapter.get();
}

// A new ad object for a Facebook adapter, its events delivered through the adapter's object.
template <class Ad>
std::shared_ptr<Ad> newFacebookAd(AdSdkSystem& s, std::shared_ptr<Ad> (cd::adsdk::FacebookSdk::*make)(const std::string&),
                                  const std::string& placementId, cd::Object* registration) {
  std::shared_ptr<Ad> ad = (s.facebook().*make)(placementId);
  if (registration) ad->registerForAds(*registration);
  return ad;
}

}  // namespace

// ---- instances -----------------------------------------------------------------------------

N_CustomAds* N_CustomAds::Instance() { return single<N_CustomAds>(); }
N_ChartBoost* N_ChartBoost::Instance() { return single<N_ChartBoost>(); }
N_VendoAds* N_VendoAds::Instance() { return single<N_VendoAds>(); }
N_AppLovin* N_AppLovin::Instance() { return single<N_AppLovin>(); }
N_IronSorce* N_IronSorce::Instance() { return single<N_IronSorce>(); }
R_ChartBoost* R_ChartBoost::Instance() { return single<R_ChartBoost>(); }
R_VendoAds* R_VendoAds::Instance() { return single<R_VendoAds>(); }

N_FacebookAds* N_FacebookAds::Instance(cd::Object* registrationObject) {
  N_FacebookAds* adapter = single<N_FacebookAds>();
  adapter->registration = registrationObject;
  return adapter;
}
R_FacebookAds* R_FacebookAds::Instance(cd::Object* registrationObject) {
  R_FacebookAds* adapter = single<R_FacebookAds>();
  adapter->registration = registrationObject;
  return adapter;
}

void NetworkFactory::resetForNewRun() { gAdapters = {}; }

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
  if (!hasAd) load(kChartBoostInterstitial);
}

void N_ChartBoost::ShowAds() {
  hasAd = false;
  show(kChartBoostInterstitial);
}

void N_VendoAds::ini() { start(kVendoAdInterstitial); }

bool N_VendoAds::IsAviableIntersitial() { return hasAd = ready(kVendoAdInterstitial); }

void N_VendoAds::ShowAds() { show(kVendoAdInterstitial); }

void N_FacebookAds::ini() { start(kFacebook); }

void N_FacebookAds::LoadAds() {
  if (hasAd) return;
  AdSdkSystem* s = sdk();
  if (!s) return;
  _facebookAd = newFacebookAd(*s, &cd::adsdk::FacebookSdk::newInterstitial, AdsConfig::FacebookAdID, registration.get());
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

void N_AppLovin::ini() { start(kAppLovinInterstitial); }
bool N_AppLovin::IsAviableIntersitial() { return ready(kAppLovinInterstitial); }
void N_AppLovin::LoadAds() {
  if (!ready(kAppLovinInterstitial)) load(kAppLovinInterstitial);
}
void N_AppLovin::ShowAds() { show(kAppLovinInterstitial); }

void N_IronSorce::ini() { start(kIronSorceInterstitial); }
bool N_IronSorce::IsAviableIntersitial() { return ready(kIronSorceInterstitial); }
void N_IronSorce::LoadAds() {
  if (!ready(kIronSorceInterstitial)) load(kIronSorceInterstitial);
}
void N_IronSorce::ShowAds() { show(kIronSorceInterstitial); }

// ---- rewarded videos -----------------------------------------------------------------------

void R_ChartBoost::LoadAds() {
  if (!hasAd) load(kChartBoostRewarded);
}

void R_ChartBoost::ShowAds() {
  hasAd = false;
  show(kChartBoostRewarded);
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

void R_FacebookAds::ini() { start(kFacebook); }

void R_FacebookAds::LoadAds() {
  if (hasAd) return;
  AdSdkSystem* s = sdk();
  if (!s) return;
  rewardedVideoAd = newFacebookAd(*s, &cd::adsdk::FacebookSdk::newRewardedVideo, AdsConfig::FacebookAdID_Rewards,
                                  registration.get());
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
