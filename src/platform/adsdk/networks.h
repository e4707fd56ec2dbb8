#pragma once
// The five network SDKs, each with the calls and events its adapters use and nothing more.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/adsdk/ad_sdk.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace cd::adsdk {

// Load errors, reported by name.
enum class LoadError { NoFill, Internal, NetworkFailure };
std::string_view loadErrorName(LoadError e);

// The one advertisement of a kind that a network keeps for the whole game, as the stand-ins
// without ad objects do: loaded at most once at a time, ready once a load filled, used up by a show.
class NetworkAd {
 public:
  NetworkAd(AdSdkSystem& sdk, AdNetwork network, AdKind kind) : sdk_(sdk), network_(network), kind_(kind) {}
  bool ready() const { return sdk_.cached(network_, kind_); }
  bool loading() const { return sdk_.loading(network_, kind_); }
  // Starts a load unless one runs or the ad is there; when it ends, the ad is ready if it filled,
  // then done(filled) runs.
  void load(std::function<void(bool filled)> done);
  // Shows the ad, which is then used up; with none there (or when not allowed) the show fails at
  // once. done gets how it ended.
  void show(std::function<void(ShowResult)> done, bool allowed = true);

 private:
  AdSdkSystem& sdk_;
  AdNetwork network_;
  AdKind kind_;
};

// Starts by itself (its settings hold the publisher's id); caches per location and reports
// through events.
class ChartBoostSdk {
 public:
  explicit ChartBoostSdk(AdSdkSystem& sdk)
      : sdk_(sdk),
        interstitial_(sdk, AdNetwork::ChartBoost, AdKind::Interstitial),
        rewarded_(sdk, AdNetwork::ChartBoost, AdKind::Rewarded) {}
  static constexpr const char* kDefaultLocation = "Default";

  void cacheInterstitial(const std::string& location);
  void showInterstitial(const std::string& location);
  void cacheRewardedVideo(const std::string& location);
  void showRewardedVideo(const std::string& location);

  Signal<std::string> didCacheInterstitial;
  Signal<std::string, LoadError> didFailToLoadInterstitial;
  Signal<std::string, LoadError> didFailToLoadRewardedVideo;
  Signal<std::string> didCacheRewardedVideo;
  Signal<std::string, int> didCompleteRewardedVideo;  // location, reward amount

 private:
  void cache(NetworkAd& ad, Signal<std::string>& didCache, Signal<std::string, LoadError>& didFail,
             const std::string& location);
  AdSdkSystem& sdk_;
  NetworkAd interstitial_, rewarded_;
};

// Loads its placements by itself once initialised, and again after each show.
class VendoAdSdk {
 public:
  explicit VendoAdSdk(AdSdkSystem& sdk)
      : sdk_(sdk),
        interstitial_(sdk, AdNetwork::VendoAd, AdKind::Interstitial),
        rewarded_(sdk, AdNetwork::VendoAd, AdKind::Rewarded) {}
  static constexpr const char* kDefaultPlacement = "video";
  static constexpr const char* kRewardedPlacement = "rewardedVideo";

  void initialize(const std::string& gameId, bool testMode);
  bool isInitialized() const { return initialized_; }
  const std::string& gameId() const { return gameId_; }
  bool isReady() { return isReady(kDefaultPlacement); }
  bool isReady(const std::string& placement);
  void show() { show(kDefaultPlacement, nullptr); }
  void show(const std::string& placement, std::function<void(ShowResult)> result);

 private:
  NetworkAd& adOf(const std::string& placement);
  void fetch(NetworkAd& ad);
  AdSdkSystem& sdk_;
  NetworkAd interstitial_, rewarded_;
  bool initialized_ = false;
  std::string gameId_;
};

// ---- Facebook-style ad objects ----

// Takes the ad objects' events and hands them to the game in its object's frame tick.
class AdEventDispatcher : public Component {
 public:
  void post(std::function<void()> event) { queue_.push_back(std::move(event)); }
  size_t queued() const { return queue_.size(); }
  void onUpdate() override;

 private:
  std::vector<std::function<void()>> queue_;
};

class FacebookAd : public std::enable_shared_from_this<FacebookAd> {
 public:
  FacebookAd(AdSdkSystem& sdk, AdKind kind, std::string placementId)
      : sdk_(sdk), kind_(kind), placementId_(std::move(placementId)) {}
  virtual ~FacebookAd() = default;

  const std::string& placementId() const { return placementId_; }
  // Events are delivered through the frame tick of this scene object while it lives.
  void registerForAds(Object& object);
  void load();
  bool isLoaded() const { return loaded_; }
  // An ad object is valid while it is loaded and neither shown nor disposed.
  bool isValid() const { return loaded_ && !disposed_ && !consumed_; }
  bool disposed() const { return disposed_; }
  void dispose() { disposed_ = true; }

