#pragma once
// The one-off splash for the server's featured game: header picture on the button, icon and name
// beside it. Tapping opens the game's store page.
#include "ads/crosspromo/promo_models.h"
#include "ads/crosspromo/promo_widget.h"

class crossPromo_splashAd : public PromoWidget {
 public:
  cd::Ref<cd::Button> button;
  cd::Ref<cd::Image> Game_Icon;
  cd::Ref<cd::Text> Game_Name;
  AdModel model;

  void onStart() override;
  cd::Sequence LoadPost();
  cd::Sequence showbuttonimage();
  void BannerClick();

  static void reflect(cd::TypeBuilder<crossPromo_splashAd>& t);

 private:
  bool hasModel_ = false;
};
