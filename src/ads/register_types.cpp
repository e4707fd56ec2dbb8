/*
 * Enters the advertising components in the engine's component registry, each under a string that
 * repeats its class name. The string is a separate literal, so renaming a class in C++ leaves its
 * registered name unchanged until the string is edited too. The network adapters are not on this
 * list; NetworkFactory hands those out as IAds pointers.
 */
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
#include "platform/engine/type_builder.h"

void registerAdsTypes() {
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
