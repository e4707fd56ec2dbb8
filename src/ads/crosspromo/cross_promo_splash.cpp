/*
 * Fetches one featured game and shows its header picture, icon and name. Unlike the rotating
 * promotions it sends a request at each start and leaves the shared list alone. The reply becomes
 * the model, which the picture sequence and the tap handler then read.
 */
#include "ads/crosspromo/cross_promo_splash.h"

#include "ads/crosspromo/crosspromo_helper.h"
#include "ads/crosspromo/promo_feed.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/net/web_request.h"
#include "platform/services/log.h"

namespace {
constexpr float kSplashPixelsPerUnit = 100;
}

void crossPromo_splashAd::onStart() {
  setKids(false);
  startSequence(LoadPost());
}

// An early exit, whether for no address, a failed request or a refused reply, leaves the model
// unchanged and does not show the children.
cd::Sequence crossPromo_splashAd::LoadPost() {
  std::string address = crosspromoHelper::featuredAddress();
  cd::Log::info(address.empty() ? "cross-promotion: no promotion server is set" : address);
  if (address.empty()) co_return;
  cd::WebRequestOptions options;
  options.maxBytes = kPromoReplyCap;
  auto request = cd::webGet(address, options);
  co_await request;
  if (!request->succeeded()) co_return;
  std::string error;
  auto featured = parseFeaturedGame(request->text(), error);
  if (!featured) {
    cd::Log::warning("cross-promotion: " + address + ": " + error);
    co_return;
  }
  // The model must be in place before showbuttonimage starts, because that sequence reads its
  // addresses and name.
  model = std::move(*featured);
  hasModel_ = true;
  startSequence(showbuttonimage());
  // The picture sequence is not awaited, so the children appear without waiting for both downloads
  // to end.
  setKids(true);
}

cd::Sequence crossPromo_splashAd::showbuttonimage() {
  // The steps run in turn: the icon waits for the header to finish, and the name is set after
  // both.
  co_await showPicture(model.header, kSplashPixelsPerUnit, cd::Ref<cd::Image>(imageOf(button)), buttonPicture_);
  co_await showPicture(model.icon, kSplashPixelsPerUnit, Game_Icon, iconPicture_);
  if (cd::Text* label = Game_Name.get()) label->text = model.name;
}

void crossPromo_splashAd::BannerClick() {
  // A tap before a game has arrived is ignored.
  if (!hasModel_) return;
  crosspromoHelper::openStoreListing(model.pakagenname);
}

void crossPromo_splashAd::reflect(cd::TypeBuilder<crossPromo_splashAd>& t) {
  t.field("button", &crossPromo_splashAd::button)
      .field("Game_Icon", &crossPromo_splashAd::Game_Icon)
      .field("Game_Name", &crossPromo_splashAd::Game_Name)
      .field("model", &crossPromo_splashAd::model)
      .op("LoadPost", &crossPromo_splashAd::LoadPost)
      .op("showbuttonimage", &crossPromo_splashAd::showbuttonimage)
      .op("setKids", &PromoWidget::setKids)
      .op("close", &PromoWidget::close)
      .op("BannerClick", &crossPromo_splashAd::BannerClick);
}