  std::function<void()> onLoaded;
  std::function<void(std::string)> onLoadError;

 protected:
  void deliver(std::function<void()> event);
  // An ad object shows once: after this it is no longer valid, whether the show went well or not.
  void showOnce(std::function<void(ShowResult)> done);
  AdSdkSystem& sdk_;
  AdKind kind_;
  bool consumed_ = false;

 private:
  std::string placementId_;
  Ref<AdEventDispatcher> dispatcher_;
  bool loaded_ = false;
  bool disposed_ = false;
};

class FacebookInterstitialAd : public FacebookAd {
 public:
  FacebookInterstitialAd(AdSdkSystem& sdk, std::string placementId)
      : FacebookAd(sdk, AdKind::Interstitial, std::move(placementId)) {}
  void show();
};

class FacebookRewardedVideoAd : public FacebookAd {
 public:
  FacebookRewardedVideoAd(AdSdkSystem& sdk, std::string placementId)
      : FacebookAd(sdk, AdKind::Rewarded, std::move(placementId)) {}
  // A finished video logs its impression, is validated by the network's server and closes; a
  // skipped one logs its impression, is not validated and closes; a failed one takes its
  // activity down without closing.
  void show();

  std::function<void()> onRewardValidated;
  std::function<void()> onRewardNotValidated;
  std::function<void()> onImpression;
  std::function<void()> onClosed;
  std::function<void()> onActivityDestroyed;
};

enum class BannerPosition { Top, Bottom };

class FacebookBannerView : public FacebookAd {
 public:
  FacebookBannerView(AdSdkSystem& sdk, std::string placementId, int height)
      : FacebookAd(sdk, AdKind::Banner, std::move(placementId)), height_(height) {}
  int height() const { return height_; }
  void show(BannerPosition position);
  bool shown() const { return shown_ && !disposed(); }
  BannerPosition position() const { return position_; }
  // The player tapped the banner (a front end or a QA script).
  void click();

  std::function<void()> onImpression;
  std::function<void()> onClick;

 private:
  int height_;
  bool shown_ = false;
  BannerPosition position_ = BannerPosition::Top;
};

class FacebookSdk {
 public:
  explicit FacebookSdk(AdSdkSystem& sdk) : sdk_(sdk) {}
  static constexpr int kBannerHeight50 = 50;

  void initialize() { ++initializations_; }
  int initializations() const { return initializations_; }
  std::shared_ptr<FacebookInterstitialAd> newInterstitial(const std::string& placementId);
  std::shared_ptr<FacebookRewardedVideoAd> newRewardedVideo(const std::string& placementId);
  std::shared_ptr<FacebookBannerView> newBanner(const std::string& placementId, int height);
  // The banners made so far that are not disposed (a front end draws the shown ones).
  std::vector<std::shared_ptr<FacebookBannerView>> banners();

 private:
  AdSdkSystem& sdk_;
  int initializations_ = 0;
  std::vector<std::weak_ptr<FacebookBannerView>> banners_;
};

class AppLovinSdk {
 public:
  explicit AppLovinSdk(AdSdkSystem& sdk) : sdk_(sdk), interstitial_(sdk, AdNetwork::AppLovin, AdKind::Interstitial) {}
  void initialize() { ++initializations_; }
  int initializations() const { return initializations_; }
  void preloadInterstitial();
  bool hasPreloadedInterstitial() const { return interstitial_.ready(); }
  void showInterstitial() { interstitial_.show(nullptr); }

  Signal<> interstitialLoaded;
  Signal<LoadError> interstitialLoadFailed;

 private:
  AdSdkSystem& sdk_;
  NetworkAd interstitial_;
  int initializations_ = 0;
};

class IronsorceSdk {
 public:
  enum class AdUnit { Interstitial, RewardedVideo, Banner };
  explicit IronsorceSdk(AdSdkSystem& sdk) : sdk_(sdk), interstitial_(sdk, AdNetwork::Ironsorce, AdKind::Interstitial) {}
  void init(const std::string& appKey, std::vector<AdUnit> units);
  const std::string& appKey() const { return appKey_; }
  void loadInterstitial();
  bool isInterstitialReady() const { return interstitial_.ready(); }
  void showInterstitial() { interstitial_.show(nullptr); }

  Signal<> interstitialReady;
  Signal<LoadError> interstitialLoadFailed;

 private:
  AdSdkSystem& sdk_;
  NetworkAd interstitial_;
  std::string appKey_;
  std::vector<AdUnit> units_;
};

}  // namespace cd::adsdk
