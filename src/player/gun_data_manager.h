#pragma once
// The gameplay scene's link between the weapons the player has bought and the weapons in the
// player's hands, and the heads-up weapon display: icon, clip and reserve, grenades.
#include <vector>

#include "platform/engine/object.h"
#include "platform/fps/weapon_inventory.h"
#include "platform/ui/widgets.h"

class GunDataManager : public cd::Component {
 public:
  cd::Ref<cd::Image> GunImage;
  cd::Ref<cd::Text> GunBullets;
  cd::Ref<cd::Text> grenadesTxt;
  cd::Ref<cd::Object> GrenadeBtnObj;
  int CurrentGunIndex = 0;
  std::vector<cd::Asset<cd::Sprite>> GunIcons;
  cd::Ref<cd::WeaponInventory> Weapons;
  int totalBullets = 0;
  int clipBullet = 0;
  cd::Ref<cd::Object> VideoBtn;
  int weaponID = 0;
  int bullets = 0;

  // Hands the player weapon `wID` with `b` reserve bullets a second from now (sniper levels).
  void setWeapon(int wID, int b);
  void setWwaponobj();
  // Gives the player every weapon bought in the store.
  void updateWeaponPurchases();

  void onStart() override;
  void onUpdate() override;

  static void reflect(cd::TypeBuilder<GunDataManager>& t);

 private:
  void findWeapons();
  void grant(int index);
};
