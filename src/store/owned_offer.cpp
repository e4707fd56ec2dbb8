#include "store/owned_offer.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

bool OwnedOffer::owned() const {
  const auto& store = engine().store();
  for (const std::string& key : keys)
    if (store.getInt(key) == 1) return true;
  return false;
}

void OwnedOffer::refresh() {
  const bool mine = owned();
  if (cd::Object* mark = ownedMark.get(); mark && mark->activeSelf() != mine) mark->setActive(mine);
  if (!mine) return;
  for (const auto& ref : offers)
    if (cd::Object* o = ref.get(); o && o->activeSelf()) o->setActive(false);
}

void OwnedOffer::reflect(cd::TypeBuilder<OwnedOffer>& t) {
  t.field("keys", &OwnedOffer::keys).field("ownedMark", &OwnedOffer::ownedMark).field("offers", &OwnedOffer::offers);
}
