/*
 * Checks that each static Monotization request becomes a message to the components of a named
 * scene object: AdsController for advertisements and rewards, BannerController for banners. Probe
 * components stand on those objects and write what they hear into one shared list, which the tests
 * compare with the expected order. The list outlives scenes, so it is cleared before each request
 * that is checked.
 */
#include "ads/monotization.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/kit_scene.h"

using kittest::Json;

// Outside the anonymous namespace, so that the probe's registration stays reachable to the leak
// checker.
namespace adstest {

// A function-local static, so that all probes share one list that exists from its first use.
std::vector<std::string>& received() {
  static std::vector<std::string> r;
  return r;
}

// Stands in for the advertising components: records every message it hears, with its object.
class AdsMessageProbe : public cd::Component {
 public:
  // Filled from the scene, to tell apart two probes on the same object.
  std::string label;
  void note(const char* what) { received().push_back(label + ":" + what); }
  void LoadAd() { note("LoadAd"); }
  void LoadAd_Rewards() { note("LoadAd_Rewards"); }
  void ShowAd() { note("ShowAd"); }
  void ShowAdNonFB() { note("ShowAdNonFB"); }
  void ShowAd_Reward() { note("ShowAd_Reward"); }
  void HandleShowResult() { note("HandleShowResult"); }
  void showBanner() { note("showBanner"); }
  void hideBanner() { note("hideBanner"); }
  // Messages and scene data go by these strings, so a new message needs its op line here as well
  // as its method.
  static void reflect(cd::TypeBuilder<AdsMessageProbe>& t) {
    t.field("label", &AdsMessageProbe::label)
        .op("LoadAd", &AdsMessageProbe::LoadAd)
        .op("LoadAd_Rewards", &AdsMessageProbe::LoadAd_Rewards)
        .op("ShowAd", &AdsMessageProbe::ShowAd)
        .op("ShowAdNonFB", &AdsMessageProbe::ShowAdNonFB)
        .op("ShowAd_Reward", &AdsMessageProbe::ShowAd_Reward)
        .op("HandleShowResult", &AdsMessageProbe::HandleShowResult)
        .op("showBanner", &AdsMessageProbe::showBanner)
        .op("hideBanner", &AdsMessageProbe::hideBanner);
  }
};

}  // namespace adstest

namespace {

using adstest::AdsMessageProbe;
using adstest::received;

struct MonotizationTest : kittest::KitScene {
  void SetUp() override {
    KitScene::SetUp();
    // The type must be known before a scene that names it is loaded.
    cd::registerComponent<AdsMessageProbe>("AdsMessageProbe");
    received().clear();
  }
  // The order of the two probes on AdsController matters: the expected lists have "queue" before
  // "rewards" for each message.
  void loadAdsScene() {
    load(Json{{"objects",
               {{{"name", "AdsController"},
                 {"components",
                  {{{"type", "AdsMessageProbe"}, {"label", "queue"}},
                   {{"type", "AdsMessageProbe"}, {"label", "rewards"}}}}},
                {{"name", "BannerController"}, {"components", {{{"type", "AdsMessageProbe"}, {"label", "banner"}}}}},
                {{"name", "Buttons"}, {"components", {{{"type", "AdsCalling"}}}}}}}});
    frame();
  }
};

using Messages = std::vector<std::string>;

TEST_F(MonotizationTest, EveryRequestIsAMessageToEveryComponentOfItsObject) {
  loadAdsScene();
  struct Row {
    void (*request)();
    Messages messages;
  };
  // LoadAds sends two messages, and the first reaches both components before the second goes out,
  // so the result is grouped by message and not by component.
  const Row rows[] = {
      {&Monotization::LoadAds,
       {"queue:LoadAd", "rewards:LoadAd", "queue:LoadAd_Rewards", "rewards:LoadAd_Rewards"}},
      {&Monotization::LoadRewardAds, {"queue:LoadAd_Rewards", "rewards:LoadAd_Rewards"}},
      {&Monotization::ShowAds, {"queue:ShowAd", "rewards:ShowAd"}},
      {&Monotization::ShowAdsNonFB, {"queue:ShowAdNonFB", "rewards:ShowAdNonFB"}},
      {&Monotization::ShowRewardAds, {"queue:ShowAd_Reward", "rewards:ShowAd_Reward"}},
      {&Monotization::BroadcastReward, {"queue:HandleShowResult", "rewards:HandleShowResult"}},
      {&Monotization::ShowBannerAd, {"banner:showBanner"}},
      {&Monotization::HideBannerAd, {"banner:hideBanner"}},
  };
  for (const Row& r : rows) {
    received().clear();
    r.request();
    EXPECT_EQ(received(), r.messages) << r.messages.front();
  }
}

TEST_F(MonotizationTest, ButtonsForwardToTheFacade) {
  loadAdsScene();
  auto& buttons = get<AdsCalling>("/Buttons");
  const std::pair<const char*, const char*> rows[] = {
      {"LoadAd", "queue:LoadAd"},           {"ShowAd", "queue:ShowAd"},
      {"LoadAdReward", "queue:LoadAd_Rewards"}, {"ShowReward", "queue:ShowAd_Reward"},
      {"ShowBanner", "banner:showBanner"},  {"HideBanner", "banner:hideBanner"},
  };
  for (const auto& [op, first] : rows) {
    received().clear();
    // Called by its registered name, the way scene data refers to it. Comparing the first message
    // is enough to tell which request was forwarded, as the full lists are checked above.
    buttons.type().op(op)->call0(buttons);
    ASSERT_FALSE(received().empty()) << op;
    EXPECT_EQ(received().front(), first) << op;
  }
}

TEST_F(MonotizationTest, WithoutAdvertisingObjectsRequestsAreQuietlyDropped) {
  load(Json{{"objects", {{{"name", "Menu"}}}}});
  frame();
  // Capture starts after the load and the first frame, so that only lines written by the requests
  // are counted.
  kittest::LogCapture log;
  for (auto request : {&Monotization::LoadAds, &Monotization::LoadRewardAds, &Monotization::ShowAds,
                       &Monotization::ShowAdsNonFB, &Monotization::ShowRewardAds, &Monotization::ShowBannerAd,
                       &Monotization::HideBannerAd, &Monotization::BroadcastReward})
    request();
  EXPECT_EQ(log.count(cd::LogLevel::Error), 0);
  EXPECT_EQ(log.count(cd::LogLevel::Warning), 0);
  EXPECT_TRUE(log.has("ShowRewardAds"));  // the request is still written down
  EXPECT_TRUE(log.has("Banner - Show"));
  EXPECT_TRUE(log.has("Banner - Hide"));

  // An object of that name that cannot take the message is a scene mistake worth a line.
  load(Json{{"objects", {{{"name", "AdsController"}}}}});
  Monotization::ShowAds();
  // The capture still runs from above, where it held no errors, so this one comes from the object
  // that has no component to take the message. A missing object, by contrast, logs no error.
  EXPECT_EQ(log.count(cd::LogLevel::Error), 1);
}

}  // namespace
