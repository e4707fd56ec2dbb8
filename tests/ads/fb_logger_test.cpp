/*
 * Checks that what the logger sends out (analytics events, store and privacy pages, shared text)
 * reaches the engine's service recorder. The fixture installs the recorder before it loads a scene
 * without a logger, so Instance() has to supply one. That single logger is then used across scene
 * loads.
 */
#include "ads/fb_logger.h"

#include <nlohmann/json.hpp>
#include "platform/fps/kit_scene.h"

using kittest::Json;

namespace {

struct ServiceLog : cd::ServiceRecorder {
  std::vector<std::string> events, urls, texts;
  void analyticsEvent(const std::string& name) override { events.push_back(name); }
  void urlOpened(const std::string& url) override { urls.push_back(url); }
  void shared(const std::string& text) override { texts.push_back(text); }
};

struct FbLoggerTest : kittest::KitScene {
  ServiceLog services;
  void SetUp() override {
    KitScene::SetUp();
    engine->services().setRecorder(&services);
    load(Json{{"objects", {{{"name", "Menu"}}}}});
  }
  // Taken off first, so that teardown reports nothing more to this log and the engine keeps no
  // pointer to a member about to go.
  void TearDown() override {
    engine->services().setRecorder(nullptr);
    KitScene::TearDown();
  }
};

const char* kStorePage = "https://play.google.com/store/apps/details?id=io.commandodrop.game";

TEST_F(FbLoggerTest, EventsReachTheAnalyticsSinkFromOneLoggerThatOutlivesScenes) {
  FbLogger& logger = FbLogger::Instance();
  logger.logEvent("loadAd");
  load(Json{{"objects", {{{"name", "Gameplay"}}}}});
  // The same object must survive the load; the count at the end shows that no second one was made
  // beside it.
  EXPECT_EQ(&FbLogger::Instance(), &logger);
  FbLogger::Instance().logEvent("displayad");
  FbLogger::Instance().logEvent("");
  EXPECT_EQ(services.events, (std::vector<std::string>{"loadAd", "displayad", ""}));
  EXPECT_EQ(engine->findObjectsOfType<FbLogger>().size(), 1u);
}

TEST_F(FbLoggerTest, RatingAndMoreGamesOpenTheGamesStorePage) {
  FbLogger& logger = FbLogger::Instance();
  logger.RateUS();
  logger.MoreApps();
  EXPECT_EQ(services.urls, (std::vector<std::string>{kStorePage, kStorePage}));

  services.urls.clear();
  logger.PrivacyPolicy();  // no privacy page configured: nothing opens
  EXPECT_TRUE(services.urls.empty());
  logger.privacyLink = "https://commandodrop.io/privacy";
  logger.PrivacyPolicy();
  logger.privacyLink = "file:///etc/passwd";
  logger.PrivacyPolicy();
  // The prefix is read at each call, and the game's identifier is appended to it. The file link
  // just before must add nothing to the list.
  logger.storeListingPrefix = "https://store.example/app/";
  logger.RateUS();
  EXPECT_EQ(services.urls,
            (std::vector<std::string>{"https://commandodrop.io/privacy", "https://store.example/app/io.commandodrop.game"}));
}

TEST_F(FbLoggerTest, SharingSendsTheRecommendationThroughTheShareSheet) {
  FbLogger& logger = FbLogger::Instance();
  ShareChooser chooser = logger.shareChooser();
  EXPECT_EQ(chooser.title, "Share");
  EXPECT_EQ(chooser.target.action, ShareIntent::ACTION_SEND);
  EXPECT_EQ(chooser.target.type, "text/plain");
  logger.ShareAapp();
  EXPECT_EQ(services.texts, (std::vector<std::string>{std::string("Check out Commando Drop? \n") + kStorePage}));

  // Only a send action goes to the share sheet: a view intent returns false, and the count stays
  // at the one text shared above.
  ShareIntent other;
  other.setAction("android.intent.action.VIEW");
  other.putExtra(ShareIntent::EXTRA_TEXT, "x");
  other.setType("text/plain");
  EXPECT_FALSE(ShareIntent::createChooser(other, "Share").startActivity(engine->services()));
  EXPECT_EQ(services.texts.size(), 1u);
}

}  // namespace
