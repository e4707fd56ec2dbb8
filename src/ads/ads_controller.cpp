/*
 * Walks ordered lists of networks to set up, load and show advertisements, and turns ChartBoost's
 * events into ready flags and reward broadcasts. The lists are static and shared by all queues, so
 * loading and showing first make sure they are filled. NetworkFactory supplies the adapter for a
 * network, one kind for interstitials and another for rewarded videos. The ChartBoost handlers are
 * connected while the component is enabled and removed when it is disabled.
 */
#include "ads/ads_controller.h"

#include "ads/ads_config.h"
#include "ads/banner_controller.h"
#include "ads/fb_logger.h"
#include "ads/monotization.h"
#include "ads/network_adapters.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"

std::vector<NetworkType> AdsController::_NetWorks;
std::vector<NetworkType> AdsController::R_NetWorks;

// Each list is filled on its own and only while empty, so a list that already has entries, from an
// earlier queue or set through reflection, is kept as it is.
void AdsController::buildLists() {
  if (_NetWorks.empty()) _NetWorks = AdsConfig::NetWorks();
  if (R_NetWorks.empty()) R_NetWorks = AdsConfig::RewardsNetWorks();
}

IAds* AdsController::interstitial(NetworkType type) const { return NetworkFactory::Network(type, &object()); }
IAds* AdsController::rewarded(NetworkType type) const { return NetworkFactory::Network_Rewards(type, &object()); }

void AdsController::onStart() {
  FbLogger::Instance().ini();
  buildLists();
  // The adapter is used without a null check, here and in the other loops, so a network added to a
  // list also needs an adapter from the factory.
  for (NetworkType n : _NetWorks) interstitial(n)->ini();
  for (NetworkType n : R_NetWorks) rewarded(n)->ini();
}

// A request that reaches a queue before its first activation builds the lists rather than
// finding none; the adapters that need setting up do so when they are first made.
// The queue's own "loadAd" and "displayad" reports stay out of the analytics: the event sink
// drops them anyway, and what was shown is already recorded by the networks themselves.
void AdsController::LoadAd() {
  buildLists();
  // All networks load, not just the first, so that a show can fall through to a later one when an
  // earlier one has nothing ready.
  for (NetworkType n : _NetWorks) interstitial(n)->LoadAds();
}

void AdsController::LoadAd_Rewards() {
  buildLists();
  for (NetworkType n : R_NetWorks) rewarded(n)->LoadAds();
}

// Asks the networks in list order and stops at the first that is ready. With Facebook skipped,
// VendoAd not ready and Ironsorce ready, Ironsorce shows and the later networks are not asked.
// When none is ready, nothing shows and the caller is not told.
void AdsController::showFirstReady(const std::vector<NetworkType>& list, bool rewards, const NetworkType* skip) {
  for (NetworkType n : list) {
    if (skip && n == *skip) continue;
    IAds* ads = rewards ? rewarded(n) : interstitial(n);
    // Rewarded adapters answer through this same call, despite its name.
    if (ads->IsAviableIntersitial()) {
      ads->ShowAds();
      Show("simple" + networkTypeName(n));
      return;
    }
  }
}

void AdsController::ShowAd() {
  buildLists();
  showFirstReady(_NetWorks, false, nullptr);
}

void AdsController::ShowAdNonFB() {
  buildLists();
  // A named local because the skip argument is a pointer; it outlives the call that reads it.
  const NetworkType facebook = NetworkType::Facebook;
  showFirstReady(_NetWorks, false, &facebook);
}

void AdsController::ShowAd_Reward() {
  buildLists();
  showFirstReady(R_NetWorks, true, nullptr);
}

void AdsController::printQueuePeek() {
  buildLists();
  for (NetworkType n : _NetWorks)
    cd::Log::info(networkTypeName(n) + " has ad =" + (interstitial(n)->IsAviableIntersitial() ? "True" : "False"));
}

void AdsController::Show(std::string msg) {
  // Text is appended, so earlier messages stay on screen; without a text object the message is
  // dropped.
  if (cd::Text* t = text.get()) t->text = t->text + "\n" + msg + "\n##################";
}

// ---- ChartBoost events -----------------------------------------------------------------------

void AdsController::onEnable() { connectChartBoost(); }
// Leaving is the mirror of coming: no handler outlives its queue, so none runs on a queue that
// is disabled or gone.
void AdsController::onDisable() { disconnectChartBoost(); }

