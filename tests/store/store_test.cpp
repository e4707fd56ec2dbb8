// The weapon store and the video buttons of the main menu, driven as a player would: open the
// store, press buy and video buttons, watch the networks' videos.
#include <algorithm>

#include "driver/ads_command.h"
#include "platform/adsdk/networks.h"
#include "support/game_session.h"

using cd::Json;

namespace {

const std::string kStore = "/Canvas/Menus/Store";
const std::string kPanel = kStore + "/StorePanel";
const std::string kGuns = kPanel + "/GunStore";
// Row objects in the order of the store's fixed button positions.
const char* const kRows[] = {"MP5", "AK47", "M4Rifle", "Shotgun", "SniperRifle"};

struct StoreTest : cdtest::GameSession {
  std::vector<Json> shows;

  void SetUp() override {
    GameSession::SetUp();
    engine->system<cd::adsdk::AdSdkSystem>()->addShowObserver([this](const cd::adsdk::ShowRecord& r) {
      shows.push_back({{"network", cd::adsdk::networkName(r.network)}, {"kind", cd::adsdk::kindName(r.kind)},
                       {"result", cd::adsdk::resultName(r.result)}});
    });
  }
  void ads(Json command) {
    command["do"] = "ads";
    auto reply = cd::runAdsCommand(*engine, command);
    ASSERT_TRUE(reply && (*reply)["ok"] == true) << command.dump();
  }
  void openStore() {
    load(1);
    seconds(0.6);
    click("/Canvas/Menus/MainMenu/Store");
    seconds(0.6);  // the store menu and its gun list fade in
  }
  int cash() { return stored("TotalCash").get<int>(); }
  bool active(const std::string& path) { return get(path + ".active").get<bool>(); }
  void buy(const std::string& row) { click(kGuns + "/" + row + "/Offer/Buy"); }
  void video(const std::string& row) { click(kGuns + "/" + row + "/Video"); }
  void cashVideo() {
    click(kPanel + "/FreeCashTab");
    seconds(0.3);
    click(kPanel + "/FreeCash/CashVideo");
    frames(3);  // the network's events arrive
  }
  bool logged(const std::string& text) {
    Json t = trace();
    for (const Json& line : t["log"])
      if (line["text"] == text) return true;
    return false;
  }
};

TEST_F(StoreTest, FirstOpeningOnAFreshInstall) {
  load(1);
  EXPECT_EQ(cash(), 15);
  EXPECT_EQ(stored("MP5"), 1);
  for (const char* key : {"Shotgun", "M4Rifle", "AK47", "SniperRifle", "Grenades", "UnlockAllGuns"})
    EXPECT_EQ(stored(key), 0) << key;
  EXPECT_EQ(get("VideoTasks.counterValue"), 0);
  EXPECT_EQ(stored("AdsCounter"), 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(get("StoreUIManager.BuyBtns[" + std::to_string(i) + "].active"), i != 0) << i;
    EXPECT_EQ(get("StoreUIManager.RewardedBtns[" + std::to_string(i) + "].active"), i != 0) << i;
  }
  EXPECT_EQ(get("StoreUIManager.currentSubmenu"), "GunStore");
  EXPECT_EQ(get("StoreUIManager.canShowMenu"), true);
  EXPECT_EQ(get(kPanel + "/Cash:Text.text"), "15");
  EXPECT_EQ(get(kGuns + "/AK47/Name:Text.text"), "AK-47");
  EXPECT_EQ(get(kGuns + "/AK47/Offer/Price:Text.text"), "400");
  // The gun list fades in over 0.2 s and is usable one frame after it is opaque.
  seconds(0.1);
  EXPECT_NEAR(get(kGuns + ":CanvasGroup.alpha").get<double>(), 0.5, 0.1);
  EXPECT_EQ(get(kGuns + ":CanvasGroup.interactable"), false);
  seconds(0.15);
  EXPECT_EQ(get(kGuns + ":CanvasGroup.alpha"), 1.0);
  EXPECT_EQ(get(kGuns + ":CanvasGroup.interactable"), true);
  EXPECT_EQ(get("StoreUIManager.canShowMenu"), false);
}

TEST_F(StoreTest, APriceEqualToTheBalanceBuysAndOneAboveIsRefusedForTwoSeconds) {
  store("TotalCash", 400);
  openStore();
  buy("AK47");  // 400
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(stored("AK47"), 1);
  EXPECT_EQ(get("StoreUIManager.BuyBtns[1].active"), false);
  EXPECT_EQ(get("StoreUIManager.RewardedBtns[1].active"), false);

  store("TotalCash", 699);
  trace();
  buy("M4Rifle");  // 700
  EXPECT_EQ(cash(), 699);
  EXPECT_EQ(stored("M4Rifle"), 0);
  EXPECT_TRUE(active(kPanel + "/NotEnoughCash"));
  EXPECT_TRUE(logged("You dont have enough cash! play game or watch video to earn cash!"));
  seconds(1);
  buy("M4Rifle");  // a second refusal does not keep the picture longer
  seconds(0.95);
  EXPECT_TRUE(active(kPanel + "/NotEnoughCash"));
  seconds(0.1);
  EXPECT_FALSE(active(kPanel + "/NotEnoughCash"));
  EXPECT_EQ(cash(), 699);
}

TEST_F(StoreTest, EveryItemGrantsItsWeaponAndHidesItsOffer) {
  struct Case {
    const char* row;
    const char* key;
    int position;     // -1: no button list entry
    const char* tag;  // the offer hidden instead
  };
  // The pack comes last: it makes every weapon the player's, and what is owned is not offered again.
  const Case cases[] = {
      {"AK47", "AK47", 1, nullptr},           {"M4Rifle", "M4Rifle", 2, nullptr},
      {"SniperRifle", "SniperRifle", 4, nullptr}, {"Grenades", "Grenades", -1, "gun6"},
      {"Shotgun", "Shotgun", 3, nullptr},     {"AllWeapons", "UnlockAllGuns", -1, "gun7"},
  };
  store("TotalCash", 100000);
  openStore();
  int expected = 100000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(active(kPanel + "/LetsGo"), stored("Shotgun") == 1);  // only the shotgun brings it
    int price = std::stoi(get(kGuns + "/" + std::string(c.row) + "/Offer/Price:Text.text").get<std::string>());
    buy(c.row);
    expected -= price;
    EXPECT_EQ(cash(), expected);
    EXPECT_EQ(stored(c.key), 1);
    if (c.position >= 0) {
      EXPECT_EQ(get("StoreUIManager.BuyBtns[" + std::to_string(c.position) + "].active"), false);
      EXPECT_EQ(get("StoreUIManager.RewardedBtns[" + std::to_string(c.position) + "].active"), false);
    }
    if (c.tag) {
      EXPECT_FALSE(active(kGuns + "/" + std::string(c.row) + "/Offer"));
      EXPECT_EQ(get("StoreUIManager.BuyBtns").size(), 5u);
    }
  }
  EXPECT_TRUE(active(kPanel + "/LetsGo"));
  // The MP5's offer is gone from the start; a purchase through the store's operation still works.
  ok({{"do", "call"}, {"path", "StoreUIManager.buyFromLocal"}, {"args", {100, "mp5"}}});
  EXPECT_EQ(cash(), expected - 100);
}

