#pragma once
// What the promotion components have in common: their children are their visible parts, a close
// button destroys them, and they show downloaded pictures on images of the scene.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"

// One image that shows a downloaded picture. The picture stays alive while it is on show, and the
// image is cleared when its shower goes, so that no image is left pointing at a freed picture.
class PromoPictureSlot {
 public:
  void show(cd::Image* image, std::shared_ptr<cd::Sprite> sprite);
  void release();
  // Each download takes a ticket; only the latest one may put its picture up, so a slow old
  // download cannot replace a newer one.
  uint64_t takeTicket() { return ++ticket_; }
  bool isLatest(uint64_t ticket) const { return ticket == ticket_; }

 private:
  cd::Ref<cd::Image> image_;
  std::shared_ptr<cd::Sprite> sprite_;
  uint64_t ticket_ = 0;
};

class PromoWidget : public cd::Component {
 public:
  // Activates or deactivates every direct child of this object.
  void setKids(bool status);
  // For a close button: the promotion goes away for good.
  void close();

  void onDestroy() override;

 protected:
  // The header or icon on the button, and the splash's second picture.
  PromoPictureSlot buttonPicture_;
  PromoPictureSlot iconPicture_;

  // Downloads the picture at `url` (or takes it from the pictures already fetched) and shows it
  // whole on `image`, pivot at the lower-left corner. A failed download leaves the image as it was.
  cd::Sequence showPicture(std::string url, float pixelsPerUnit, cd::Ref<cd::Image> image, PromoPictureSlot& slot);
};

// The image on the same object as a button, which is where a button's picture is.
cd::Image* imageOf(const cd::Ref<cd::Button>& button);
