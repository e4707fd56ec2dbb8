#include "platform/adsdk/ad_sdk.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/adsdk/networks.h"
#include "platform/engine/engine.h"
#include "platform/services/log.h"

namespace cd::adsdk {

namespace {

// The parsers search these lists and AdProfiles::parse walks them, so a new enumerator must be
// added here too; otherwise its name is unknown and its profile is not read.
constexpr AdNetwork kNetworks[] = {AdNetwork::ChartBoost, AdNetwork::VendoAd, AdNetwork::Facebook,
                                   AdNetwork::AppLovin, AdNetwork::Ironsorce};
constexpr AdKind kKinds[] = {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner};
constexpr ShowResult kResults[] = {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed};

// Lays the keys found in j over what p already holds. An absent key or a bad value leaves the
// inherited one, which is what makes the layers in AdProfiles::parse work.
void readProfile(const Json& j, AdProfile& p, const std::string& where, std::vector<std::string>& errors) {
  if (!j.is_object()) {
    errors.push_back(where + ": expected an object");
    return;
  }
  auto number = [&](const char* key, double& out, double lo, double hi) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // The type is tested first because get<double>() throws on a value that is not a number. Both
    // bounds are allowed.
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
      errors.push_back(where + "." + key + ": expected a number from " + std::to_string(lo) + " to " +
                       std::to_string(hi));
      return;
    }
    out = it->get<double>();
  };
  number("loadSeconds", p.loadSeconds, 0, 3600);
  number("fillRate", p.fillRate, 0, 1);
  auto it = j.find("showResult");
  if (it == j.end()) return;
  if (it->is_string()) {
    auto r = parseResult(it->get<std::string>());
    if (!r) return errors.push_back(where + ".showResult: unknown result \"" + it->get<std::string>() + "\"");
    // A plain name becomes weights: "skipped" gives 0, 1, 0, so a roll can only land on that
    // result.
    p.finished = *r == ShowResult::Finished;
    p.skipped = *r == ShowResult::Skipped;
    p.failed = *r == ShowResult::Failed;
  } else if (it->is_object()) {
    // The weights are gathered in a copy, so one bad entry leaves all the inherited weights as
    // they were. They start from 0, so a result that is not listed cannot happen: {"finished": 3,
    // "skipped": 1} skips one show in four and never fails.
    AdProfile w = p;
    w.finished = w.skipped = w.failed = 0;
    for (auto& [name, weight] : it->items()) {
      auto r = parseResult(name);
      if (!r || !weight.is_number() || weight.get<double>() < 0) {
        errors.push_back(where + ".showResult." + name + ": expected a result name with a weight of 0 or more");
        return;
      }
      (*r == ShowResult::Finished ? w.finished : *r == ShowResult::Skipped ? w.skipped : w.failed) = weight.get<double>();
    }
    // An empty object ends here as well, since its sum is 0.
    if (w.finished + w.skipped + w.failed <= 0) return errors.push_back(where + ".showResult: every weight is 0");
    p = w;
  } else {
    errors.push_back(where + ".showResult: expected a result name or an object of weights");
  }
}

}  // namespace

std::string_view networkName(AdNetwork n) {
  switch (n) {
    case AdNetwork::ChartBoost: return "ChartBoost";
    case AdNetwork::VendoAd: return "VendoAd";
    case AdNetwork::Facebook: return "Facebook";
    case AdNetwork::AppLovin: return "AppLovin";
    case AdNetwork::Ironsorce: return "Ironsorce";
  }
  return "?";
}

std::string_view kindName(AdKind k) {
  switch (k) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::Banner: return "banner";
  }
  return "?";
}

std::string_view resultName(ShowResult r) {
  switch (r) {
    case ShowResult::Finished: return "finished";
    case ShowResult::Skipped: return "skipped";
    case ShowResult::Failed: return "failed";
  }
  return "?";
}

std::optional<AdNetwork> parseNetwork(std::string_view s) {
  for (AdNetwork n : kNetworks)
    if (networkName(n) == s) return n;
  return std::nullopt;
}
std::optional<AdKind> parseKind(std::string_view s) {
  for (AdKind k : kKinds)
    if (kindName(k) == s) return k;
  return std::nullopt;
}
std::optional<ShowResult> parseResult(std::string_view s) {
  for (ShowResult r : kResults)
    if (resultName(r) == s) return r;
  return std::nullopt;
}

// Returns a reference into the map, or to a shared default when there is no entry, so it must not
// be kept across a change of profiles.
const AdProfile& AdProfiles::of(AdNetwork n, AdKind k) const {
  static const AdProfile kDefault;
  auto it = byNetwork.find({n, k});
  return it == byNetwork.end() ? kDefault : it->second;
}

