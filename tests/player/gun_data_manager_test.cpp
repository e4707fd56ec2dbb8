#include <map>

#include "platform/fps/kit_scene.h"
#include "platform/fps/weapon_inventory.h"
#include "platform/ui/sprite.h"
#include "platform/ui/widgets.h"
#include "player/gun_data_manager.h"

using kittest::Json;

namespace {

struct GunDataManagerTest : kittest::KitScene {
  // Stored keys, then the level.
  void start(const std::map<std::string, int>& keys, Json icons = {"icon0", "icon1", "icon2", "icon3", "icon4",
                                                                   "icon5", "icon6", "icon7"}) {
    for (const auto& [k, v] : keys) engine->store().setInt(k, v);
    for (int i = 0; i < 8; ++i) {
      auto s = std::make_unique<cd::Sprite>();
      s->name = "icon" + std::to_string(i);
      engine->assets().add("sprite", std::move(s));
    }
    load(Json{{"objects",
               {{{"name", "Player"},
                 {"components", {{{"type", "FpsPlayer"}}}},
                 {"children", {{{"name", "Rig"}, {"prefab", "Weapons"}}}}},
                {{"name", "Gun"}, {"components", {{{"type", "Image"}}}}},
                {{"name", "Bullets"}, {"components", {{{"type", "Text"}, {"text", "-"}}}}},
                {{"name", "GrenadeCount"}, {"components", {{{"type", "Text"}, {"text", "-"}}}}},
                {{"name", "GrenadeBtn"}},
                {{"name", "Video"}},
                {{"name", "Hud"},
                 {"components",
                  {{{"type", "GunDataManager"},
                    {"GunImage", "/Gun"},
                    {"GunBullets", "/Bullets"},
                    {"grenadesTxt", "/GrenadeCount"},
                    {"GrenadeBtnObj", "/GrenadeBtn"},
                    {"VideoBtn", "/Video"},
                    {"GunIcons", icons}}}}}}}});
    frame();
  }
  cd::WeaponInventory& inventory() { return get<cd::WeaponInventory>("/Player/Rig"); }
  cd::FpsWeapon& weapon(int i) { return *inventory().weaponAt(i); }
  GunDataManager& hud() { return get<GunDataManager>("/Hud"); }
  std::string label() { return get<cd::Text>("/Bullets").text; }
  std::vector<int> owned() {
    std::vector<int> out;
    for (int i = 0; i < inventory().weaponCount(); ++i)
      if (weapon(i).owned) out.push_back(i);
    return out;
  }
};

TEST_F(GunDataManagerTest, PurchasesAreHandedOverThreeSecondsIn) {
  struct Case {
    std::map<std::string, int> keys;
    std::vector<int> owned;
    bool grenades;
  };
  const Case cases[] = {
      {{}, {0, 1}, false},
      {{{"MP5", 1}, {"SniperRifle", 1}}, {0, 1, 4, 7}, false},
      {{{"Shotgun", 1}, {"AK47", 1}, {"M4Rifle", 1}}, {0, 1, 3, 5, 6}, false},
      {{{"MP5", 2}, {"AK47", -1}, {"Grenades", 0}, {"UnlockAllGuns", 3}}, {0, 1}, false},  // only 1 counts
      {{{"UnlockAllGuns", 1}}, {0, 1, 2, 3, 4, 5, 6, 7}, false},  // grenades are sold apart
      {{{"Grenades", 1}}, {0, 1}, true},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    start(c.keys);
    EXPECT_FALSE(at("/Video").activeSelf());
    run(2.9);
    EXPECT_EQ(owned(), std::vector<int>({0, 1}));
    run(0.2);
    EXPECT_EQ(owned(), c.owned);
    EXPECT_EQ(inventory().grenade->owned, c.grenades);
    EXPECT_EQ(at("/GrenadeBtn").activeSelf(), c.grenades);
    if (c.grenades) {
      EXPECT_EQ(inventory().grenade->reserve, 5);
      EXPECT_EQ(get<cd::Text>("/GrenadeCount").text, "5");
    } else {
      EXPECT_EQ(get<cd::Text>("/GrenadeCount").text, "-");  // never written
    }
    for (int i : c.owned) {
      bool unlockAll = c.keys.count("UnlockAllGuns") && c.keys.at("UnlockAllGuns") == 1;
      if (i == 0 || (i == 1 && !unlockAll)) continue;  // the knife, and the pistol the player starts with
      EXPECT_EQ(weapon(i).reserve, weapon(i).reserveCapacity) << i;
      EXPECT_EQ(weapon(i).clip, 0) << i;
    }
    EXPECT_EQ(inventory().currentWeapon, 1);  // nothing is put in the player's hands
  }
}

TEST_F(GunDataManagerTest, TheAmmunitionLabelFollowsTheClipAndTheReserve) {
  start({});
  EXPECT_EQ(label(), "12/48");
  weapon(1).clip = 11;  // a shot
  frame();
  EXPECT_EQ(label(), "11/48");
  weapon(1).reserve = 60;  // ammunition picked up: shown at once, not with the next shot
  frame();
  EXPECT_EQ(label(), "11/60");
  weapon(1).clip = 1;
  frame();
  EXPECT_EQ(label(), "1/60");
  weapon(1).clip = 12;  // reload: clip and reserve change together
  weapon(1).reserve = 49;
  frame();
  EXPECT_EQ(label(), "12/49");

  // A weapon brought up shows its own counts, even with as many in its clip as the last one had:
  // an emptied pistol's 0/0 does not stay up over an MP5 handed over with an empty clip.
  weapon(1).clip = 0;
  weapon(1).reserve = 0;
  weapon(4).owned = true;
  weapon(4).clip = 0;
  weapon(4).reserve = 150;
  frame();
  EXPECT_EQ(label(), "0/0");
  inventory().selectWeapon(4);
  frame();
  EXPECT_EQ(label(), "0/150");
  inventory().selectWeapon(1);
  frame();

  // The first frame shows the icon of the weapon in hand.
  ASSERT_TRUE(get<cd::Image>("/Gun").overrideSprite);
  EXPECT_EQ(get<cd::Image>("/Gun").overrideSprite->name, "icon1");
  inventory().selectWeapon(0);
  frame();
  EXPECT_EQ(hud().CurrentGunIndex, 0);
  ASSERT_TRUE(get<cd::Image>("/Gun").overrideSprite);
  EXPECT_EQ(get<cd::Image>("/Gun").overrideSprite->name, "icon0");
  EXPECT_EQ(label(), "0/0");
}

TEST_F(GunDataManagerTest, ASniperLevelHandsOverTheRifleAfterASecondAndPurchasesStillCount) {
  start({{"SniperRifle", 1}});
  hud().setWeapon(7, 10);
  run(0.9);
  EXPECT_EQ(inventory().currentWeapon, 1);
  run(0.2);
  EXPECT_EQ(inventory().currentWeapon, 7);
  EXPECT_TRUE(weapon(7).owned);
  EXPECT_EQ(weapon(7).clip, 0);
  EXPECT_EQ(weapon(7).reserve, 10);
  EXPECT_EQ(get<cd::Image>("/Gun").overrideSprite->name, "icon7");
  // The purchase at three seconds fills the bought rifle's reserve over the level's allowance.
  run(2);
  EXPECT_EQ(weapon(7).reserve, 25);
  EXPECT_EQ(weapon(7).clip, 0);
}

TEST_F(GunDataManagerTest, ShortIconAndWeaponListsAreSkippedNotOverrun) {
  kittest::LogCapture log;
  start({{"UnlockAllGuns", 1}}, Json{"icon0", "icon1"});
  hud().setWeapon(9, 10);
  run(3.1);
  EXPECT_EQ(inventory().currentWeapon, 1);
  EXPECT_GE(log.count(cd::LogLevel::Warning), 1);
  inventory().selectWeapon(5);
  frame();
  EXPECT_EQ(hud().CurrentGunIndex, 5);
  EXPECT_EQ(get<cd::Image>("/Gun").overrideSprite->name, "icon1");  // no icon 5: the old one stays
}

}  // namespace
