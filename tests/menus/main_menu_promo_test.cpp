// The main menu pointed at a promotion server: the icon and the panel appear with the promoted
// games, and a click on the icon opens the promoted game's store page.
#include <chrono>
#include <thread>

#include "ads/crosspromo/crosspromo_helper.h"
#include "platform/net/net_fixture.h"
#include "support/game_session.h"

using cd::Json;

namespace {

struct MainMenuPromo : cdtest::GameSession {
  cd::testing::LocalHttpServer server;
  void SetUp() override {
    cdtest::GameSession::SetUp();
    Json list = Json::array();
    for (int k = 1; k <= 3; ++k) {
      server.set("/icon" + std::to_string(k) + ".png", cd::testing::pngReply(64, 64));
      server.set("/header" + std::to_string(k) + ".png", cd::testing::pngReply(200, 100));
      list.push_back({{"Package", "com.maker.game" + std::to_string(k)},
                      {"HeaderImage", server.base() + "/header" + std::to_string(k) + ".png"},
                      {"icon", server.base() + "/icon" + std::to_string(k) + ".png"}});
    }
    server.set("/inapp/io.commandodrop.game", {200, list.dump()});
    server.set("/scrapee/io.commandodrop.game", {200, list[0].dump()});
  }
  // The replies are real: frames run until the condition holds, bounded in real time.
  bool until(const std::string& path) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (get(path) != true) {
      if (std::chrono::steady_clock::now() > limit) return false;
      frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

TEST_F(MainMenuPromo, PromotedGamesShowAndOpenTheirStorePage) {
  setPromoApi(server.base() + "/");
  load(1);
  ASSERT_TRUE(until("/Canvas/CrossPromo/PromoIcon/Button.active"));
  ASSERT_TRUE(until("/Canvas/CrossPromo/PromoPanel/Button.active"));
  // The featured game's splash comes up over the menu; the player closes it first.
  ASSERT_TRUE(until("/Canvas/CrossPromo/PromoSplash/Header.active"));
  click("/Canvas/CrossPromo/PromoSplash/Close");
  EXPECT_EQ(ok({{"do", "find"}, {"name", "PromoSplash"}}), Json::array());  // closed for good
  seconds(0.6);
  trace();
  click("/Canvas/CrossPromo/PromoIcon/Button");
  Json urls = trace()["urls"];
  ASSERT_EQ(urls.size(), 1u);
  EXPECT_EQ(urls[0].get<std::string>().rfind("https://play.google.com/store/apps/details?id=com.maker.game", 0), 0u);
}

TEST_F(MainMenuPromo, WithNoServerNothingShowsAndNothingIsAsked) {
  load(1);
  seconds(2);
  EXPECT_EQ(get("/Canvas/CrossPromo/PromoIcon/Button.active"), false);
  EXPECT_EQ(get("/Canvas/CrossPromo/PromoSplash/Header.active"), false);
  EXPECT_EQ(server.hits("/inapp/io.commandodrop.game"), 0);
}

}  // namespace
