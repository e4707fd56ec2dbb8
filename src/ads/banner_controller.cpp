#include "ads/banner_controller.h"

#include "ads/ads_config.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"

bool BannerController::showingbanner = false;
cd::Ref<BannerController> BannerController::instance;

void BannerController::onCreate() {
  // Every scene that asks for banners carries one, so that it also works when started on its
  // own; the first that comes alive keeps the banner for the whole run and later ones step
  // aside, so that the name finds exactly one.
  if (BannerController* first = instance.get(); first && first != this) {
    object().name = "BannerController (spare)";
    engine().destroy(object());
    return;
  }
  instance = this;
  engine().makeSurvivor(object());
}

void BannerController::showBanner() {
  if (newBanner || !Banner) return;
  cd::Object* copy = engine().instantiate(*Banner, cd::Vec3{}, cd::Quat{});
  if (!copy) return;
  copy->setActive(true);
  newBanner = copy;
}

void BannerController::hideBanner() {
  // A banner still loading is left to appear: it is hidden only once it shows.
  if (!showingbanner) return;
  showingbanner = false;
  if (cd::Object* b = newBanner.get()) engine().destroy(*b);
}

void BannerController::reflect(cd::TypeBuilder<BannerController>& t) {
  t.field("Banner", &BannerController::Banner)
      .field("newBanner", &BannerController::newBanner)
      .classField("showingbanner", &BannerController::showingbanner)
      .classState([] { BannerController::instance = nullptr; })
      .op("showBanner", &BannerController::showBanner)
      .op("hideBanner", &BannerController::hideBanner);
}

// ---- the banner ------------------------------------------------------------------------------

void FB_Banner::onCreate() {
  if (!object().parent()) engine().makeSurvivor(object());
}

void FB_Banner::onStart() { Load(&object()); }

void FB_Banner::Load(cd::Object* registration) {
  auto* sdk = cd::adsdk::AdSdkSystem::current();
  if (!sdk) return;
  adView = sdk->facebook().newBanner(AdsConfig::FacebookAdID_Banner, cd::adsdk::FacebookSdk::kBannerHeight50);
  if (registration) adView->registerForAds(*registration);
  // The view tells a banner that may be gone by then: the handlers ask first.
  cd::Ref<FB_Banner> self(this);
  auto* view = adView.get();
  adView->onLoaded = [self, view] {
    FB_Banner* b = self.get();
    if (!b) return;
    view->show(cd::adsdk::BannerPosition::Top);
    b->showingad = true;
    BannerController::showingbanner = true;
  };
  adView->onLoadError = [](std::string error) {
    cd::Log::info("Banner failed to load with error: " + error);
    BannerController::showingbanner = false;
  };
  adView->onImpression = [] { cd::Log::info("Banner logged impression."); };
  adView->onClick = [] { cd::Log::info("Banner clicked."); };
  adView->load();
}

void FB_Banner::tryToDispose() {
  try {
    if (showingad && adView) adView->dispose();
  } catch (...) {
    // The network's view may already be gone; nothing is left to tidy.
  }
}

void FB_Banner::onDestroy() { tryToDispose(); }

void FB_Banner::reflect(cd::TypeBuilder<FB_Banner>& t) {
  t.field("showingad", &FB_Banner::showingad)
      .op("Load", &FB_Banner::opLoad)
      .op("HideBanner", &FB_Banner::HideBanner)
      .op("tryToDispose", &FB_Banner::tryToDispose);
}