// Settings are inherited from default to network to kind. With a default loadSeconds of 2, a
// Facebook fillRate of 0.5 and a Facebook rewarded loadSeconds of 4, Facebook rewarded gets 4 and
// 0.5, a Facebook banner 2 and 0.5, and an AppLovin interstitial 2 and 1.
AdProfiles AdProfiles::parse(const Json& j, std::vector<std::string>& errors) {
  AdProfiles out;
  if (!j.is_object()) {
    errors.push_back("expected an object");
    return out;
  }
  if (auto it = j.find("seed"); it != j.end()) {
    // The JSON library stores -1 as signed and 1.0 as a float, so both are refused and the seed
    // stays 1.
    if (it->is_number_unsigned()) out.seed = it->get<uint64_t>();
    else errors.push_back("seed: expected a whole number of 0 or more");
  }
  AdProfile base;
  if (auto it = j.find("default"); it != j.end()) readProfile(*it, base, "default", errors);
  const Json* networks = nullptr;
  if (auto it = j.find("networks"); it != j.end()) {
    if (it->is_object()) networks = &*it;
    else errors.push_back("networks: expected an object");
  }
  // The loop below looks up known names only, so without this check a misspelt network would be
  // ignored without a word.
  if (networks)
    for (auto& [name, _] : networks->items())
      if (!parseNetwork(name)) errors.push_back("networks." + name + ": unknown network");
  for (AdNetwork n : kNetworks) {
    AdProfile network = base;
    const Json* nj = nullptr;
    if (networks) {
      auto it = networks->find(std::string(networkName(n)));
      if (it != networks->end()) {
        nj = &*it;
        readProfile(*nj, network, "networks." + std::string(networkName(n)), errors);
      }
    }
    for (AdKind k : kKinds) {
      AdProfile p = network;
      if (nj && nj->is_object())
        if (auto kt = nj->find(std::string(kindName(k))); kt != nj->end())
          readProfile(*kt, p, "networks." + std::string(networkName(n)) + "." + std::string(kindName(k)), errors);
      // An entry is written for every network and kind, even with nothing configured, so that the
      // default section reaches them all.
      out.byNetwork[{n, k}] = p;
    }
  }
  return out;
}

// ---- the system ----------------------------------------------------------------------------

AdSdkSystem::AdSdkSystem(Engine& engine)
    : engine_(engine),
      chartBoost_(std::make_unique<ChartBoostSdk>(*this)),
      vendoAd_(std::make_unique<VendoAdSdk>(*this)),
      facebook_(std::make_unique<FacebookSdk>(*this)),
      appLovin_(std::make_unique<AppLovinSdk>(*this)),
      ironsorce_(std::make_unique<IronsorceSdk>(*this)) {
  // The networks' behaviour ships with the game; a missing or broken file leaves every network
  // filling after a short delay, and the log says why.
  auto path = engine.assets().root() / "config" / "ads.json";
  AdProfiles profiles;
  std::ifstream in(path);
  if (in) {
    // With exceptions turned off, bad JSON comes back as a discarded value instead of throwing.
    Json j = Json::parse(in, nullptr, false);
    std::vector<std::string> errors;
    if (j.is_discarded()) errors.push_back("not valid JSON");
    else profiles = AdProfiles::parse(j, errors);
    for (const auto& e : errors) Log::warning(path.string() + ": " + e);
  }
  setProfiles(std::move(profiles));
}

// Defined here because the header only declares the SDK classes, and unique_ptr needs the complete
// types to delete them.
AdSdkSystem::~AdSdkSystem() = default;

AdSdkSystem* AdSdkSystem::current() {
  Engine* e = Engine::currentOrNull();
  return e ? e->system<AdSdkSystem>() : nullptr;
}

// Restarts the random sequence from the new seed. Forced orders stay, and loads already running
// keep their due time but are rolled with the new fill rate.
void AdSdkSystem::setProfiles(AdProfiles profiles) {
  profiles_ = std::move(profiles);
  rng_.seed(profiles_.seed);
}

double AdSdkSystem::now() const { return engine_.time().realtimeSinceStartup; }

// Looks without creating, unlike slot(), which inserts an empty entry.
const AdSdkSystem::Slot* AdSdkSystem::findSlot(AdNetwork n, AdKind k) const {
  auto it = slots_.find({n, k});
  return it == slots_.end() ? nullptr : &it->second;
}

bool AdSdkSystem::cached(AdNetwork n, AdKind k) const {
  const Slot* s = findSlot(n, k);
  return s && s->cached;
}

bool AdSdkSystem::ready(AdNetwork n, AdKind k) const { return cached(n, k); }

