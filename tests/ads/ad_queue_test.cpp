// The network queue, the adapters, the banner and the simulated networks behind them, on a
// small scene: a queue with its diagnostic label and two reward listeners on "AdsController".
#include "ads/ads_controller.h"
#include "ads/banner_controller.h"
#include "ads/monotization.h"
#include "ads/network_adapters.h"
#include "driver/ads_command.h"
#include "platform/adsdk/ad_sdk.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/kit_scene.h"

using cd::adsdk::AdKind;
using cd::adsdk::AdNetwork;
using cd::adsdk::ShowResult;
using kittest::Json;

namespace {

// Hears the reward message, as the video rewards do.
class RewardListener : public cd::Component {
 public:
  // Counts messages rather than noting that one came, because some networks are expected to send
  // the reward twice.
  int heard = 0;
  void HandleShowResult() { ++heard; }
  // The reward message finds the method through this op name, so the text has to match the one
  // being sent.
  static void reflect(cd::TypeBuilder<RewardListener>& t) { t.op("HandleShowResult", &RewardListener::HandleShowResult); }
};

// The networks that can hold a real ad. The placeholder CustomeAds is not among them, so making
// all five unready leaves only the placeholder to answer.
const AdNetwork kAll[] = {AdNetwork::ChartBoost, AdNetwork::VendoAd, AdNetwork::Facebook, AdNetwork::AppLovin,
                          AdNetwork::Ironsorce};

// Gives each test an engine with the simulated ad networks and a record of every show they report.
// Tests set readiness first, then load the scene, then ask for ads.
struct AdQueueTest : kittest::KitScene {
  cd::adsdk::AdSdkSystem* sdk = nullptr;
  std::vector<cd::adsdk::ShowRecord> shows;

