// Advertisements on screen, as the window shows them: the interstitial closes by itself or by its
// button, the video counts down and its skip forfeits the reward, the banner is a strip on top.
#include "platform/adsdk/ad_screens.h"

#include "platform/ui/ui_system.h"
#include "support/game_session.h"

using cd::Json;

namespace {

struct AdScreens : cdtest::GameSession {
  void SetUp() override {
    cdtest::GameSession::SetUp();
    cd::adsdk::presentAdsOnScreen(*engine, 5, 8);
  }
  Json shows() { return trace()["ads"]; }
  void showInterstitial() {
    load(1);
    seconds(2);  // the networks fill
    trace();
    ok({{"do", "call"}, {"path", "UIManager.OpenMenu"}, {"args", {"LevelSelection"}}});
  }
};

TEST_F(AdScreens, InterstitialClosesByItselfOrByItsButton) {
  showInterstitial();
  frames(1);
  ASSERT_EQ(get("/Advertisement.active"), true);
  EXPECT_EQ(shows(), Json::array());  // still on screen
  // It takes the touches: the level list under it cannot be pressed.
  click("/Advertisement/Backdrop");
  EXPECT_EQ(get("UIManager.currentLevel"), 0);
  seconds(5.1);
  Json done = shows();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]["kind"], "interstitial");
  EXPECT_EQ(done[0]["result"], "finished");
  EXPECT_EQ(ok({{"do", "find"}, {"name", "Advertisement"}}), Json::array());

  ok({{"do", "call"}, {"path", "UIManager.OpenMenu"}, {"args", {"LevelSelection"}}});
  frames(1);
  click("/Advertisement/Backdrop/Close");
  done = shows();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]["result"], "finished");
}

TEST_F(AdScreens, VideoCountsDownAndItsSkipForfeitsTheReward) {
  const std::string panel = "/Canvas/Menus/Store/StorePanel";
  load(1);
  seconds(2);  // the networks fill
  click("/Canvas/Menus/MainMenu/Store");
  seconds(0.6);
  click(panel + "/FreeCashTab");
  seconds(0.3);
  int cash = stored("TotalCash");
  trace();
  click(panel + "/FreeCash/CashVideo");
  EXPECT_EQ(get("/Advertisement/Backdrop/Countdown:Text.text"), "Reward in 8 s");
  click("/Advertisement/Backdrop/Skip");
  frames(3);
  Json done = shows();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]["kind"], "rewarded");
  EXPECT_EQ(done[0]["result"], "skipped");
  EXPECT_EQ(stored("TotalCash"), cash);

  seconds(2);
  click(panel + "/FreeCash/CashVideo");
  seconds(8.1);  // watched to the end
  frames(3);
  done = shows();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]["result"], "finished");
  EXPECT_EQ(stored("TotalCash"), cash + 100);
}

TEST_F(AdScreens, BannerShowsAsAStripAlongTheTop) {
  ok({{"do", "start"}});
  seconds(3);
  EXPECT_EQ(get("/Banner/Strip.active"), true);
  auto* ui = engine->system<cd::UiSystem>();
  cd::UiRect r = ui->screenRect(*engine->findByPath("/Banner/Strip"));
  EXPECT_FLOAT_EQ(r.y, 0);
  EXPECT_FLOAT_EQ(r.height, 50);
  EXPECT_FLOAT_EQ(r.width, 1280);
}

}  // namespace
