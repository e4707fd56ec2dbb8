/*
 * Shows the games of a shared list one after another on a button. A widget hides its children at
 * start, downloads the list if no other promotion has filled it, and then runs an endless sequence
 * that takes the next model and loads its picture. The list lives in crosspromoHelper, so one
 * successful download serves the promotions that start later.
 */
#include "ads/crosspromo/cross_promo_rotating.h"

#include "ads/crosspromo/crosspromo_helper.h"
#include "ads/crosspromo/promo_feed.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/net/web_request.h"
#include "platform/services/log.h"

void RotatingPromo::onStart() {
  setKids(false);
  if (!crosspromoHelper::allapps.empty()) IniUi();
  else startSequence(LoadPost());
}

cd::Sequence RotatingPromo::LoadPost() {
  cd::Log::info("www called");
  std::string address = crosspromoHelper::listAddress();
  if (address.empty()) co_return;  // no promotion server is set: stay hidden
  cd::WebRequestOptions options;
  // Caps how much of a reply is accepted, since its size is up to the server.
  options.maxBytes = kPromoReplyCap;
  auto request = cd::webGet(address, options);
  co_await request;
  if (!request->succeeded()) co_return;  // stays hidden; the next promotion to start asks again
  std::string error;
  auto list = parsePromoList(request->text(), error);
  // A refused reply ends here, before the assignment below, so the shared list keeps its former
  // games.
  if (!list) {
    cd::Log::warning("cross-promotion: " + address + ": " + error);
    co_return;
  }
  // An empty list replaces the old one as any reply does, but there is nothing to show.
  crosspromoHelper::allapps = std::move(list->apps);
  if (crosspromoHelper::allapps.empty()) {
    cd::Log::info("cross-promotion: the server has no games to promote");
    co_return;
  }
  IniUi();
}

// onStart and LoadPost both check that the list has games before they call this. The model taken
// here is replaced on the loop's first pass, which calls UpdateUi before it waits.
void RotatingPromo::IniUi() {
  model = crosspromoHelper::Model();
  hasModel_ = true;
  startSequence(showbuttonimage());
  setKids(true);
  startSequence(onCoroutine());
}

cd::Sequence RotatingPromo::onCoroutine() {
  for (;;) {
    UpdateUi();
    // Read again on each pass, so a changed delay counts from the next wait.
    float delay = crosspromoHelper::swipedelay;
    if (delay > 0) co_await cd::waitSeconds(delay);
    else co_await cd::nextFrame();  // never a loop that holds the frame
  }
}

void RotatingPromo::UpdateUi() {
  model = crosspromoHelper::Model();
  hasModel_ = true;
  startSequence(showbuttonimage());
  setKids(true);
}

cd::Sequence RotatingPromo::showbuttonimage() {
  cd::Ref<cd::Image> image(imageOf(button));
  // The derived class chooses picture and scale: a picture 200 pixels wide spans 1 unit as an icon
  // at 200 pixels per unit, but 2 units as a header at 100.
  co_await showPicture(pictureOf(model), pixelsPerUnit(), image, buttonPicture_);
}

void crossPromo_IconAd::BannerClick() {
  cd::Log::info("clicks");
  // Until IniUi has run there is no package to open, so a tap does nothing.
  if (!hasModel_) return;
  crosspromoHelper::openStoreListing(model.Package);
}

void crossPromo_pannel::BannerClick() {
  if (crosspromoHelper::allapps.empty()) return;
  crosspromoHelper::openStoreListing(model.Package);
}

namespace {
// A template because BannerClick is declared in each derived class and not in RotatingPromo; the
// other members come from the shared bases.
template <class T>
void reflectRotating(cd::TypeBuilder<T>& t) {
  t.field("button", &RotatingPromo::button)
      .field("model", &RotatingPromo::model)
      .op("LoadPost", &RotatingPromo::LoadPost)
      .op("IniUi", &RotatingPromo::IniUi)
      .op("onCoroutine", &RotatingPromo::onCoroutine)
      .op("UpdateUi", &RotatingPromo::UpdateUi)
      .op("showbuttonimage", &RotatingPromo::showbuttonimage)
      .op("setKids", &PromoWidget::setKids)
      .op("close", &PromoWidget::close)
      .op("BannerClick", &T::BannerClick);
}
}  // namespace

void crossPromo_IconAd::reflect(cd::TypeBuilder<crossPromo_IconAd>& t) { reflectRotating(t); }
void crossPromo_pannel::reflect(cd::TypeBuilder<crossPromo_pannel>& t) { reflectRotating(t); }

