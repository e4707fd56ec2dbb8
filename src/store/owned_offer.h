#pragma once
// One row of the weapon store as the player reads it. Once the item is the player's (one of its
// settings keys holds 1) the row shows its owned mark and puts away whatever would sell it again:
// the price, the buy button, the video button. Until then the row is the store's and the video
// offers' to show. Checked every frame, so the row is right from the first frame, after a restart,
// after a purchase and after a watched video alike; the keys are read again only when the
// settings store has changed since.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/object.h"

class OwnedOffer : public cd::Component {
 public:
  // Any of them at 1 makes the item owned: a weapon's own key, and the key of the pack that
  // unlocks every weapon.
  std::vector<std::string> keys;
  cd::Ref<cd::Object> ownedMark;
  std::vector<cd::Ref<cd::Object>> offers;

  bool owned() const;

  void onEnable() override;
  void onUpdate() override { refresh(); }

  static void reflect(cd::TypeBuilder<OwnedOffer>& t);

 private:
  void refresh();
  bool ownedNow();  // owned(), kept while the store's revision stays the same

  bool owned_ = false;
  bool ownedKnown_ = false;
  uint64_t ownedAtRevision_ = 0;
};