void AdsController::connectChartBoost() {
  // Removing earlier handlers first keeps a repeated call from leaving two sets, which would
  // broadcast one completed video's reward twice.
  disconnectChartBoost();
  auto* sdk = cd::adsdk::AdSdkSystem::current();
  // Without an SDK the pointer stays null and the handler list empty, so the later disconnect has
  // nothing to do.
  if (!sdk) return;
  chartBoost_ = &sdk->chartBoost();
  auto& cb = *chartBoost_;
  // The handlers hold this reference instead of a bare pointer and ask it at each event, so an
  // event that comes after the component is gone does nothing.
  cd::Ref<AdsController> self(this);
  // The position of each id matters: disconnectChartBoost pairs ids 0 to 4 with the events in this
  // same order.
  chartBoostHandlers_ = {
      cb.didCacheInterstitial.connect([self](std::string l) {
        if (auto* c = self.get()) c->didCacheInterstitial(std::move(l));
      }),
      cb.didFailToLoadInterstitial.connect([self](std::string l, cd::adsdk::LoadError e) {
        if (auto* c = self.get()) c->didFailToLoadInterstitial(std::move(l), e);
      }),
      cb.didFailToLoadRewardedVideo.connect([self](std::string l, cd::adsdk::LoadError e) {
        if (auto* c = self.get()) c->didFailToLoadRewardedVideo(std::move(l), e);
      }),
      cb.didCacheRewardedVideo.connect([self](std::string l) {
        if (auto* c = self.get()) c->didCacheRewardedVideo(std::move(l));
      }),
      cb.didCompleteRewardedVideo.connect([self](std::string l, int reward) {
        if (auto* c = self.get()) c->didCompleteRewardedVideo(std::move(l), reward);
      }),
  };
}

void AdsController::disconnectChartBoost() {
  // The count must match the list built in connectChartBoost; an event added there needs its own
  // disconnect line and a new count here.
  if (chartBoost_ && chartBoostHandlers_.size() == 5) {
    chartBoost_->didCacheInterstitial.disconnect(chartBoostHandlers_[0]);
    chartBoost_->didFailToLoadInterstitial.disconnect(chartBoostHandlers_[1]);
    chartBoost_->didFailToLoadRewardedVideo.disconnect(chartBoostHandlers_[2]);
    chartBoost_->didCacheRewardedVideo.disconnect(chartBoostHandlers_[3]);
    chartBoost_->didCompleteRewardedVideo.disconnect(chartBoostHandlers_[4]);
  }
  // Clearing both members makes a second disconnect do nothing.
  chartBoostHandlers_.clear();
  chartBoost_ = nullptr;
}

void AdsController::didCacheInterstitial(std::string) {
  // The flag sits on the shared ChartBoost interstitial adapter, not on this queue, and the
  // location is ignored.
  N_ChartBoost::Instance()->hasAd = true;
  Show("didCacheInterstitial");
}

void AdsController::didFailToLoadInterstitial(std::string, cd::adsdk::LoadError error) {
  Show("didFailToLoadInterstitial" + std::string(cd::adsdk::loadErrorName(error)));
}

void AdsController::didFailToLoadRewardedVideo(std::string, cd::adsdk::LoadError error) {
  Show("didFailToLoadRewardedVideo" + std::string(cd::adsdk::loadErrorName(error)));
}

void AdsController::didCacheRewardedVideo(std::string) { R_ChartBoost::Instance()->hasAd = true; }

// The reward follows the completed video, not the show; the location and amount that ChartBoost
// reports are not passed on.
void AdsController::didCompleteRewardedVideo(std::string, int) { Monotization::BroadcastReward(); }

void AdsController::reflect(cd::TypeBuilder<AdsController>& t) {
  t.field("text", &AdsController::text)
      .classField("_NetWorks", &AdsController::_NetWorks)
      .classField("R_NetWorks", &AdsController::R_NetWorks)
      .classState(&NetworkFactory::resetForNewRun)
      .op("LoadAd", &AdsController::LoadAd)
      .op("LoadAd_Rewards", &AdsController::LoadAd_Rewards)
      .op("ShowAd", &AdsController::ShowAd)
      .op("ShowAdNonFB", &AdsController::ShowAdNonFB)
      .op("ShowAd_Reward", &AdsController::ShowAd_Reward)
      .op("printQueuePeek", &AdsController::printQueuePeek)
      .op("Show", &AdsController::Show);
}

