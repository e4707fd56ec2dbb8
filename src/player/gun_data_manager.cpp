#include "player/gun_data_manager.h"

#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"
#include "progress/settings_keys.h"

namespace {
// Purchases are flags: only an exact 1 counts as bought.
bool bought(cd::Engine& engine, const char* key) { return engine.store().getInt(key) == 1; }
}  // namespace

void GunDataManager::findWeapons() {
  if (!Weapons) Weapons = engine().findObjectOfType<cd::WeaponInventory>();
}

void GunDataManager::onStart() {
  findWeapons();
  if (cd::Object* video = VideoBtn.get()) video->setActive(false);
  // The player has landed and looked round by then.
  invoke("updateWeaponPurchases", 3);
}

// A granted weapon comes with a full reserve and an empty clip: the first thing the player does
// with it is reload.
void GunDataManager::grant(int index) {
  cd::FpsWeapon* w = Weapons ? Weapons->weaponAt(index) : nullptr;
  if (!w) {
    cd::Log::warning("GunDataManager: the player's weapon list has no weapon " + std::to_string(index));
    return;
  }
  w->owned = true;
  w->clip = 0;
  w->reserve = w->reserveCapacity;
}

void GunDataManager::updateWeaponPurchases() {
  findWeapons();
  cancelInvoke("updateWeaponPurchases");
  if (!Weapons) return;
  cd::Engine& e = engine();
  if (bought(e, setting::kMp5)) grant(4);
  if (bought(e, setting::kShotgun)) grant(3);
  if (bought(e, setting::kM4Rifle)) grant(6);
  if (bought(e, setting::kAk47)) grant(5);
  if (bought(e, setting::kSniperRifle)) grant(7);
  cd::FpsWeapon* grenade = Weapons->grenade.get();
  if (grenade && bought(e, setting::kGrenades)) {
    grenade->owned = true;
    grenade->reserve = grenade->reserveCapacity;
  }
  // Grenades are sold on their own; unlocking every gun does not include them.
  if (bought(e, setting::kUnlockAllGuns))
    for (int i = 1; i <= 7; ++i) grant(i);
  if (cd::Object* button = GrenadeBtnObj.get()) button->setActive(grenade && grenade->owned);
  Weapons->recountWeapons();
}

void GunDataManager::setWeapon(int wID, int b) {
  bullets = b;
  weaponID = wID;
  findWeapons();
  invoke("setWwaponobj", 1);
}

void GunDataManager::setWwaponobj() {
  cd::FpsWeapon* w = Weapons ? Weapons->weaponAt(weaponID) : nullptr;
  if (!w) {
    cd::Log::warning("GunDataManager: the player's weapon list has no weapon " + std::to_string(weaponID));
    return;
  }
  w->owned = true;
  stopAllSequences();
  Weapons->selectWeapon(weaponID);
  // The level's own allowance, not the store's full reserve.
  w->clip = 0;
  w->reserve = bullets;
  Weapons->recountWeapons();
}

void GunDataManager::onUpdate() {
  cd::WeaponInventory* inventory = Weapons.get();
  if (!inventory) return;
  // A weapon just brought up shows its own counts at once, even where its clip holds as many as
  // the last one's: an emptied pistol's "0/0" must not stay up over a fresh MP5 that is loading
  // from its full reserve, or the player takes the MP5 for empty.
  bool broughtUp = inventory->currentWeapon != CurrentGunIndex;
  if (cd::FpsWeapon* current = inventory->currentWeaponState()) {
    // A reserve topped up by a pickup shows at once: a label left at "9/0" over 30 rounds just
    // taken tells the player he is out when he is not.
    bool reserveChanged = current->reserve != totalBullets;
    if (reserveChanged) totalBullets = current->reserve;
    if (current->clip != clipBullet || reserveChanged || broughtUp) {
      clipBullet = current->clip;
      if (cd::Text* label = GunBullets.get())
        label->text = std::to_string(clipBullet) + "/" + std::to_string(totalBullets);
    }
  }
  if (broughtUp) {
    CurrentGunIndex = inventory->currentWeapon;
    cd::Image* icon = GunImage.get();
    if (icon && CurrentGunIndex >= 0 && CurrentGunIndex < static_cast<int>(GunIcons.size()))
      icon->overrideSprite = GunIcons[static_cast<size_t>(CurrentGunIndex)];
  }
  cd::FpsWeapon* grenade = inventory->grenade.get();
  if (grenade && grenade->owned)
    if (cd::Text* label = grenadesTxt.get()) label->text = std::to_string(grenade->reserve);
}

void GunDataManager::reflect(cd::TypeBuilder<GunDataManager>& t) {
  t.field("GunImage", &GunDataManager::GunImage)
      .field("GunBullets", &GunDataManager::GunBullets)
      .field("grenadesTxt", &GunDataManager::grenadesTxt)
      .field("GrenadeBtnObj", &GunDataManager::GrenadeBtnObj)
      .field("CurrentGunIndex", &GunDataManager::CurrentGunIndex)
      .field("GunIcons", &GunDataManager::GunIcons)
      .field("Weapons", &GunDataManager::Weapons)
      .field("totalBullets", &GunDataManager::totalBullets)
      .field("clipBullet", &GunDataManager::clipBullet)
      .field("VideoBtn", &GunDataManager::VideoBtn)
      .field("weaponID", &GunDataManager::weaponID)
      .field("bullets", &GunDataManager::bullets)
      .op("setWeapon", &GunDataManager::setWeapon)
      .op("setWwaponobj", &GunDataManager::setWwaponobj)
      .op("updateWeaponPurchases", &GunDataManager::updateWeaponPurchases);
}

