/*
 * Builds the behaviour of each network on the shared load queue, show call and event queue of
 * AdSdkSystem. ChartBoost, VendoAd, AppLovin and Ironsorce use NetworkAd, whose readiness is kept
 * in the system's slots, so there is one ad for each network and kind. Facebook ads are separate
 * objects with their own loaded, consumed and disposed flags, and they send their events through a
 * dispatcher on a scene object when there is one. Callbacks from the system update the state first
 * and then queue the events for the game, so handlers do not run inside the call that caused them.
 */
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

namespace {

// A load's outcome as a network's events, in the SDK's next pass as the networks deliver them.
template <class... Args>
void announce(AdSdkSystem& sdk, bool filled, Signal<Args...>& loaded, Signal<Args..., LoadError>& failed,
              Args... args) {
  // The signals are held by reference, which works because they are members of SDK objects that
  // the system owns along with its queue. The arguments are copied, since the caller's are gone by
  // then.
  sdk.post([&loaded, &failed, filled, args...] {
    if (filled) loaded(args...);
    else failed(args..., LoadError::NoFill);
  });
}

}  // namespace

// ---- the advertisement a network keeps ------------------------------------------------------

void NetworkAd::load(std::function<void(bool filled)> done) {
  // A refused call drops done without running it, so a caller must not wait for an answer when the
  // ad is already there or on its way.
  if (ready() || loading()) return;
  sdk_.load(network_, kind_, [this, done = std::move(done)](bool filled) {
    // Readiness is stored before done runs, so the callback sees the new state.
    sdk_.setCached(network_, kind_, filled);
    if (done) done(filled);
  });
}

void NetworkAd::show(std::function<void(ShowResult)> done, bool allowed) {
  // Read before the next line clears it, or every show would count as unavailable. The clearing in
  // turn comes before the show, because without a presenter done runs inside it, and VendoAd's
  // done starts a new load that would be refused while the ad still counted as ready.
  bool available = allowed && ready();
  sdk_.setCached(network_, kind_, false);
  sdk_.show(network_, kind_, available, std::move(done));
}

// ---- ChartBoost ----------------------------------------------------------------------------

void ChartBoostSdk::cache(NetworkAd& ad, Signal<std::string>& didCache, Signal<std::string, LoadError>& didFail,
                          const std::string& location) {
  // One ad per kind is cached at a time: asking while it loads is free, and asking once it is
  // there tells again that it is.
  if (ad.loading()) return;
  if (ad.ready()) {
    sdk_.post([&didCache, location] { didCache(location); });
    return;
  }
  // The events name the location that started the load. If "A" is asked for and then "B" while it
  // runs, only "A" is announced.
  ad.load([this, &didCache, &didFail, location](bool filled) { announce(sdk_, filled, didCache, didFail, location); });
}

void ChartBoostSdk::cacheInterstitial(const std::string& location) {
  cache(interstitial_, didCacheInterstitial, didFailToLoadInterstitial, location);
}
void ChartBoostSdk::cacheRewardedVideo(const std::string& location) {
  cache(rewarded_, didCacheRewardedVideo, didFailToLoadRewardedVideo, location);
}

// The location plays no part in the choice, since one interstitial serves them all.
void ChartBoostSdk::showInterstitial(const std::string&) { interstitial_.show(nullptr); }

void ChartBoostSdk::showRewardedVideo(const std::string& location) {
  rewarded_.show([this, location](ShowResult r) {
    // Only a finished video raises an event here; a skipped or failed one raises none. It is
    // posted because the show may end before showRewardedVideo returns.
    if (r == ShowResult::Finished) sdk_.post([this, location] { didCompleteRewardedVideo(location, 1); });
  });
}

// ---- VendoAd -------------------------------------------------------------------------------

NetworkAd& VendoAdSdk::adOf(const std::string& placement) {
  // Any name other than the rewarded one, even an unknown one, gets the interstitial.
  return placement == kRewardedPlacement ? rewarded_ : interstitial_;
}

void VendoAdSdk::fetch(NetworkAd& ad) {
  // The SDK keeps trying on its own until a placement fills.
  ad.load([this, &ad](bool filled) {
    // This is not deep recursion: each try goes back into the load queue and waits its load time
    // again. At a fill rate of 0 it goes on for as long as the system runs, so there is a pending
    // load for a later setReady(true) to fill.
    if (!filled) fetch(ad);
  });
}

void VendoAdSdk::initialize(const std::string& gameId, bool) {
  gameId_ = gameId;
  initialized_ = true;
  // Initialising again does no harm, as a load that is running or already filled is not started
  // twice.
  fetch(interstitial_);
  fetch(rewarded_);
}

bool VendoAdSdk::isReady(const std::string& placement) { return initialized_ && adOf(placement).ready(); }