TEST_F(StoreTest, AnUnknownItemIsRefusedWithoutCharge) {
  store("TotalCash", 500);
  openStore();
  trace();
  ok({{"do", "call"}, {"path", "StoreUIManager.buyFromLocal"}, {"args", {50, "bazooka"}}});
  EXPECT_EQ(cash(), 500);
  EXPECT_TRUE(logged("Store item \"bazooka\" is not for sale: nothing bought, nothing charged"));
  for (const char* key : {"Shotgun", "M4Rifle", "AK47", "SniperRifle", "Grenades", "UnlockAllGuns"})
    EXPECT_EQ(stored(key), 0) << key;
}

TEST_F(StoreTest, ReopeningHidesWhatWasBoughtAndWhatWasAskedForByVideo) {
  store("TotalCash", 400);
  store("rewardgun3", 1);  // the M4 rifle's video was asked for once
  openStore();
  buy("AK47");
  load(1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(get("StoreUIManager.BuyBtns[" + std::to_string(i) + "].active"), i != 0 && i != 1) << i;
    EXPECT_EQ(get("StoreUIManager.RewardedBtns[" + std::to_string(i) + "].active"), i > 2) << i;
  }
}

// An owned item's row shows its owned mark and nothing that would sell it again: no price, no buy
// or video button. The others show their price and buttons.
TEST_F(StoreTest, RowsSayWhatIsOwnedFromTheFirstFrameOfEveryStart) {
  const char* const rows[] = {"MP5", "AK47", "M4Rifle", "Shotgun", "SniperRifle", "Grenades", "AllWeapons"};
  struct Case {
    const char* stored;  // a key at 1 before the menu starts, or none
    std::vector<const char*> owned;
  };
  const Case cases[] = {
      {nullptr, {"MP5"}},  // a fresh install: the MP5 comes with the game
      {"AK47", {"MP5", "AK47"}},
      {"Grenades", {"MP5", "Grenades"}},
      // Every weapon comes with the pack; the grenades are sold on their own.
      {"UnlockAllGuns", {"MP5", "AK47", "M4Rifle", "Shotgun", "SniperRifle", "AllWeapons"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "fresh");
    for (const char* key : {"AK47", "Grenades", "UnlockAllGuns"}) store(key, c.stored && std::string(c.stored) == key);
    load(1);
    for (const char* row : rows) {
      const bool owned = std::any_of(c.owned.begin(), c.owned.end(), [&](const char* r) { return std::string(r) == row; });
      const std::string at = kGuns + "/" + row;
      EXPECT_EQ(active(at + "/Owned"), owned) << row;
      EXPECT_EQ(active(at + "/Offer"), !owned) << row;
      if (row != std::string("Grenades") && row != std::string("AllWeapons")) {
        EXPECT_EQ(active(at + "/Video"), !owned) << row;
      }
    }
  }
}

TEST_F(StoreTest, ABoughtOrWatchedWeaponTurnsOwnedAtOnceAndStaysOwnedAfterARestart) {
  store("TotalCash", 400);
  openStore();
  EXPECT_EQ(get(kGuns + "/AK47/Offer/Price:Text.text"), "400");
  buy("AK47");
  frames(1);
  EXPECT_TRUE(active(kGuns + "/AK47/Owned"));
  EXPECT_FALSE(active(kGuns + "/AK47/Offer")) << "no price for a weapon already bought";
  seconds(1);  // the network loads its next video
  video("M4Rifle");
  frames(3);
  EXPECT_EQ(stored("M4Rifle"), 1);
  EXPECT_TRUE(active(kGuns + "/M4Rifle/Owned")) << "a watched video leaves more than an empty row";
  load(1);  // the next start
  for (const char* row : {"MP5", "AK47", "M4Rifle"}) {
    EXPECT_TRUE(active(kGuns + "/" + std::string(row) + "/Owned")) << row;
    EXPECT_FALSE(active(kGuns + "/" + std::string(row) + "/Offer")) << row;
  }
  EXPECT_TRUE(active(kGuns + "/Shotgun/Offer/Buy"));
  EXPECT_EQ(cash(), 0);
}

TEST_F(StoreTest, TheTabOfTheOpenSubmenuIsLitAndMarked) {
  auto lit = [&](const char* tab) {
    const std::string at = kPanel + "/" + tab;
    bool marked = active(at + "/OpenMark");
    EXPECT_EQ(get(at + ":Image.color") == get(at + ":SubmenuTab.openColor"), marked) << tab;
    return marked;
  };
  openStore();
  EXPECT_TRUE(lit("WeaponsTab"));
  EXPECT_FALSE(lit("FreeCashTab"));
  click(kPanel + "/FreeCashTab");
  EXPECT_FALSE(lit("WeaponsTab"));
  EXPECT_TRUE(lit("FreeCashTab")) << "lit while it fades in, not only once it is opaque";
  seconds(0.3);
  ok({{"do", "call"}, {"path", "StoreUIManager.OpenSubmenu"}, {"args", {"Nowhere"}}});
  frames(1);
  EXPECT_FALSE(lit("WeaponsTab"));
  EXPECT_FALSE(lit("FreeCashTab")) << "every submenu is closed";
  click(kStore + "/Back");
  EXPECT_TRUE(lit("WeaponsTab"));
}

// Nothing stands behind the daily task yet: its button is greyed and no press reaches it, while
// the video button above it takes the pointer as ever.
TEST_F(StoreTest, TheDailyTaskButtonIsInactive) {
  openStore();
  click(kPanel + "/FreeCashTab");
  seconds(0.3);
  auto* ui = engine->system<cd::UiSystem>();
  auto handlerAtMiddle = [&](const std::string& path) {
    cd::UiRect r = ui->screenRect(*engine->findByPath(path));
    return ui->handlerAt(r.x + r.width / 2, r.y + r.height / 2);
  };
  const std::string watch = kPanel + "/FreeCash/VideoTasks/WatchVideo";
  EXPECT_EQ(get(watch + ":Button.interactable"), false);
  EXPECT_EQ(handlerAtMiddle(watch), nullptr);
  EXPECT_EQ(handlerAtMiddle(kPanel + "/FreeCash/CashVideo"), engine->findByPath(kPanel + "/FreeCash/CashVideo"));
}

TEST_F(StoreTest, SubmenusOpenByNameAndBackStepsToTheGunList) {
  openStore();
  click(kPanel + "/FreeCashTab");
  EXPECT_EQ(get("StoreUIManager.currentSubmenu"), "FreeCash");
  EXPECT_EQ(get(kGuns + ":CanvasGroup.alpha"), 0.0);
  EXPECT_EQ(get(kGuns + ":CanvasGroup.interactable"), false);
  seconds(0.3);
  ok({{"do", "call"}, {"path", "StoreUIManager.OpenSubmenu"}, {"args", {"Nowhere"}}});
  EXPECT_EQ(get(kPanel + "/FreeCash:CanvasGroup.alpha"), 0.0);
  EXPECT_EQ(get("StoreUIManager.currentSubmenu"), "FreeCash");
  click(kStore + "/Back");
  EXPECT_EQ(get("StoreUIManager.currentSubmenu"), "GunStore");
  EXPECT_EQ(get("UIManager.currentMenu"), "Store");
  seconds(0.3);
  click(kStore + "/Back");
  EXPECT_EQ(get("UIManager.currentMenu"), "MainMenu");
}

TEST_F(StoreTest, WatchingTheCashVideoToTheEndGivesExactly100) {
  openStore();
  cashVideo();
  EXPECT_EQ(cash(), 115);
  EXPECT_EQ(get("VendoRewardedVideoCalling.menuVideo"), false);
  EXPECT_EQ(shows, (std::vector<Json>{{{"network", "VendoAd"}, {"kind", "rewarded"}, {"result", "finished"}}}));
  frames(1);
  EXPECT_EQ(get(kPanel + "/Cash:Text.text"), "115");
  // A second reward message finds nothing marked.
  ok({{"do", "call"}, {"path", "VendoRewardedVideoCalling.HandleShowResult"}, {"args", Json::array()}});
  EXPECT_EQ(cash(), 115);
}

TEST_F(StoreTest, CashNearTheLargestAmountStopsThereInsteadOfWrapping) {
  store("TotalCash", 2147483600);
  openStore();
  cashVideo();
  EXPECT_EQ(cash(), 2147483647);
  frames(1);
  EXPECT_EQ(get(kPanel + "/Cash:Text.text"), "2147483647");
}

TEST_F(StoreTest, MarksWaitForAVideoAndOneWatchedVideoGrantsThemAll) {
  for (const char* network : {"VendoAd", "Facebook", "ChartBoost"}) ads({{"network", network}, {"kind", "rewarded"}, {"ready", false}});
  openStore();
  video("AK47");
  EXPECT_EQ(stored("rewardgun2"), nullptr) << "the offer stays until a video pays it";
  EXPECT_TRUE(shows.empty());
  EXPECT_EQ(stored("AK47"), 0);
  cashVideo();
  EXPECT_EQ(cash(), 15);
  EXPECT_EQ(get("VendoRewardedVideoCalling.gunsVideo2"), true);
  // A skipped video grants nothing either.
  ads({{"network", "VendoAd"}, {"kind", "rewarded"}, {"ready", true}, {"result", "skipped"}});
  click(kPanel + "/FreeCash/CashVideo");
  frames(3);
  EXPECT_EQ(cash(), 15);
  ads({{"network", "VendoAd"}, {"kind", "rewarded"}, {"ready", true}, {"result", "finished"}});
  click(kPanel + "/FreeCash/CashVideo");
  frames(3);
  EXPECT_EQ(cash(), 115);
  EXPECT_EQ(stored("AK47"), 1);
  EXPECT_EQ(stored("rewardgun2"), 1);
  EXPECT_EQ(get("VendoRewardedVideoCalling.gunsVideo2"), false);
  EXPECT_EQ(get("VendoRewardedVideoCalling.menuVideo"), false);
  EXPECT_FALSE(active(kGuns + "/AK47/Video"));
  EXPECT_FALSE(active(kGuns + "/AK47/Offer"));  // the free grant hides the offer by its tag
}

TEST_F(StoreTest, EachWeaponVideoGrantsItsOwnWeapon) {
  struct Case {
    const char* row;
    const char* key;
    const char* rewardKey;  // written when the video has paid
  };
  const Case cases[] = {{"M4Rifle", "M4Rifle", "rewardgun3"}, {"Shotgun", "Shotgun", "rewardgun4"},
                        {"SniperRifle", "SniperRifle", "rewardgun5"}};
  openStore();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    seconds(1);  // the network loads its next video
    video(c.row);
    frames(3);
    EXPECT_EQ(stored(c.key), 1);
    EXPECT_EQ(stored(c.rewardKey), 1);
    EXPECT_FALSE(active(kGuns + "/" + std::string(c.row) + "/Video"));
  }
  EXPECT_EQ(shows.size(), 3u);
  EXPECT_EQ(cash(), 15);
}

