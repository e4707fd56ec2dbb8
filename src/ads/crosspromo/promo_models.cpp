/*
 * Registers the fields of the promotion records with the engine's type builder, under their member
 * names. A member added to a record needs its own entry here to be registered.
 */
#include "ads/crosspromo/promo_models.h"

#include "platform/engine/type_builder.h"

void inappmodel::reflect(cd::TypeBuilder<inappmodel>& t) {
  t.field("Package", &inappmodel::Package).field("HeaderImage", &inappmodel::HeaderImage).field("icon", &inappmodel::icon);
}

void Rootobj::reflect(cd::TypeBuilder<Rootobj>& t) { t.field("apps", &Rootobj::apps); }

void AdModel::reflect(cd::TypeBuilder<AdModel>& t) {
  t.field("pakagenname", &AdModel::pakagenname)
      .field("header", &AdModel::header)
      .field("icon", &AdModel::icon)
      .field("name", &AdModel::name)
      .field("bit", &AdModel::bit);
}
