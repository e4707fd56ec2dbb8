#include "platform/adsdk/networks.h"

#include "platform/engine/engine.h"
#include "platform/services/log.h"

namespace cd::adsdk {

std::string_view loadErrorName(LoadError e) {
  switch (e) {
    case LoadError::NoFill: return "NoAdFound";
    case LoadError::Internal: return "Internal";
    case LoadError::NetworkFailure: return "NetworkFailure";
  }
  return "?";
}

// ---- ChartBoost ----------------------------------------------------------------------------

void ChartBoostSdk::cache(AdKind kind, const std::string& location) {
  // One ad per kind is cached at a time: asking while it loads is free, and asking once it is
  // there tells again that it is.
  if (sdk_.loading(AdNetwork::ChartBoost, kind)) return;
  if (sdk_.cached(AdNetwork::ChartBoost, kind)) {
    sdk_.post([this, kind, location] {
      if (kind == AdKind::Interstitial) didCacheInterstitial(location);
      else didCacheRewardedVideo(location);
    });
    return;
  }
  sdk_.load(AdNetwork::ChartBoost, kind, [this, kind, location](bool filled) {
    sdk_.setCached(AdNetwork::ChartBoost, kind, filled);
    sdk_.post([this, kind, location, filled] {
      if (kind == AdKind::Interstitial) {
        if (filled) didCacheInterstitial(location);
        else didFailToLoadInterstitial(location, LoadError::NoFill);
      } else {
        if (filled) didCacheRewardedVideo(location);
        else didFailToLoadRewardedVideo(location, LoadError::NoFill);
      }
    });
  });
}

void ChartBoostSdk::cacheInterstitial(const std::string& location) { cache(AdKind::Interstitial, location); }
void ChartBoostSdk::cacheRewardedVideo(const std::string& location) { cache(AdKind::Rewarded, location); }

void ChartBoostSdk::showInterstitial(const std::string&) {
  bool available = sdk_.cached(AdNetwork::ChartBoost, AdKind::Interstitial);
  sdk_.setCached(AdNetwork::ChartBoost, AdKind::Interstitial, false);
  sdk_.show(AdNetwork::ChartBoost, AdKind::Interstitial, available, nullptr);
}

void ChartBoostSdk::showRewardedVideo(const std::string& location) {
  bool available = sdk_.cached(AdNetwork::ChartBoost, AdKind::Rewarded);
  sdk_.setCached(AdNetwork::ChartBoost, AdKind::Rewarded, false);
  sdk_.show(AdNetwork::ChartBoost, AdKind::Rewarded, available, [this, location](ShowResult r) {
    if (r == ShowResult::Finished) sdk_.post([this, location] { didCompleteRewardedVideo(location, 1); });
  });
}

// ---- VendoAd -------------------------------------------------------------------------------

AdKind VendoAdSdk::kindOf(const std::string& placement) const {
  return placement == kRewardedPlacement ? AdKind::Rewarded : AdKind::Interstitial;
}

void VendoAdSdk::fetch(AdKind kind) {
  if (sdk_.cached(AdNetwork::VendoAd, kind) || sdk_.loading(AdNetwork::VendoAd, kind)) return;
  sdk_.load(AdNetwork::VendoAd, kind, [this, kind](bool filled) {
    sdk_.setCached(AdNetwork::VendoAd, kind, filled);
    // The SDK keeps trying on its own until a placement fills.
    if (!filled) fetch(kind);
  });
}

void VendoAdSdk::initialize(const std::string& gameId, bool) {
  gameId_ = gameId;
  initialized_ = true;
  fetch(AdKind::Interstitial);
  fetch(AdKind::Rewarded);
}

bool VendoAdSdk::isReady(const std::string& placement) {
  return initialized_ && sdk_.cached(AdNetwork::VendoAd, kindOf(placement));
}

void VendoAdSdk::show(const std::string& placement, std::function<void(ShowResult)> result) {
  AdKind kind = kindOf(placement);
  bool available = isReady(placement);
  sdk_.setCached(AdNetwork::VendoAd, kind, false);
  sdk_.show(AdNetwork::VendoAd, kind, available, [this, kind, result = std::move(result)](ShowResult r) {
    if (result) sdk_.post([result, r] { result(r); });
    if (initialized_) fetch(kind);
  });
}

// ---- Facebook ------------------------------------------------------------------------------

void AdEventDispatcher::onUpdate() {
  auto events = std::exchange(queue_, {});
  for (auto& e : events) e();
}

void FacebookAd::registerForAds(Object& object) {
  AdEventDispatcher* d = object.getComponent<AdEventDispatcher>();
  if (!d) d = &Engine::current().addComponent<AdEventDispatcher>(object);
  dispatcher_ = d;
}

void FacebookAd::deliver(std::function<void()> event) {
  // An ad waiting for its events stays alive until they are delivered, as the network's own
  // would. Its events go through the dispatcher of the object it registered with; once that
  // object is gone (the scene was left) they still arrive, from the SDK's own frame pass, so a
  // video watched after a scene change still tells that it was watched.
  auto wrapped = [self = shared_from_this(), event = std::move(event)] {
    if (!self->disposed_) event();
  };
  if (AdEventDispatcher* d = dispatcher_.get()) d->post(std::move(wrapped));
  else sdk_.post(std::move(wrapped));
}

void FacebookAd::load() {
  // A load in flight keeps its ad object alive: replacing the object does not stop its events.
  sdk_.load(AdNetwork::Facebook, kind_, [ad = shared_from_this()](bool filled) {
    if (ad->disposed_) return;
    ad->loaded_ = filled;
    if (filled) {
      ad->deliver([ad = ad.get()] {
        if (ad->onLoaded) ad->onLoaded();
      });
    } else {
      ad->deliver([ad = ad.get()] {
        if (ad->onLoadError) ad->onLoadError("No fill");
      });
    }
  });
}

void FacebookInterstitialAd::show() {
  bool available = isValid();
  consumed_ = true;
  sdk_.show(AdNetwork::Facebook, AdKind::Interstitial, available, nullptr);
}

void FacebookRewardedVideoAd::show() {
  bool available = isValid();
  consumed_ = true;
  std::weak_ptr<FacebookAd> self = weak_from_this();
  sdk_.show(AdNetwork::Facebook, AdKind::Rewarded, available, [self](ShowResult r) {
    auto ad = std::static_pointer_cast<FacebookRewardedVideoAd>(self.lock());
    if (!ad) return;
    auto call = [ad = ad.get()](std::function<void()> FacebookRewardedVideoAd::*handler) {
      ad->deliver([ad, handler] {
        if (ad->*handler) (ad->*handler)();
      });
    };
    switch (r) {
      case ShowResult::Finished:
        call(&FacebookRewardedVideoAd::onImpression);
        call(&FacebookRewardedVideoAd::onRewardValidated);
        call(&FacebookRewardedVideoAd::onClosed);
        break;
      case ShowResult::Skipped:
        call(&FacebookRewardedVideoAd::onImpression);
        call(&FacebookRewardedVideoAd::onRewardNotValidated);
        call(&FacebookRewardedVideoAd::onClosed);
        break;
      case ShowResult::Failed:
        call(&FacebookRewardedVideoAd::onActivityDestroyed);
        break;
    }
  });
}

void FacebookBannerView::show(BannerPosition position) {
  if (!isLoaded() || disposed()) return;
  position_ = position;
  if (shown_) return;
  shown_ = true;
  std::weak_ptr<FacebookAd> self = weak_from_this();
  sdk_.show(AdNetwork::Facebook, AdKind::Banner, true, [self](ShowResult) {
    auto view = std::static_pointer_cast<FacebookBannerView>(self.lock());
    if (!view) return;
    view->deliver([v = view.get()] {
      if (v->onImpression) v->onImpression();
    });
  });
}

void FacebookBannerView::click() {
  if (!shown()) return;
  deliver([this] {
    if (onClick) onClick();
  });
}

std::shared_ptr<FacebookInterstitialAd> FacebookSdk::newInterstitial(const std::string& placementId) {
  return std::make_shared<FacebookInterstitialAd>(sdk_, placementId);
}

std::shared_ptr<FacebookRewardedVideoAd> FacebookSdk::newRewardedVideo(const std::string& placementId) {
  return std::make_shared<FacebookRewardedVideoAd>(sdk_, placementId);
}

std::shared_ptr<FacebookBannerView> FacebookSdk::newBanner(const std::string& placementId, int height) {
  auto view = std::make_shared<FacebookBannerView>(sdk_, placementId, height);
  std::erase_if(banners_, [](const auto& w) { return w.expired(); });
  banners_.push_back(view);
  return view;
}

std::vector<std::shared_ptr<FacebookBannerView>> FacebookSdk::banners() {
  std::vector<std::shared_ptr<FacebookBannerView>> out;
  for (auto& w : banners_)
    if (auto v = w.lock(); v && !v->disposed()) out.push_back(v);
  return out;
}

// ---- AppLovin ------------------------------------------------------------------------------

void AppLovinSdk::preloadInterstitial() {
  if (sdk_.cached(AdNetwork::AppLovin, AdKind::Interstitial) || sdk_.loading(AdNetwork::AppLovin, AdKind::Interstitial))
    return;
  sdk_.load(AdNetwork::AppLovin, AdKind::Interstitial, [this](bool filled) {
    sdk_.setCached(AdNetwork::AppLovin, AdKind::Interstitial, filled);
    sdk_.post([this, filled] {
      if (filled) interstitialLoaded();
      else interstitialLoadFailed(LoadError::NoFill);
    });
  });
}

bool AppLovinSdk::hasPreloadedInterstitial() const { return sdk_.cached(AdNetwork::AppLovin, AdKind::Interstitial); }

void AppLovinSdk::showInterstitial() {
  bool available = hasPreloadedInterstitial();
  sdk_.setCached(AdNetwork::AppLovin, AdKind::Interstitial, false);
  sdk_.show(AdNetwork::AppLovin, AdKind::Interstitial, available, nullptr);
}

// ---- Ironsorce -----------------------------------------------------------------------------

void IronsorceSdk::init(const std::string& appKey, std::vector<AdUnit> units) {
  appKey_ = appKey;
  units_ = std::move(units);
}

void IronsorceSdk::loadInterstitial() {
  if (sdk_.cached(AdNetwork::Ironsorce, AdKind::Interstitial) || sdk_.loading(AdNetwork::Ironsorce, AdKind::Interstitial))
    return;
  sdk_.load(AdNetwork::Ironsorce, AdKind::Interstitial, [this](bool filled) {
    sdk_.setCached(AdNetwork::Ironsorce, AdKind::Interstitial, filled);
    sdk_.post([this, filled] {
      if (filled) interstitialReady();
      else interstitialLoadFailed(LoadError::NoFill);
    });
  });
}

bool IronsorceSdk::isInterstitialReady() const { return sdk_.cached(AdNetwork::Ironsorce, AdKind::Interstitial); }

void IronsorceSdk::showInterstitial() {
  bool available = isInterstitialReady();
  sdk_.setCached(AdNetwork::Ironsorce, AdKind::Interstitial, false);
  sdk_.show(AdNetwork::Ironsorce, AdKind::Interstitial, available, nullptr);
}

}  // namespace cd::adsdk