// A weapon video that is skipped pays nothing and uses up nothing: after a restart the button
// is still there, and the video watched later pays the weapon and takes the button away.
TEST_F(StoreTest, ASkippedWeaponVideoKeepsItsOfferAcrossARestart) {
  for (const char* network : {"Facebook", "ChartBoost"}) ads({{"network", network}, {"kind", "rewarded"}, {"ready", false}});
  ads({{"network", "VendoAd"}, {"kind", "rewarded"}, {"ready", true}, {"result", "skipped"}});
  openStore();
  video("AK47");
  frames(3);
  EXPECT_EQ(shows, (std::vector<Json>{{{"network", "VendoAd"}, {"kind", "rewarded"}, {"result", "skipped"}}}));
  EXPECT_EQ(stored("AK47"), 0);
  EXPECT_EQ(stored("rewardgun2"), nullptr);
  openStore();  // the menu scene again, as at the next start
  EXPECT_TRUE(active(kGuns + "/AK47/Video"));

  ads({{"network", "VendoAd"}, {"kind", "rewarded"}, {"ready", true}, {"result", "finished"}});
  video("AK47");
  frames(3);
  EXPECT_EQ(stored("AK47"), 1);
  EXPECT_EQ(stored("rewardgun2"), 1);
  openStore();
  EXPECT_FALSE(active(kGuns + "/AK47/Video"));
}