  // Tests with a table of cases also call this by hand, so it has to reset everything a former
  // case could leave: the show records and the pointer to the ad system.
  void SetUp() override {
    KitScene::SetUp();
    cd::registerComponent<RewardListener>("RewardListener");
    cd::Log::setEcho(false);
    shows.clear();
    sdk = engine->system<cd::adsdk::AdSdkSystem>();
    ASSERT_TRUE(sdk);
    // The observer writes into this fixture, so a show is recorded whichever adapter caused it.
    sdk->addShowObserver([this](const cd::adsdk::ShowRecord& r) { shows.push_back(r); });
  }
  void TearDown() override {
    KitScene::TearDown();
    cd::Log::setEcho(true);
  }
  // Networks not listed as unready fill at once.
  void setReadiness(AdKind kind, const std::vector<AdNetwork>& unready) {
    // Reaching the end of the list means the network was not named there, hence ready. With only
    // Facebook listed, Facebook is set to false and the other four to true.
    for (AdNetwork n : kAll) sdk->setReady(n, kind, std::find(unready.begin(), unready.end(), n) == unready.end());
  }
  // Two listeners sit on the same object, so a message that stopped at the first one would be
  // noticed. The frame after loading lets the components start before a test uses them.
  void loadQueue(bool withBanner = false) {
    Json objects = {
        {{"name", "Label"}, {"components", {{{"type", "Text"}}}}},
        {{"name", "AdsController"},
         {"components", {{{"type", "AdsController"}, {"text", "/Label:Text"}}, {{"type", "RewardListener"}}, {{"type", "RewardListener"}}}}}};
    if (withBanner)
      objects.push_back({{"name", "BannerController"},
                         {"components", {{{"type", "BannerController"}, {"Banner", "/BannerController/Template"}}}},
                         {"children", {{{"name", "Template"}, {"active", false}, {"components", {{{"type", "FB_Banner"}}}}}}}});
    load(Json{{"objects", objects}});
    frame();
  }
  AdsController& queue() { return get<AdsController>("/AdsController"); }
  std::string label() { return get<cd::Text>("/Label").text; }
  // One count per listener in component order: {0, 0} means that nobody was rewarded, {2, 2} that
  // both heard two messages.
  std::vector<int> heard() {
    std::vector<int> out;
    for (auto* l : at("/AdsController").getComponents<RewardListener>()) out.push_back(l->heard);
    return out;
  }
  // A load does not answer within the call; the two frames give networks that fill at once time to
  // report.
  void loadAll() {
    Monotization::LoadAds();
    frame();
    frame();
  }
};

TEST_F(AdQueueTest, InterstitialsComeFromTheFirstReadyNetworkInTheCompiledOrder) {
  struct Case {
    std::vector<AdNetwork> unready;
    const char* showAd;     // network shown, or the placeholder's name when none is
    const char* nonFacebook;
  };
  // Each row takes away one more network, so the rows together spell out the order Facebook,
  // VendoAd, Ironsorce, AppLovin, ChartBoost, placeholder. The two columns differ only in the
  // first row, since Facebook is already out in the others.
  const Case cases[] = {
      {{}, "Facebook", "VendoAd"},
      {{AdNetwork::Facebook}, "VendoAd", "VendoAd"},
      {{AdNetwork::Facebook, AdNetwork::VendoAd}, "Ironsorce", "Ironsorce"},
      {{AdNetwork::Facebook, AdNetwork::VendoAd, AdNetwork::Ironsorce}, "AppLovin", "AppLovin"},
      {{AdNetwork::Facebook, AdNetwork::VendoAd, AdNetwork::Ironsorce, AdNetwork::AppLovin}, "ChartBoost", "ChartBoost"},
      {{AdNetwork::Facebook, AdNetwork::VendoAd, AdNetwork::Ironsorce, AdNetwork::AppLovin, AdNetwork::ChartBoost},
       "CustomeAds", "CustomeAds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.showAd);
    // Starts every case on a fresh engine. The pair is called in this order because the framework
    // has already run SetUp once and will run TearDown once more after the last case.
    TearDown();
    SetUp();
    setReadiness(AdKind::Interstitial, c.unready);
    loadQueue();
    loadAll();
    for (bool nonFb : {false, true}) {
      shows.clear();
      if (nonFb) {
        // The first pass has used up an ad, so the second needs a new load before it can show from
        // the same network.
        loadAll();
        queue().ShowAdNonFB();
      } else {
        queue().ShowAd();
      }
      std::string expected = nonFb ? c.nonFacebook : c.showAd;
      // Compares only the end of the label, so text left by an earlier show does not matter.
      EXPECT_TRUE(label().ends_with("\nsimple" + expected + "\n##################")) << label();
      if (expected == "CustomeAds") {
        // The placeholder writes its name to the label but involves no network, so no show is
        // recorded.
        EXPECT_TRUE(shows.empty());
      } else {
        ASSERT_EQ(shows.size(), 1u);
        EXPECT_EQ(cd::adsdk::networkName(shows[0].network), expected);
        EXPECT_EQ(shows[0].kind, AdKind::Interstitial);
      }
    }
  }
}

TEST_F(AdQueueTest, ThePlaceholderIsTheLastResortOncePerLoad) {
  // Lists all five by position, which leaves the placeholder as the only entry able to answer.
  setReadiness(AdKind::Interstitial, {kAll[0], kAll[1], kAll[2], kAll[3], kAll[4]});
  loadQueue();
  queue().ShowAd();  // before any load nothing answers
  EXPECT_EQ(label(), "");
  loadAll();
  queue().ShowAd();
  EXPECT_EQ(label(), "\nsimpleCustomeAds\n##################");
  // There was no load in between, so the placeholder is used up and the label must not gain a
  // second entry.
  queue().ShowAd();
  EXPECT_EQ(label(), "\nsimpleCustomeAds\n##################");
  EXPECT_TRUE(shows.empty());
  // A later queue, in the next scene, reuses the lists as they are.
  loadQueue();
  std::vector<NetworkType> order = {NetworkType::Facebook, NetworkType::VendoAd, NetworkType::Ironsorce,
                                    NetworkType::AppLovin, NetworkType::ChartBoost, NetworkType::CustomeAds};
  // The list is static and outlives the scene. A second queue that added its networks again would
  // leave twelve entries instead of six.
  EXPECT_EQ(AdsController::_NetWorks, order);
  kittest::LogCapture log;
  queue().printQueuePeek();
  // One line for each entry, in queue order. The last one is the placeholder, reported without an
  // ad because it was used above.
  ASSERT_EQ(log.lines.size(), 6u);
  EXPECT_EQ(log.lines[0].text, "Facebook has ad =False");
  EXPECT_EQ(log.lines[5].text, "CustomeAds has ad =False");
}

TEST_F(AdQueueTest, RewardedVideosComeFromTheFirstReadyRewardedNetwork) {
  struct Case {
    std::vector<AdNetwork> unready;
    const char* shown;  // empty: nothing
  };
  // Rewarded videos have their own order: VendoAd, Facebook, ChartBoost. In the last row AppLovin
  // and Ironsorce are still ready and yet nothing may be shown, so neither they nor the
  // placeholder stand in for a rewarded video.
  const Case cases[] = {
      {{}, "VendoAd"},
      {{AdNetwork::VendoAd}, "Facebook"},
      {{AdNetwork::VendoAd, AdNetwork::Facebook}, "ChartBoost"},
      {{AdNetwork::VendoAd, AdNetwork::Facebook, AdNetwork::ChartBoost}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    TearDown();
    SetUp();
    setReadiness(AdKind::Rewarded, c.unready);
    loadQueue();
    loadAll();
    Monotization::ShowRewardAds();
    // The reward message comes some frames after the show, so the listeners are read only after
    // these three.
    for (int i = 0; i < 3; ++i) frame();
    if (std::string(c.shown).empty()) {
      EXPECT_TRUE(shows.empty());
      EXPECT_EQ(label(), "");
      // No video means no reward: without this check a message sent for an empty queue would go
      // unnoticed.
      EXPECT_EQ(heard(), (std::vector<int>{0, 0}));
    } else {
      ASSERT_EQ(shows.size(), 1u);
      EXPECT_EQ(cd::adsdk::networkName(shows[0].network), c.shown);
      EXPECT_EQ(shows[0].kind, AdKind::Rewarded);
      EXPECT_TRUE(label().ends_with("simple" + std::string(c.shown) + "\n##################"));
    }
  }
}

// Takes every adapter through the same steps: not ready after its set-up, ready after a load, not
// ready again after the show. An adapter that stayed ready would let the queue show an ad it no
// longer has.
TEST_F(AdQueueTest, EveryAdapterIsReadyAfterItsLoadAndNotAfterItsShow) {
  struct Case {
    const char* name;
    // A function rather than a ready pointer, because the adapter is to be fetched only after its
    // case has loaded a scene, and the Facebook ones need an object from that scene.
    IAds* (*adapter)(cd::Object*);
    std::optional<AdNetwork> network;  // none: the placeholder shows nothing
    AdKind kind;
  };
  const Case cases[] = {
      {"N_CustomAds", [](cd::Object*) -> IAds* { return N_CustomAds::Instance(); }, std::nullopt, AdKind::Interstitial},
      {"N_ChartBoost", [](cd::Object*) -> IAds* { return N_ChartBoost::Instance(); }, AdNetwork::ChartBoost, AdKind::Interstitial},
      {"N_VendoAds", [](cd::Object*) -> IAds* { return N_VendoAds::Instance(); }, AdNetwork::VendoAd, AdKind::Interstitial},
      {"N_FacebookAds", [](cd::Object* o) -> IAds* { return N_FacebookAds::Instance(o); }, AdNetwork::Facebook, AdKind::Interstitial},
      {"N_AppLovin", [](cd::Object*) -> IAds* { return N_AppLovin::Instance(); }, AdNetwork::AppLovin, AdKind::Interstitial},
      {"N_IronSorce", [](cd::Object*) -> IAds* { return N_IronSorce::Instance(); }, AdNetwork::Ironsorce, AdKind::Interstitial},
      {"R_ChartBoost", [](cd::Object*) -> IAds* { return R_ChartBoost::Instance(); }, AdNetwork::ChartBoost, AdKind::Rewarded},
      {"R_VendoAds", [](cd::Object*) -> IAds* { return R_VendoAds::Instance(); }, AdNetwork::VendoAd, AdKind::Rewarded},
      {"R_FacebookAds", [](cd::Object* o) -> IAds* { return R_FacebookAds::Instance(o); }, AdNetwork::Facebook, AdKind::Rewarded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    loadQueue();
    IAds* ads = c.adapter(&at("/AdsController"));
    ads->ini();
    // Rewarded adapters answer the same question despite the method's name; it is the common
    // readiness check of IAds.
    EXPECT_FALSE(ads->IsAviableIntersitial());
    ads->LoadAds();
    run(1.0);  // the shipped profile fills every network within a second
    EXPECT_TRUE(ads->IsAviableIntersitial());
    // The network is checked as well as the readiness, so an adapter wired to a neighbour's
    // network or to the wrong kind of ad fails here.
    ads->ShowAds();
    EXPECT_FALSE(ads->IsAviableIntersitial());
    if (c.network) {
      ASSERT_EQ(shows.size(), 1u);
      EXPECT_EQ(shows[0].network, *c.network);
      EXPECT_EQ(shows[0].kind, c.kind);
      EXPECT_EQ(shows[0].result, ShowResult::Finished);
    } else {
      EXPECT_TRUE(shows.empty());
    }
  }
}

TEST_F(AdQueueTest, FlagAdaptersSkipTheNetworkWhileTheyHoldAnAd) {
  loadQueue();
  // Set by hand to stand for an ad already held, without a load having taken place.
  N_ChartBoost::Instance()->hasAd = true;
  N_ChartBoost::Instance()->LoadAds();
  // Zero pending loads shows that the adapter returned before it reached the network.
  EXPECT_EQ(sdk->pendingLoads(AdNetwork::ChartBoost, AdKind::Interstitial), 0);
  N_ChartBoost::Instance()->hasAd = false;
  N_ChartBoost::Instance()->LoadAds();
  // Counted before any frame has run, so the request is still waiting and can be seen.
  EXPECT_EQ(sdk->pendingLoads(AdNetwork::ChartBoost, AdKind::Interstitial), 1);
  // A Facebook load that fails leaves the adapter unready; the next load makes a new ad object.
  sdk->setReady(AdNetwork::Facebook, AdKind::Interstitial, false);
  N_FacebookAds* fb = N_FacebookAds::Instance(&at("/AdsController"));
  fb->LoadAds();
  // Kept to compare with the object made by the next load; reusing the failed one would make the
  // two equal.
  auto first = fb->_facebookAd;
  run(0.1);
  EXPECT_FALSE(fb->IsAviableIntersitial());
  sdk->setReady(AdNetwork::Facebook, AdKind::Interstitial, true);
  fb->LoadAds();
  EXPECT_NE(fb->_facebookAd, first);
  run(0.1);
  EXPECT_TRUE(fb->IsAviableIntersitial());
}

TEST_F(AdQueueTest, FactoryMapsEveryNetworkToItsAdapter) {
  loadQueue();
  cd::Object* o = &at("/AdsController");
  // Orgy has no adapter of its own and gets the placeholder, as does a number outside the named
  // values on the next line, so the factory's answer is usable for both.
  EXPECT_EQ(NetworkFactory::Network(NetworkType::Orgy, o), N_CustomAds::Instance());
  EXPECT_EQ(NetworkFactory::Network(static_cast<NetworkType>(42), o), N_CustomAds::Instance());
  EXPECT_EQ(NetworkFactory::Network(NetworkType::Ironsorce, o), N_IronSorce::Instance());
  // Types without a rewarded adapter of their own, such as AppLovin and CustomeAds, get the one of
  // VendoAd.
  for (NetworkType t : {NetworkType::VendoAd, NetworkType::AppLovin, NetworkType::CustomeAds})
    EXPECT_EQ(NetworkFactory::Network_Rewards(t, o), R_VendoAds::Instance());
  EXPECT_EQ(NetworkFactory::Network_Rewards(NetworkType::Facebook, o), R_FacebookAds::Instance(o));
}

TEST_F(AdQueueTest, RewardsReachEveryListenerOnceOrTwiceByNetworkAndResult) {
  struct Case {
    AdNetwork network;
    ShowResult result;
    int broadcasts;
  };
  // Only a finished video pays. A finished Facebook video sends the message twice, so whoever
  // hears it must cope with a repeat, as the video component does by clearing its flags on the
  // first.
  const Case cases[] = {
      {AdNetwork::VendoAd, ShowResult::Finished, 1}, {AdNetwork::VendoAd, ShowResult::Skipped, 0},
      {AdNetwork::VendoAd, ShowResult::Failed, 0},   {AdNetwork::Facebook, ShowResult::Finished, 2},
      {AdNetwork::Facebook, ShowResult::Failed, 0},  {AdNetwork::ChartBoost, ShowResult::Finished, 1},
      {AdNetwork::ChartBoost, ShowResult::Skipped, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(cd::adsdk::networkName(c.network)) + " " + std::string(cd::adsdk::resultName(c.result)));
    TearDown();
    SetUp();
    // Makes the case's network the only ready one among the three with rewarded videos, so the
    // queue order cannot pick another.
    for (AdNetwork n : {AdNetwork::VendoAd, AdNetwork::Facebook, AdNetwork::ChartBoost})
      sdk->setReady(n, AdKind::Rewarded, n == c.network);
    sdk->setResult(c.network, AdKind::Rewarded, c.result);
    loadQueue();
    loadAll();
    // Begins after the loads, so the lines checked below come from the show.
    kittest::LogCapture log;
    Monotization::ShowRewardAds();
    for (int i = 0; i < 3; ++i) frame();
    // Both listeners must agree; a difference would mean that the message reached just one of the
    // two components.
    EXPECT_EQ(heard(), (std::vector<int>{c.broadcasts, c.broadcasts}));
    if (c.network == AdNetwork::VendoAd && c.result == ShowResult::Failed) {
      EXPECT_TRUE(log.has("The ad failed to be shown."));
    }
    if (c.network == AdNetwork::Facebook && c.result == ShowResult::Failed) {
      EXPECT_TRUE(log.has("Game should resume. User should not get a reward."));
    }
  }
}

TEST_F(AdQueueTest, AVideoLoadedInOneSceneStillRewardsInTheNext) {
  // With VendoAd out of the way the video comes from Facebook, the next in the rewarded order.
  sdk->setReady(AdNetwork::VendoAd, AdKind::Rewarded, false);
  loadQueue();
  loadAll();
  run(1.0);
  // The rest of the test depends on a video being held before the scene changes, so it stops here
  // when there is none.
  ASSERT_TRUE(R_FacebookAds::Instance(&at("/AdsController"))->IsAviableIntersitial());
  loadQueue();  // the scene that registered the video is gone
  Monotization::ShowRewardAds();
  for (int i = 0; i < 3; ++i) frame();
  // The listeners belong to the new scene and started at 0. Each hears two messages, as for any
  // finished Facebook video, so the reward went to the present scene and not to the one that
  // loaded it.
  EXPECT_EQ(heard(), (std::vector<int>{2, 2}));
}

TEST_F(AdQueueTest, ChartBoostHandlersLeaveWithTheirQueue) {
  loadQueue();
  auto& cb = sdk->chartBoost();
  EXPECT_EQ(cb.didCacheInterstitial.size(), 1u);
  at("/AdsController").setActive(false);
  // Switching the object off must take its handlers out; left in, they would be called for a queue
  // that is no longer active.
  EXPECT_EQ(cb.didCacheInterstitial.size(), 0u);
  EXPECT_EQ(cb.didCompleteRewardedVideo.size(), 0u);
  at("/AdsController").setActive(true);
  // One again, not two: each switching on adds exactly what the switching off removed.
  EXPECT_EQ(cb.didCacheInterstitial.size(), 1u);
  // A cache that ends after its queue is gone reaches nobody.
  N_ChartBoost::Instance()->LoadAds();
  engine->destroy(at("/AdsController"));
  frame();
  EXPECT_EQ(cb.didCacheInterstitial.size(), 0u);
  // Gives the load started before the destruction time to finish. A flag turned true afterwards
  // would mean that a handler had been left behind.
  run(1.0);
  EXPECT_FALSE(N_ChartBoost::Instance()->hasAd);
}

// No scene is loaded here, so each request finds neither queue nor banner controller. They may be
// made from any scene, hence no error may be logged either.
TEST_F(AdQueueTest, RequestsWithoutAQueueDoNothing) {
  kittest::LogCapture log;
  Monotization::LoadAds();
  Monotization::ShowAds();
  Monotization::ShowRewardAds();
  Monotization::BroadcastReward();
  Monotization::ShowBannerAd();
  frame();
  EXPECT_TRUE(shows.empty());
  EXPECT_EQ(log.count(cd::LogLevel::Error), 0);
}

TEST_F(AdQueueTest, BannerAppearsOnceAndHidesOnlyOnceShown) {
  loadQueue(true);
  Monotization::HideBannerAd();  // before any banner: nothing
  Monotization::ShowBannerAd();
  // The second request comes while the first banner is still loading and must not make another;
  // the single banner view and single show record below confirm it.
  Monotization::ShowBannerAd();
  auto& banner = get<BannerController>("/BannerController");
  cd::Object* first = banner.newBanner.get();
  ASSERT_TRUE(first);
  frame();
  // Still the object from the first request, which has not finished loading after one frame.
  EXPECT_EQ(banner.newBanner.get(), first);
  EXPECT_FALSE(BannerController::showingbanner);
  // Hiding takes effect only for a banner on screen, so this request is dropped and not remembered
  // for later.
  Monotization::HideBannerAd();  // still loading: left to appear
  run(1.0);
  ASSERT_TRUE(banner.newBanner.get());
  EXPECT_TRUE(BannerController::showingbanner);
  auto views = sdk->facebook().banners();
  ASSERT_EQ(views.size(), 1u);
  EXPECT_TRUE(views[0]->shown());
  EXPECT_EQ(views[0]->height(), 50);
  EXPECT_EQ(views[0]->position(), cd::adsdk::BannerPosition::Top);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].kind, AdKind::Banner);
  Monotization::HideBannerAd();
  // The banner's removal is complete only after a frame, so the checks come after it.
  frame();
  EXPECT_FALSE(BannerController::showingbanner);
  EXPECT_FALSE(banner.newBanner.get());
  EXPECT_TRUE(sdk->facebook().banners().empty());  // disposed with its banner
}

TEST_F(AdQueueTest, ProfilesDecideFillAndResultAndNameTheirErrors) {
  std::vector<std::string> errors;
  // Everything is set never to fill except the rewarded videos of VendoAd. The text also holds two
  // mistakes, an unknown network and a negative time, which are to be reported by path while the
  // remaining settings still apply.
  auto p = cd::adsdk::AdProfiles::parse(
      Json::parse(R"({"seed": 9, "default": {"fillRate": 0},
                      "networks": {"VendoAd": {"rewarded": {"fillRate": 1, "showResult": "skipped"}},
                                   "Nope": {}, "AppLovin": {"loadSeconds": -1}}})"),
      errors);
  EXPECT_EQ(errors, (std::vector<std::string>{"networks.Nope: unknown network",
                                              "networks.AppLovin.loadSeconds: expected a number from 0.000000 to 3600.000000"}));
  sdk->setProfiles(p);
  loadQueue();
  loadAll();
  run(1.0);
  EXPECT_FALSE(N_VendoAds::Instance()->IsAviableIntersitial());
  // Together with the line above, this shows that a setting for one kind of ad leaves the
  // network's other kinds at the default.
  ASSERT_TRUE(R_VendoAds::Instance()->IsAviableIntersitial());
  Monotization::ShowRewardAds();
  ASSERT_EQ(shows.size(), 1u);
  // A skipped video still counts as a show and is recorded with its result; only the reward
  // depends on finishing.
  EXPECT_EQ(shows[0].result, ShowResult::Skipped);
}

TEST_F(AdQueueTest, DriverCommandSetsANetworkAtOnceAndChecksItsWords) {
  loadQueue();
  auto reply = cd::runAdsCommand(*engine, Json{{"do", "ads"}, {"network", "AppLovin"}, {"kind", "interstitial"}, {"ready", true}});
  ASSERT_TRUE(reply);
  EXPECT_EQ((*reply)["value"]["ready"], true);
  // Ready without any call to LoadAds: the command changes the network's state directly, which
  // lets a driver script skip the loading time.
  EXPECT_TRUE(N_AppLovin::Instance()->IsAviableIntersitial());
  // A command of another kind gives an empty answer instead of a failed one, so a caller can tell
  // "not mine" from "mine but wrong".
  EXPECT_FALSE(cd::runAdsCommand(*engine, Json{{"do", "get"}}));
  // Each command has one wrong word: a network, a kind, a result, and a readiness given as text
  // instead of true or false. Orgy is a name the game's factory accepts but this command does not.
  for (const Json& bad : {Json{{"do", "ads"}, {"network", "Orgy"}, {"kind", "banner"}},
                          Json{{"do", "ads"}, {"network", "Facebook"}, {"kind", "popup"}},
                          Json{{"do", "ads"}, {"network", "Facebook"}, {"kind", "banner"}, {"result", "won"}},
                          Json{{"do", "ads"}, {"network", "Facebook"}, {"kind", "banner"}, {"ready", "yes"}}})
    EXPECT_EQ((*cd::runAdsCommand(*engine, bad))["ok"], false) << bad.dump();
}

}  // namespace
