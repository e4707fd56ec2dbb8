/*
 * Drives the simulated advertising networks from a JSON command and copies their shows into the
 * trace. A command is checked field by field, then applied through the engine's AdSdkSystem, and
 * the reply is read back from that system. The trace side registers an observer whose id the
 * caller keeps and hands back to detach it.
 */
#include "driver/ads_command.h"

#include <string>

#include <nlohmann/json.hpp>

#include "driver/driver.h"
#include "driver/trace.h"
#include "platform/adsdk/ad_sdk.h"

namespace cd {

namespace {

Json failure(const std::string& error) { return Json{{"ok", false}, {"error", error}}; }

// A missing key and a value that is not a string both come back as an empty string, so the
// caller's parse is the one place that turns them down.
std::string string(const Json& c, const char* key) {
  auto it = c.find(key);
  return it != c.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<Json> runAdsCommand(Engine& engine, const Json& command) {
  // The object test comes first because value() throws on anything but an object.
  if (!command.is_object() || command.value("do", Json()) != "ads") return std::nullopt;
  auto* sdk = engine.system<adsdk::AdSdkSystem>();
  if (!sdk) return failure("ads: the advertising networks are not running");
  auto network = adsdk::parseNetwork(string(command, "network"));
  if (!network) return failure("ads needs \"network\": ChartBoost, VendoAd, Facebook, AppLovin or Ironsorce");
  auto kind = adsdk::parseKind(string(command, "kind"));
  if (!kind) return failure("ads needs \"kind\": interstitial, rewarded or banner");
  std::optional<adsdk::ShowResult> result;
  if (auto it = command.find("result"); it != command.end()) {
    result = it->is_string() ? adsdk::parseResult(it->get<std::string>()) : std::nullopt;
    if (!result) return failure("ads \"result\" must be finished, skipped or failed");
  }
  // Both optional fields are checked before either is applied, so a bad "ready" beside a good
  // "result" changes nothing.
  std::optional<bool> ready;
  if (auto it = command.find("ready"); it != command.end()) {
    if (!it->is_boolean()) return failure("ads \"ready\" must be true or false");
    ready = it->get<bool>();
  }
  if (ready) sdk->setReady(*network, *kind, *ready);
  if (result) sdk->setResult(*network, *kind, *result);
  Json state{{"network", adsdk::networkName(*network)},
             {"kind", adsdk::kindName(*kind)},
             {"ready", sdk->ready(*network, *kind)},
             {"loading", sdk->pendingLoads(*network, *kind)}};
  return Json{{"ok", true}, {"value", state}};
}

void addAdsCommand(Driver& driver, Engine& engine) {
  // The driver picks this entry by the same "do" name that runAdsCommand tests, so the optional is
  // filled whenever it is dereferenced.
  driver.addCommand("ads", [&engine](const Json& c) { return *runAdsCommand(engine, c); });
}

int attachAdsTrace(Engine& engine, TraceRecorder& trace) {
  auto* sdk = engine.system<adsdk::AdSdkSystem>();
  // 0 stands for "no observer", and detachAdsTrace passes over it.
  if (!sdk) return 0;
  // The observer holds the recorder by reference, so detach it before the recorder is destroyed.
  return sdk->addShowObserver([&trace](const adsdk::ShowRecord& r) {
    trace.add("ads", Json{{"network", adsdk::networkName(r.network)},
                          {"kind", adsdk::kindName(r.kind)},
                          {"result", adsdk::resultName(r.result)}});
  });
}

void detachAdsTrace(Engine& engine, int id) {
  if (auto* sdk = engine.system<adsdk::AdSdkSystem>(); sdk && id) sdk->removeShowObserver(id);
}

}  // namespace cd