// Each Facebook video announces its reward twice, and each announcement asks for the next video;
// the next tap must still find a video that plays.
TEST_F(StoreTest, FacebookVideosInARowEachPayTheirCash) {
  ads({{"network", "VendoAd"}, {"kind", "rewarded"}, {"ready", false}});
  openStore();
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    seconds(1);  // the next video loads
    cashVideo();
    EXPECT_EQ(cash(), 15 + 100 * i);
    ASSERT_EQ(shows.size(), size_t(i));
    EXPECT_EQ(shows.back(), (Json{{"network", "Facebook"}, {"kind", "rewarded"}, {"result", "finished"}}));
  }
}

// A second load of the Facebook interstitial replaces the first while it still loads; the first
// one's loaded event must not make the network ready for the second.
TEST_F(StoreTest, AFacebookInterstitialReplacedWhileLoadingWaitsForItsOwnLoad) {
  const Json facebook = {{"network", "Facebook"}, {"kind", "interstitial"}, {"result", "finished"}};
  load(1);  // the menu asks every network for an ad; Facebook's takes 0.4 s
  seconds(0.2);
  ok({{"do", "call"}, {"path", "AdsController.LoadAd"}, {"args", Json::array()}});
  seconds(0.3);  // the first ad has loaded, its replacement has not
  ok({{"do", "call"}, {"path", "AdsController.ShowAd"}, {"args", Json::array()}});
  frames(2);
  EXPECT_TRUE(shows.empty()) << shows.front().dump();
  seconds(0.2);
  ok({{"do", "call"}, {"path", "AdsController.ShowAd"}, {"args", Json::array()}});
  frames(2);
  EXPECT_EQ(shows, std::vector<Json>{facebook});
}

