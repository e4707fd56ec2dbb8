#include "game/register_types.h"

#include "ads/ads_config.h"
#include "ads/ads_controller.h"
#include "ads/banner_controller.h"
#include "ads/crosspromo/cross_promo_rotating.h"
#include "ads/crosspromo/cross_promo_splash.h"
#include "ads/crosspromo/crosspromo_helper.h"
#include "ads/crosspromo/crosspromo_native.h"
#include "ads/fb_logger.h"
#include "ads/monotization.h"
#include "ads/network_adapters.h"
#include "platform/engine/engine.h"

namespace {

// One engine is one run of the game: the queue's lists, the adapters and the banner flag live
// exactly as long as it does, so a new run (a new engine) starts with none of them.
struct AdsRun : cd::EngineSystem {
  AdsRun() { reset(); }
  ~AdsRun() override { reset(); }
  static void reset() {
    AdsController::_NetWorks.clear();
    AdsController::R_NetWorks.clear();
    BannerController::showingbanner = false;
    BannerController::instance = nullptr;
    NetworkFactory::resetForNewRun();
  }
};

}  // namespace

void registerAdsTypes() {
  cd::registerEngineSystem({cd::SystemOrder::GameRun, "adsRun", [](cd::Engine&) { return std::make_unique<AdsRun>(); }});
  cd::registerComponent<AdsConfig>("AdsConfig");
  cd::registerComponent<AdsController>("AdsController");
  cd::registerComponent<BannerController>("BannerController");
  cd::registerComponent<FB_Banner>("FB_Banner");
  cd::registerComponent<FbLogger>("FbLogger");
  cd::registerComponent<AndroidUtills>("AndroidUtills");
  cd::registerComponent<Monotization>("Monotization");
  cd::registerComponent<AdsCalling>("AdsCalling");
  // crosspromo/
  cd::registerComponent<crossPromo_IconAd>("crossPromo_IconAd");
  cd::registerComponent<crossPromo_pannel>("crossPromo_pannel");
  cd::registerComponent<crossPromo_splashAd>("crossPromo_splashAd");
  cd::registerComponent<crosspromoHelper>("crosspromoHelper");
  cd::registerComponent<crosspromo_native>("crosspromo_native");
}
