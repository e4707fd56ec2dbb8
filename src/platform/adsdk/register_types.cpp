/*
 * Adds the ad SDK to the engine: one system, built by a lambda that is handed the engine, and
 * three component types registered under the names given here.
 */
#include "platform/register_types.h"

#include "platform/adsdk/ad_screens.h"
#include "platform/adsdk/ad_sdk.h"
#include "platform/adsdk/networks.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

namespace cd {

void registerAdSdkTypes() {
  registerEngineSystem({SystemOrder::AdSdk, "adsdk", [](Engine& e) { return std::make_unique<adsdk::AdSdkSystem>(e); }});
  registerComponent<adsdk::AdScreen>("AdScreen");
  registerComponent<adsdk::BannerStrip>("BannerStrip");
  registerComponent<adsdk::AdEventDispatcher>("AdEventDispatcher");
}

}  // namespace cd