TEST_F(StoreTest, AFacebookVideoAnnouncesTwiceAndGrantsOnce) {
  ads({{"network", "VendoAd"}, {"kind", "rewarded"}, {"ready", false}});
  openStore();
  ok({{"do", "call"}, {"path", "VendoRewardedVideoCalling.levelsVideos"}, {"args", Json::array()}});
  trace();
  cashVideo();
  EXPECT_EQ(shows, (std::vector<Json>{{{"network", "Facebook"}, {"kind", "rewarded"}, {"result", "finished"}}}));
  EXPECT_EQ(cash(), 115);
  int announced = 0;
  Json t = trace();
  for (const Json& line : t["log"]) announced += line["text"] == "The ad was successfully shown.";
  EXPECT_EQ(announced, 2);
  EXPECT_EQ(get("VendoRewardedVideoCalling.levelsVideo"), true);  // never cleared, never rewarded
}

TEST_F(StoreTest, InterstitialsInTheMainMenuComeFromTheQueue) {
  load(1);
  seconds(1);  // every network has filled
  click("/Canvas/Menus/MainMenu/Play");  // opening level selection shows an interstitial
  EXPECT_EQ(shows, (std::vector<Json>{{{"network", "Facebook"}, {"kind", "interstitial"}, {"result", "finished"}}}));
  ok({{"do", "call"}, {"path", "AdsController.ShowAdNonFB"}, {"args", Json::array()}});
  EXPECT_EQ(shows.back()["network"], "VendoAd");
}

TEST_F(StoreTest, TheLoadingScreenBannerStaysIntoTheMainMenu) {
  ok({{"do", "start"}});
  seconds(1);
  auto* sdk = engine->system<cd::adsdk::AdSdkSystem>();
  ASSERT_EQ(sdk->facebook().banners().size(), 1u);
  EXPECT_TRUE(sdk->facebook().banners()[0]->shown());
  EXPECT_EQ(get("BannerController::showingbanner"), true);
  ok({{"do", "until"}, {"path", "scene.index"}, {"equals", 1}, {"timeout", 40}});
  frames(2);
  EXPECT_TRUE(sdk->facebook().banners()[0]->shown());
  // The main menu's own banner holder steps aside for the one that came along.
  int holders = 0;
  engine->forEachObject([&](cd::Object& o) { holders += o.name == "BannerController"; });
  EXPECT_EQ(holders, 1);
}

}  // namespace
