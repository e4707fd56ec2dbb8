/*
 * Fetches pictures for the promotion components and puts them on scene images. A picture comes
 * from the shared cache or a download, and a slot then holds a reference to it until it is
 * replaced or the widget is destroyed.
 */
#include "ads/crosspromo/promo_widget.h"

#include "ads/crosspromo/crosspromo_helper.h"
#include "platform/engine/engine.h"
#include "platform/net/web_request.h"
#include "platform/services/log.h"

void PromoPictureSlot::show(cd::Image* image, std::shared_ptr<cd::Sprite> sprite) {
  release();
  if (!image || !sprite) return;
  image->sprite = cd::Asset<cd::Sprite>(sprite.get());
  image_ = image;
  sprite_ = std::move(sprite);
}

void PromoPictureSlot::release() {
  // Clears the image only while it still shows this slot's picture, so one put there since by
  // other code stays.
  if (cd::Image* image = image_.get(); image && image->sprite.get() == sprite_.get()) image->sprite = {};
  image_ = {};
  sprite_.reset();
}

void PromoWidget::setKids(bool status) {
  for (const auto& child : object().children()) child->setActive(status);
}

void PromoWidget::close() { engine().destroy(object()); }

void PromoWidget::onDestroy() {
  buttonPicture_.release();
  iconPicture_.release();
}

cd::Image* imageOf(const cd::Ref<cd::Button>& button) {
  cd::Button* b = button.get();
  return b ? b->object().getComponent<cd::Image>() : nullptr;
}

cd::Sequence PromoWidget::showPicture(std::string url, float pixelsPerUnit, cd::Ref<cd::Image> image,
                                      PromoPictureSlot& slot) {
  // Taken before the cache lookup and the empty-address exit, so even a request that downloads
  // nothing outdates an earlier download still under way.
  uint64_t ticket = slot.takeTicket();
  std::shared_ptr<cd::Sprite> sprite = promoPicture(url, pixelsPerUnit);
  if (!sprite) {
    if (url.empty()) co_return;  // a game without this picture
    cd::PictureOptions options;
    options.pixelsPerUnit = pixelsPerUnit;
    options.pivot = {0, 0};
    auto download = cd::webGetPicture(url, options);
    co_await download;
    if (!download->succeeded()) co_return;  // the web layer has logged why
    sprite = download->sprite();
    keepPromoPicture(url, pixelsPerUnit, sprite);
  }
  // The image is looked up only now because it may have been destroyed during the wait; show()
  // accepts null.
  if (slot.isLatest(ticket)) slot.show(image.get(), std::move(sprite));
}
