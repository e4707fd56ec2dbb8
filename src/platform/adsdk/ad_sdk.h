#pragma once
// Simulated advertising network SDKs. There is no network here: each network's behaviour (how
// long a load takes, how often it fills, how a show ends) comes from a profile, rolled on a
// seeded generator, so a run is the same for the same seed. Everything the networks report
// reaches the game on the main thread: queued, then delivered once a frame by this system, or,
// for the Facebook-style ad objects, by the dispatcher on the scene object they registered with.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/type_info.h"

namespace cd {
class Engine;
}

namespace cd::adsdk {

enum class AdNetwork { ChartBoost, VendoAd, Facebook, AppLovin, Ironsorce };
enum class AdKind { Interstitial, Rewarded, Banner };
enum class ShowResult { Finished, Skipped, Failed };

std::string_view networkName(AdNetwork n);
std::string_view kindName(AdKind k);
std::string_view resultName(ShowResult r);
std::optional<AdNetwork> parseNetwork(std::string_view s);
std::optional<AdKind> parseKind(std::string_view s);
std::optional<ShowResult> parseResult(std::string_view s);

// How one network serves one kind of advertisement.
struct AdProfile {
  double loadSeconds = 0.5;
  double fillRate = 1.0;  // chance that a load fills
  // Weights of the ways a show ends; the shipped profile always finishes.
  double finished = 1, skipped = 0, failed = 0;
};

// Reads profiles: {"seed": n, "default": {...}, "networks": {"Facebook": {..., "rewarded": {...}}}}.
// A profile is {"loadSeconds", "fillRate", "showResult"}; "showResult" is a result name or an
// object of weights. Problems are collected in errors, naming the key; the rest still applies.
struct AdProfiles {
  uint64_t seed = 1;
  std::map<std::pair<AdNetwork, AdKind>, AdProfile> byNetwork;
  const AdProfile& of(AdNetwork n, AdKind k) const;
  static AdProfiles parse(const Json& j, std::vector<std::string>& errors);
};

// One show, as the trace and a front end see it.
struct ShowRecord {
  AdNetwork network;
  AdKind kind;
  ShowResult result;
};

// A small list of callbacks that can be disconnected by id.
template <class... Args>
class Signal {
 public:
  int connect(std::function<void(Args...)> f) {
    slots_.push_back({++next_, std::move(f)});
    return next_;
  }
  void disconnect(int id) {
    std::erase_if(slots_, [id](const auto& s) { return s.first == id; });
  }
  size_t size() const { return slots_.size(); }
  void operator()(Args... args) const {
    auto copy = slots_;  // a handler may disconnect itself
    for (auto& [id, f] : copy)
      if (f) f(args...);
  }

 private:
  std::vector<std::pair<int, std::function<void(Args...)>>> slots_;
  int next_ = 0;
};

class ChartBoostSdk;
class VendoAdSdk;
class FacebookSdk;
class AppLovinSdk;
class IronsorceSdk;

class AdSdkSystem : public EngineSystem {
 public:
  explicit AdSdkSystem(Engine& engine);
  ~AdSdkSystem() override;

  // The SDKs of the running engine; null when no engine runs.
  static AdSdkSystem* current();

  ChartBoostSdk& chartBoost() { return *chartBoost_; }
  VendoAdSdk& vendoAd() { return *vendoAd_; }
  FacebookSdk& facebook() { return *facebook_; }
  AppLovinSdk& appLovin() { return *appLovin_; }
  IronsorceSdk& ironsorce() { return *ironsorce_; }

  // ---- for QA scripts and tests ----
  void setProfiles(AdProfiles profiles);
  const AdProfiles& profiles() const { return profiles_; }
  // true: the next load fills at once (and so do loads still running) and readiness answers
  // true; false: nothing fills and nothing is ready until it is set again.
  void setReady(AdNetwork n, AdKind k, bool ready);
  // Every later show of that network and kind ends this way.
  void setResult(AdNetwork n, AdKind k, ShowResult result);
  bool ready(AdNetwork n, AdKind k) const;
  int pendingLoads(AdNetwork n, AdKind k) const;

  int addShowObserver(std::function<void(const ShowRecord&)> observer);
  void removeShowObserver(int id);

  // A window front end draws the advertisement and reports how it ended; without one a show
  // ends at once, by the profile.
  using Presenter = std::function<void(AdNetwork, AdKind, std::function<void(ShowResult)> done)>;
  void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

  // ---- for the SDK stand-ins ----
  // Starts a load; done(filled) runs on the main thread when it ends.
  void load(AdNetwork n, AdKind k, std::function<void(bool filled)> done);
  // Shows an advertisement (none when !available: the show fails at once).
  void show(AdNetwork n, AdKind k, bool available, std::function<void(ShowResult)> done);
  // Delivered on the next pass of this system.
  void post(std::function<void()> event);
  // The network-wide readiness that the stand-ins without ad objects keep.
  void setCached(AdNetwork n, AdKind k, bool cached) { slot(n, k).cached = cached; }
  bool cached(AdNetwork n, AdKind k) const;
  bool loading(AdNetwork n, AdKind k) const { return pendingLoads(n, k) > 0; }
  double now() const;

  void onAfterUpdate(Engine& engine) override;

 private:
  struct Slot {
    std::optional<bool> forcedReady;
    std::optional<ShowResult> forcedResult;
    bool cached = false;
  };
  struct PendingLoad {
    AdNetwork network;
    AdKind kind;
    double due;
    std::function<void(bool)> done;
  };
  Slot& slot(AdNetwork n, AdKind k) { return slots_[{n, k}]; }
  const Slot* findSlot(AdNetwork n, AdKind k) const;
  bool rollFill(AdNetwork n, AdKind k);
  ShowResult rollResult(AdNetwork n, AdKind k);
  void finishLoad(PendingLoad& p);

  Engine& engine_;
  AdProfiles profiles_;
  std::mt19937_64 rng_;
  std::map<std::pair<AdNetwork, AdKind>, Slot> slots_;
  std::vector<PendingLoad> loads_;
  std::vector<std::function<void()>> events_;
  Signal<const ShowRecord&> showObservers_;
  Presenter presenter_;
  std::unique_ptr<ChartBoostSdk> chartBoost_;
  std::unique_ptr<VendoAdSdk> vendoAd_;
  std::unique_ptr<FacebookSdk> facebook_;
  std::unique_ptr<AppLovinSdk> appLovin_;
  std::unique_ptr<IronsorceSdk> ironsorce_;
};

}  // namespace cd::adsdk