int AdSdkSystem::pendingLoads(AdNetwork n, AdKind k) const {
  int count = 0;
  for (const auto& p : loads_) count += p.network == n && p.kind == k;
  return count;
}

// The order stays in force for later loads, while cached is only the present state: a show through
// NetworkAd clears it, and the next load fills it again.
void AdSdkSystem::setReady(AdNetwork n, AdKind k, bool ready) {
  Slot& s = slot(n, k);
  s.forcedReady = ready;
  s.cached = ready;
  // Loads still running end in this frame's pass, filled or not as now ordered.
  for (auto& p : loads_)
    if (p.network == n && p.kind == k) p.due = now();
}

void AdSdkSystem::setResult(AdNetwork n, AdKind k, ShowResult result) { slot(n, k).forcedResult = result; }

int AdSdkSystem::addShowObserver(std::function<void(const ShowRecord&)> observer) {
  return showObservers_.connect(std::move(observer));
}
void AdSdkSystem::removeShowObserver(int id) { showObservers_.disconnect(id); }

// The draw lies in [0, 1), so a rate of 0 never fills and a rate of 1 always does. A forced answer
// draws nothing, which shifts the rolls that follow.
bool AdSdkSystem::rollFill(AdNetwork n, AdKind k) {
  const Slot* s = findSlot(n, k);
  if (s && s->forcedReady) return *s->forcedReady;
  return std::uniform_real_distribution<double>(0, 1)(rng_) < profiles_.of(n, k).fillRate;
}

ShowResult AdSdkSystem::rollResult(AdNetwork n, AdKind k) {
  const Slot* s = findSlot(n, k);
  if (s && s->forcedResult) return *s->forcedResult;
  const AdProfile& p = profiles_.of(n, k);
  double total = p.finished + p.skipped + p.failed;
  // Parsed profiles cannot get here, but ones built in code can. Without this line a total of 0
  // would draw 0, pass both comparisons and end as Failed.
  if (total <= 0) return ShowResult::Finished;
  // The weights lie end to end along 0 to total. With 3, 1 and 0, a draw of 2.9 finishes and one
  // of 3.5 is skipped.
  double r = std::uniform_real_distribution<double>(0, total)(rng_);
  if (r < p.finished) return ShowResult::Finished;
  if (r < p.finished + p.skipped) return ShowResult::Skipped;
  return ShowResult::Failed;
}

// Even a load that is due at once goes through the queue, so done never runs inside this call. An
// order of "not ready" does not shorten the wait; the load takes its profile time and then fails
// to fill.
void AdSdkSystem::load(AdNetwork n, AdKind k, std::function<void(bool)> done) {
  const Slot* s = findSlot(n, k);
  bool atOnce = s && s->forcedReady.value_or(false);
  loads_.push_back({n, k, atOnce ? now() : now() + profiles_.of(n, k).loadSeconds, std::move(done)});
}

void AdSdkSystem::show(AdNetwork n, AdKind k, bool available, std::function<void(ShowResult)> done) {
  // Each way of ending goes through this wrapper, so observers also hear of failed shows, and they
  // hear before the caller does.
  auto finish = [this, n, k, done = std::move(done)](ShowResult r) {
    showObservers_(ShowRecord{n, k, r});
    if (done) done(r);
  };
  if (!available) return finish(ShowResult::Failed);
  // A presenter may call finish much later, whereas the line below calls it before show() returns;
  // callers must cope with both.
  if (presenter_) return presenter_(n, k, std::move(finish));
  finish(rollResult(n, k));
}

void AdSdkSystem::post(std::function<void()> event) { events_.push_back(std::move(event)); }

// The fill is rolled when the load ends, not when it starts, so an order given meanwhile still
// counts.
void AdSdkSystem::finishLoad(PendingLoad& p) {
  bool filled = rollFill(p.network, p.kind);
  if (p.done) p.done(filled);
}

void AdSdkSystem::onAfterUpdate(Engine&) {
  // Loads that are due end first, so that an order given this frame is heard this frame.
  double t = now();
  // Due loads leave loads_ before any callback runs, because a callback may start another load.
  // That would otherwise change the vector during the walk, and NetworkAd would refuse the new
  // load as one still running. A load started by a callback waits for a later pass, even with a
  // load time of 0.
  std::vector<PendingLoad> due;
  std::erase_if(loads_, [&](PendingLoad& p) {
    if (p.due > t) return false;
    due.push_back(std::move(p));
    return true;
  });
  // Events posted by these callbacks are taken by the exchange below, so they go out in this same
  // pass.
  for (auto& p : due) finishLoad(p);
  // Events posted while these run wait for the next frame.
  auto events = std::exchange(events_, {});
  for (auto& e : events) e();
}

}  // namespace cd::adsdk
