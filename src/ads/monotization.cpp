#include "ads/monotization.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"

namespace {

// A scene without advertising (a loading screen before the queue exists, a test bench) simply
// has nobody to ask: the request is dropped without a word. An object that is there but lacks
// the method is a scene mistake, and the engine says so in its log.
void send(const char* objectName, const char* method) {
  cd::Engine* engine = cd::Engine::currentOrNull();
  if (!engine || !engine->findByName(objectName)) return;
  engine->sendMessage(objectName, method);
}

}  // namespace

void Monotization::LoadAds() {
  send("AdsController", "LoadAd");
  LoadRewardAds();
}

void Monotization::LoadRewardAds() { send("AdsController", "LoadAd_Rewards"); }
void Monotization::ShowAds() { send("AdsController", "ShowAd"); }
void Monotization::ShowAdsNonFB() { send("AdsController", "ShowAdNonFB"); }

void Monotization::ShowRewardAds() {
  cd::Log::info("ShowRewardAds");
  send("AdsController", "ShowAd_Reward");
}

void Monotization::ShowBannerAd() {
  cd::Log::info("Banner - Show");
  send("BannerController", "showBanner");
}

void Monotization::HideBannerAd() {
  cd::Log::info("Banner - Hide");
  send("BannerController", "hideBanner");
}

void Monotization::BroadcastReward() { send("AdsController", "HandleShowResult"); }

void Monotization::reflect(cd::TypeBuilder<Monotization>& t) {
  t.classOp("LoadAds", &Monotization::LoadAds)
      .classOp("LoadRewardAds", &Monotization::LoadRewardAds)
      .classOp("ShowAds", &Monotization::ShowAds)
      .classOp("ShowAdsNonFB", &Monotization::ShowAdsNonFB)
      .classOp("ShowRewardAds", &Monotization::ShowRewardAds)
      .classOp("ShowBannerAd", &Monotization::ShowBannerAd)
      .classOp("HideBannerAd", &Monotization::HideBannerAd)
      .classOp("BroadcastReward", &Monotization::BroadcastReward);
}

void AdsCalling::reflect(cd::TypeBuilder<AdsCalling>& t) {
  t.op("LoadAd", &AdsCalling::LoadAd)
      .op("ShowAd", &AdsCalling::ShowAd)
      .op("LoadAdReward", &AdsCalling::LoadAdReward)
      .op("ShowReward", &AdsCalling::ShowReward)
      .op("ShowBanner", &AdsCalling::ShowBanner)
      .op("HideBanner", &AdsCalling::HideBanner);
}

