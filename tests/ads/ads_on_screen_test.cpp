// Advertisements as the window shows them, on the shipped scenes driven through the driver: a
// banner is the strip along the top and nothing else, and a full-screen advertisement covers the
// immediate-mode buttons as well as the widgets.
#include "driver/ads_command.h"
#include "platform/adsdk/ad_screens.h"
#include "platform/ui/ui_system.h"
#include "support/game_session.h"

using cd::Json;

namespace {

struct AdsOnScreen : cdtest::GameSession {
  void SetUp() override {
    GameSession::SetUp();
    cd::adsdk::presentAdsOnScreen(*engine);
  }
  bool anyAdvertisement() { return !ok({{"do", "find"}, {"name", "Advertisement"}}).empty(); }
  void tap(float x, float y) {
    ok({{"do", "pointer"}, {"phase", "down"}, {"x", x}, {"y", y}});
    ok({{"do", "pointer"}, {"phase", "up"}, {"x", x}, {"y", y}});
  }
};

TEST_F(AdsOnScreen, TheStartUpBannerIsTheStripAlone) {
  ok({{"do", "start"}});
  seconds(1);
  EXPECT_EQ(get("BannerController::showingbanner"), true);
  EXPECT_EQ(get("/Banner/Strip.active"), true);
  EXPECT_FALSE(anyAdvertisement()) << "nothing full-screen over the loading screen";
  Json shown = trace()["ads"];
  EXPECT_TRUE(std::find(shown.begin(), shown.end(), Json{{"network", "Facebook"}, {"kind", "banner"}, {"result", "finished"}}) !=
              shown.end())
      << shown.dump();
}

TEST_F(AdsOnScreen, AVideoOnScreenCoversTheWeatherButtons) {
  load(1);
  seconds(1);  // every network has filled
  // The first button of the weather row, top left.
  float rainX = 0, rainY = 0;
  for (const auto& g : engine->system<cd::UiSystem>()->guiItems())
    if (g.text == "Rain") rainX = g.rect.center().x, rainY = g.rect.center().y;
  ASSERT_GT(rainY, 0);
  click("/Canvas/Menus/MainMenu/Store");
  seconds(0.6);
  click("/Canvas/Menus/Store/StorePanel/FreeCashTab");
  seconds(0.3);
  click("/Canvas/Menus/Store/StorePanel/FreeCash/CashVideo");
  ASSERT_TRUE(anyAdvertisement());
  tap(rainX, rainY);
  EXPECT_EQ(get("/Canvas/Weather/Rain.active"), false) << "the tap went through the video";
  ok({{"do", "until"}, {"store", "TotalCash"}, {"equals", 115}, {"timeout", 10}});
  frames(2);
  EXPECT_FALSE(anyAdvertisement());
  tap(rainX, rainY);
  EXPECT_EQ(get("/Canvas/Weather/Rain.active"), true);
}

}  // namespace
