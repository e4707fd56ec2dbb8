/*
 * Checks the weapon inventory that the Weapons prefab puts under a player with a test input. The
 * fixture loads that scene and runs a frame before each test, so each begins with the knife and
 * pistol owned and the pistol in hand. The tests then call the inventory directly, or set an input
 * flag and step frames, and read back the current number, the ownership flags and which weapon
 * objects are active.
 */
#include "platform/fps/fps_player.h"
#include "platform/fps/kit_scene.h"
#include "platform/fps/weapon_inventory.h"

using namespace cd;
using kittest::Json;

namespace {

struct WeaponInventoryTest : kittest::KitScene {
  void SetUp() override {
    // Must come first: it creates the engine that the load below needs.
    KitScene::SetUp();
    load(Json{{"objects",
               {{{"name", "Player"},
                 {"components", {{{"type", "FpsPlayer"}}, {{"type", "KitTestInput"}}}},
                 {"children", {{{"name", "Rig"}, {"prefab", "Weapons"}}}}}}}});
    frame();
  }
  WeaponInventory& inventory() { return get<WeaponInventory>("/Player/Rig"); }
  // Lists the active weapon objects in inventory order, so comparing with a single name also
  // proves that all the others are hidden.
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    for (auto& w : inventory().weapons)
      if (w->object().activeSelf()) out.push_back(w->object().name);
    return out;
  }
};

TEST_F(WeaponInventoryTest, ThePrefabHoldsEveryWeaponByNumberWithThePistolInHand) {
  WeaponInventory& inv = inventory();
  ASSERT_EQ(inv.weaponCount(), 8);
  const char* names[] = {"Knife", "Pistol", "Revolver", "Shotgun", "MP5", "AK47", "M4 Rifle", "Sniper Rifle"};
  for (int i = 0; i < 8; ++i) {
    ASSERT_NE(inv.weaponAt(i), nullptr);
    EXPECT_EQ(inv.weaponAt(i)->displayName, names[i]);
    EXPECT_EQ(inv.weaponAt(i)->weaponNumber, i);
    EXPECT_EQ(inv.weaponAt(i)->owned, i < 2);
  }
  // Numbers beyond either end give null, not a wrapped or clamped weapon.
  EXPECT_EQ(inv.weaponAt(8), nullptr);
  EXPECT_EQ(inv.weaponAt(-1), nullptr);
  EXPECT_GT(inv.weaponAt(0)->meleeSwingDelay, 0);
  ASSERT_TRUE(inv.grenade);
  EXPECT_FALSE(inv.grenade->owned);
  EXPECT_EQ(inv.grenade->reserveCapacity, 5);
  EXPECT_EQ(inv.currentWeapon, 1);
  EXPECT_EQ(shown(), std::vector<std::string>{"Pistol"});
  EXPECT_EQ(inv.player.get(), &get<FpsPlayer>("/Player"));
  EXPECT_EQ(inv.totalWeapons, 0);  // knife and pistol are always carried
}

TEST_F(WeaponInventoryTest, SelectionBringsUpOwnedWeaponsOnlyAndTakesTheDrawTime) {
  WeaponInventory& inv = inventory();
  inv.selectWeapon(5);
  EXPECT_EQ(inv.currentWeapon, 1);  // not owned
  inv.selectWeapon(42);
  EXPECT_EQ(inv.currentWeapon, 1);

  inv.weaponAt(5)->owned = true;
  inv.weaponAt(7)->owned = true;
  // Ownership was set directly on the weapons, so the count has to be brought up to date. It is 2,
  // not 4, as the knife and pistol are left out.
  EXPECT_EQ(inv.recountWeapons(), 2);
  inv.selectWeapon(5);
  EXPECT_EQ(inv.currentWeapon, 5);
  EXPECT_EQ(shown(), std::vector<std::string>{"AK47"});
  EXPECT_FALSE(inv.ready());
  // The draw ends somewhere between 0.3 and 0.4 s after the selection.
  run(0.3);
  EXPECT_FALSE(inv.ready());
  run(0.1);
  EXPECT_TRUE(inv.ready());

  // Number 6 is not owned, so the step from 5 goes straight to 7.
  inv.selectNextWeapon();
  EXPECT_EQ(inv.currentWeapon, 7);
  inv.selectNextWeapon();
  EXPECT_EQ(inv.currentWeapon, 0);  // round to the knife
}

TEST_F(WeaponInventoryTest, EachPressOfTheSwitchControlBringsUpTheNextWeapon) {
  FpsInput& input = *get<FpsPlayer>("/Player").input();
  input.selectNextPress = true;
  frame();
  // From the pistol at 1 the search finds nothing owned above it and comes round to 0.
  EXPECT_EQ(inventory().currentWeapon, 0);
  run(0.5);  // held down: still one switch
  EXPECT_EQ(inventory().currentWeapon, 0);
  // A frame with the control up is needed before the next press counts as a new one.
  input.selectNextPress = false;
  frame();
  input.selectNextPress = true;
  frame();
  EXPECT_EQ(inventory().currentWeapon, 1);

  // Released first so that the press after death is a fresh one. Otherwise the weapon would stay
  // the same merely because the control was still held.
  input.selectNextPress = false;
  frame();
  get<FpsPlayer>("/Player").applyDamage(100, nullptr, false);
  input.selectNextPress = true;
  frame();
  EXPECT_EQ(inventory().currentWeapon, 1);  // the dead do not switch weapons
}

TEST_F(WeaponInventoryTest, DroppingTheWeaponInHandBringsUpTheFirstOwnedOne) {
  WeaponInventory& inv = inventory();
  inv.weaponAt(6)->owned = true;
  inv.weaponAt(6)->noPickupOnDrop = true;
  inv.selectWeapon(6);
  inv.dropWeapon(1);  // the pistol stays: it cannot be dropped
  EXPECT_TRUE(inv.weaponAt(1)->owned);

  inv.dropWeapon(6);
  EXPECT_FALSE(inv.weaponAt(6)->owned);
  // The mark holds for one drop only and is cleared by it.
  EXPECT_FALSE(inv.weaponAt(6)->noPickupOnDrop);
  // The drop updates the total itself, with no recount by the caller.
  EXPECT_EQ(inv.totalWeapons, 0);
  // The first owned weapon is the lowest number, so the knife comes up and not the pistol.
  EXPECT_EQ(inv.currentWeapon, 0);
  EXPECT_EQ(shown(), std::vector<std::string>{"Knife"});
}

}  // namespace
