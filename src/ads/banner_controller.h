#pragma once
// The banner: BannerController (on the scene object "BannerController", which survives scene
// changes) makes one banner from its template on request; FB_Banner is the banner itself.
#include <memory>

#include "platform/adsdk/networks.h"
#include "platform/engine/object.h"

class BannerController : public cd::Component {
 public:
  cd::Ref<cd::Object> Banner;  // template carrying an FB_Banner
  static bool showingbanner;   // a loaded banner is on screen
  cd::Ref<cd::Object> newBanner;

  static cd::Ref<BannerController> instance;

  void onCreate() override;
  void showBanner();
  void hideBanner();

  static void reflect(cd::TypeBuilder<BannerController>& t);
};

class FB_Banner : public cd::Component {
 public:
  std::shared_ptr<cd::adsdk::FacebookBannerView> adView;
  bool showingad = false;

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
  void Load(cd::Object* registration);
  void HideBanner() {}
  void tryToDispose();

  static void reflect(cd::TypeBuilder<FB_Banner>& t);

 private:
  void opLoad(cd::Ref<cd::Object> registration) { Load(registration.get()); }
};