void VendoAdSdk::show(const std::string& placement, std::function<void(ShowResult)> result) {
  NetworkAd& ad = adOf(placement);
  ad.show(
      [this, &ad, result = std::move(result)](ShowResult r) {
        // The game hears the result in a system pass, while the next load starts right away.
        // Before initialisation a show reports Failed and fetches nothing.
        if (result) sdk_.post([result, r] { result(r); });
        if (initialized_) fetch(ad);
      },
      initialized_);
}

// ---- Facebook ------------------------------------------------------------------------------

void AdEventDispatcher::onUpdate() {
  // The queue is emptied before the handlers run, since a handler may post again and so change the
  // vector being walked. What it posts waits for the next update.
  auto events = std::exchange(queue_, {});
  for (auto& e : events) e();
}

void FacebookAd::registerForAds(Object& object) {
  // Ads registered with the same object share one dispatcher, so their events keep the order in
  // which they were posted.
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
    // Tested at delivery, so disposing an ad also silences events that are already queued.
    if (!self->disposed_) event();
  };
  if (AdEventDispatcher* d = dispatcher_.get()) d->post(std::move(wrapped));
  else sdk_.post(std::move(wrapped));
}

void FacebookAd::load() {
  // A load in flight keeps its ad object alive: replacing the object does not stop its events.
  sdk_.load(AdNetwork::Facebook, kind_, [ad = shared_from_this()](bool filled) {
    // An ad disposed during its load stays unloaded and reports nothing.
    if (ad->disposed_) return;
    // Set before the event is delivered, so isValid() can be true before onLoaded has run.
    ad->loaded_ = filled;
    if (filled) {
      // A plain pointer is enough here, because the wrapper made by deliver() holds a shared one
      // until the event has run.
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

void FacebookAd::showOnce(std::function<void(ShowResult)> done) {
  // Validity must be read before the ad is marked as consumed, or no show would be available. The
  // mark comes before the show, so a second show started from a callback fails.
  bool available = isValid();
  consumed_ = true;
  sdk_.show(AdNetwork::Facebook, kind_, available, std::move(done));
}

void FacebookInterstitialAd::show() { showOnce(nullptr); }

void FacebookRewardedVideoAd::show() {
  // Held weakly, unlike in load(): an ad that the game lets go of while its video is on screen
  // reports nothing at the end.
  std::weak_ptr<FacebookAd> self = weak_from_this();
  showOnce([self](ShowResult r) {
    auto ad = std::static_pointer_cast<FacebookRewardedVideoAd>(self.lock());
    if (!ad) return;
    // Takes a pointer to the member, so the handler is looked up at delivery and one set or
    // cleared in the meantime counts. Events run in the order of the calls below; if a handler
    // disposes the ad, those after it are dropped.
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
  // Updated before the shown_ test, so showing a visible banner again moves it without a second
  // show record or impression.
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
  // Capturing this is enough, since deliver() keeps the view alive until the event has run.
  deliver([this] {
    if (onClick) onClick();
  });
}

std::shared_ptr<FacebookInterstitialAd> FacebookSdk::newInterstitial(const std::string& placementId) {
  // Ads must be made as shared pointers, because load() and deliver() call shared_from_this(),
  // which throws on an object that no shared pointer owns.
  return std::make_shared<FacebookInterstitialAd>(sdk_, placementId);
}

std::shared_ptr<FacebookRewardedVideoAd> FacebookSdk::newRewardedVideo(const std::string& placementId) {
  return std::make_shared<FacebookRewardedVideoAd>(sdk_, placementId);
}

std::shared_ptr<FacebookBannerView> FacebookSdk::newBanner(const std::string& placementId, int height) {
  auto view = std::make_shared<FacebookBannerView>(sdk_, placementId, height);
  // The list holds banners weakly and leaves their lifetime to the game; entries for dead ones are
  // cleared here so that it does not grow with every banner made.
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
  // Asking again while the ad is loading or ready raises no event, whereas ChartBoost announces a
  // ready ad again. Callers should look at hasPreloadedInterstitial() first.
  interstitial_.load([this](bool filled) { announce(sdk_, filled, interstitialLoaded, interstitialLoadFailed); });
}

// ---- Ironsorce -----------------------------------------------------------------------------

void IronsorceSdk::init(const std::string& appKey, std::vector<AdUnit> units) {
  appKey_ = appKey;
  units_ = std::move(units);
}

void IronsorceSdk::loadInterstitial() {
  // As with AppLovin, a call that starts no load gets no event, so isInterstitialReady() has to be
  // asked as well.
  interstitial_.load([this](bool filled) { announce(sdk_, filled, interstitialReady, interstitialLoadFailed); });
}

}  // namespace cd::adsdk
