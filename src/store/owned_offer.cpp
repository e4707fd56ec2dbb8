#include "store/owned_offer.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

bool OwnedOffer::owned() const {
  const auto& store = engine().store();
  for (const std::string& key : keys)
    if (store.getInt(key) == 1) return true;
  return false;
}

void OwnedOffer::onEnable() {
  ownedKnown_ = false;  // the keys may have been changed while the row was away
  refresh();
}

bool OwnedOffer::ownedNow() {
  const uint64_t revision = engine().store().revision();
  if (!ownedKnown_ || revision != ownedAtRevision_) {
    owned_ = owned();
    ownedKnown_ = true;
    ownedAtRevision_ = revision;
  }
  return owned_;
}

// The marks are put right every frame, not just when the store changes: other code (a reopened
// submenu, a video offer coming back) may switch an offer on again.
void OwnedOffer::refresh() {
  const bool mine = ownedNow();
  if (cd::Object* mark = ownedMark.get(); mark && mark->activeSelf() != mine) mark->setActive(mine);
  if (!mine) return;
  for (const auto& ref : offers)
    if (cd::Object* o = ref.get(); o && o->activeSelf()) o->setActive(false);
}

void OwnedOffer::reflect(cd::TypeBuilder<OwnedOffer>& t) {
  t.field("keys", &OwnedOffer::keys).field("ownedMark", &OwnedOffer::ownedMark).field("offers", &OwnedOffer::offers);
}
