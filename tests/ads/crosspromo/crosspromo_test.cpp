/*
 * Drives the promotion icon, panel and splash in small JSON scenes against canned replies from a
 * test server, and checks what they show, when they ask and which store pages a click opens. A
 * list reply goes into the statics of crosspromoHelper, from there into a component's model and
 * then its picture, and a click ends in UrlRecorder. Those statics (list, counter, address)
 * outlive a scene, so tests that need a clean start call resetSharedState before they set an
 * address or load. Replies take frames to arrive, so the tests pump until a condition holds. Tests
 * without the fixture check configuration, rotation, parsing and type names directly.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ads/crosspromo/cross_promo_rotating.h"
#include "ads/crosspromo/cross_promo_splash.h"
#include "ads/crosspromo/crosspromo_helper.h"
#include "ads/crosspromo/crosspromo_native.h"
#include "ads/crosspromo/promo_feed.h"
#include "ads/fb_logger.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/type_builder.h"
#include "platform/net/net_fixture.h"
#include "platform/net/web_request.h"
#include "platform/ui/sprite.h"

using namespace cd;
using namespace cd::testing;

namespace {

const std::string kStore = "https://play.google.com/store/apps/details?id=";

// Keeps the opened addresses in order, so a test can check both where a click led and that a
// refused click left nothing behind.
struct UrlRecorder : ServiceRecorder {
  std::vector<std::string> urls;
  void urlOpened(const std::string& url) override { urls.push_back(url); }
};

// The icon and the panel, each with a button child; the panel starts inactive so that a test can
// bring it on later. The splash has its header button, icon and name.
Json promoScene() {
  // The button reference is built from the object's own name ("Icon" gives "/Icon/Button:Button"),
  // so it resolves only while the object sits at the scene root and its child is called Button.
  auto withButton = [](const char* name, const char* type, bool active) {
    return Json{{"name", name},
                {"active", active},
                {"components", Json::array({Json{{"type", type}, {"button", std::string("/") + name + "/Button:Button"}}})},
                {"children", Json::array({Json{{"name", "Button"},
                                               {"components", Json::array({Json{{"type", "Image"}}, Json{{"type", "Button"}}})}}})}};
  };
  return Json{{"objects", Json::array({withButton("Icon", "crossPromo_IconAd", true),
                                        withButton("Panel", "crossPromo_pannel", false)})}};
}

// The component finds its button, image and text by path and type, so renaming a child here means
// changing the matching reference too.
Json splashScene() {
  return Json::parse(R"({"objects":[{"name":"Splash","components":[{"type":"crossPromo_splashAd",
      "button":"/Splash/Header:Button","Game_Icon":"/Splash/Icon:Image","Game_Name":"/Splash/Name:Text"}],
    "children":[{"name":"Header","components":[{"type":"Image"},{"type":"Button"}]},
                {"name":"Icon","components":[{"type":"Image"}]},
                {"name":"Name","components":[{"type":"Text"}]}]}]})");
}

struct CrossPromoTest : NetFixture {
  UrlRecorder recorder;
  std::string listPath = "/inapp/io.commandodrop.game";
  std::string featuredPath = "/scrapee/io.commandodrop.game";

  void SetUp() override {
    NetFixture::SetUp();
    // The address ends in a slash and the paths below begin with one, so requests reach listPath
    // only because the slash at the end is dropped.
    setPromoApi(server.base() + "/");
    engine->services().setRecorder(&recorder);
    // Game k has a (10 + k)-pixel square icon and a (100 + k) x 50 header, so that a sprite on
    // screen says which game it shows.
    for (int k = 1; k <= 3; ++k) {
      server.set("/icon" + std::to_string(k) + ".png", pngReply(10 + k, 10 + k));
      server.set("/header" + std::to_string(k) + ".png", pngReply(100 + k, 50));
    }
    server.set(listPath, {200, threeGames()});
  }

  // The number in the picture names is the entry's place in the list, counted from 1: "two" is
  // added when the list holds one entry, so it gets icon2.png, 12 pixels wide.
  std::string threeGames() const {
    Json list = Json::array();
    for (const char* n : {"one", "two", "three"}) {
      int k = int(list.size()) + 1;
      list.push_back({{"Package", std::string("com.maker.") + n},
                      {"HeaderImage", server.base() + "/header" + std::to_string(k) + ".png"},
                      {"icon", server.base() + "/icon" + std::to_string(k) + ".png"}});
    }
    return list.dump();
  }

  // Builds the scene in full before it replaces the active one. An ASSERT that fails here leaves
  // only this function, not the calling test. Component pointers from the earlier scene must be
  // fetched again afterwards.
  void load(const Json& scene) {
    SceneBuilder b(engine->assets(), "promo.json", scene, "Promo", -1);
    b.finish();
    ASSERT_TRUE(b.ok()) << b.errors().front();
    engine->replaceActiveScene(b.takeScene());
  }
  // Takes the name of a root object, which must exist, since the result of the lookup is used
  // unchecked. Inactive objects are found as well, so the panel can be reached before it is
  // switched on.
  template <class T>
  T* promo(const char* name) {
    return engine->findByPath(std::string("/") + name)->getComponent<T>();
  }
  // Reads the button child's own flag: a hidden promotion switches its child off while its root
  // object stays active and keeps running.
  bool kidsShown(const char* name) { return engine->findByPath(std::string("/") + name + "/Button")->activeSelf(); }
  // Null as long as the image has no picture. The pointer is borrowed from the image, so read it
  // before running more frames, which may swap the picture.
  const Sprite* spriteOn(const char* path) {
    return engine->findByPath(path)->getComponent<Image>()->sprite.get();
  }
  // Frames until the list request has been answered and dealt with.
  bool settle(const std::string& path, int hits) {
    // Both halves are needed: the server counts a hit before the reply has been handled, and no
    // request is active before the first one is sent. Hits add up over a test, so callers pass the
    // earlier count plus one.
    return pumpUntil([&] { return server.hits(path) >= hits && engine->system<WebSystem>()->activeCount() == 0; });
  }
};

// Each show takes the game at counter % 3 and then adds one. The icon's five shows (games 1, 2, 3,
// 1, 2) leave the counter at 5; the panel takes 5 and 6 (games 3 and 1), the icon 7 (game 2), the
// panel 8 (game 3) and the icon 9 (game 1).
TEST_F(CrossPromoTest, TwoRotatingPromotionsTakeTurnsOnOneCounter) {
  load(promoScene());
  auto* icon = promo<crossPromo_IconAd>("Icon");
  engine->step(0.02);
  EXPECT_FALSE(kidsShown("Icon"));  // hidden until the list is in
  // The empty first entry lets k count from 1, as the picture sizes do.
  auto iconHas = [&](int k) {
    return icon->model.Package == std::vector<std::string>{"", "com.maker.one", "com.maker.two", "com.maker.three"}[k];
  };
  // The model changes first and the picture follows once it is downloaded, so a game counts as
  // shown only when both agree. The middle test guards against an image that is still empty.
  auto iconShows = [&](int k) {
    return iconHas(k) && spriteOn("/Icon/Button") && spriteOn("/Icon/Button")->width == 10 + k;
  };
  // The first game is passed over at once: the rotation's first step follows the first show.
  ASSERT_TRUE(pumpUntil([&] { return iconHas(2); }));
  // The clock is read when the model changes, not when the picture arrives, so download time does
  // not blur the seven seconds between turns.
  double shownAt = engine->time().time;
  ASSERT_TRUE(pumpUntil([&] { return iconShows(2); }));
  EXPECT_TRUE(kidsShown("Icon"));
  EXPECT_FLOAT_EQ(spriteOn("/Icon/Button")->pixelsPerUnit, 200);
  EXPECT_EQ(spriteOn("/Icon/Button")->pivot, (Vec2{0, 0}));
  for (int k : {3, 1, 2}) {
    ASSERT_TRUE(pumpUntil([&] { return iconHas(k); })) << "game " << k;
    double at = engine->time().time;
    EXPECT_NEAR(at - shownAt, 7.0, 0.03) << "game " << k;
    shownAt = at;
    ASSERT_TRUE(pumpUntil([&] { return iconShows(k); })) << "game " << k;
  }
  EXPECT_EQ(crosspromoHelper::counter, 5);

  // A panel that starts now shows at once from the list in memory, and takes its turns from the
  // same counter: game 3 (index 5 % 3), then game 1 straight after.
  engine->findByPath("/Panel")->setActive(true);
  auto* panel = promo<crossPromo_pannel>("Panel");
  // Header widths are 100 + k, so 101 is game 1. Game 3 came just before it and may be gone before
  // its picture is seen, which is why only the second show is awaited.
  ASSERT_TRUE(pumpUntil([&] { return spriteOn("/Panel/Button") && spriteOn("/Panel/Button")->width == 101; }));
  EXPECT_EQ(panel->model.Package, "com.maker.one");
  EXPECT_FLOAT_EQ(spriteOn("/Panel/Button")->pixelsPerUnit, 100);
  // Still one request after two promotions have started: the panel used the list the icon had
  // fetched.
  EXPECT_EQ(server.hits(listPath), 1);
  ASSERT_TRUE(pumpUntil([&] { return iconShows(2); }));  // the icon's next turn: index 7 % 3
  ASSERT_TRUE(pumpUntil([&] { return panel->model.Package == "com.maker.three"; }));

  // The counter now stands at 9, which would pick game 1. Each click must open the game that its
  // own promotion holds instead.
  engine->sendMessage("Icon", "BannerClick");
  engine->sendMessage("Panel", "BannerClick");
  EXPECT_EQ(recorder.urls, (std::vector<std::string>{kStore + "com.maker.two", kStore + "com.maker.three"}));

  // Closing one leaves the other rotating; its pictures leave the image as it goes.
  engine->sendMessage("Panel", "close");
  engine->step(0.02);
  EXPECT_EQ(engine->findByPath("/Panel"), nullptr);
  ASSERT_TRUE(pumpUntil([&] { return iconShows(1); }));
}

// A bad name is still shown, and it is the click that refuses to open it. Segments must not be
// empty, which rules out a dot at either end or two in a row. The last case is both very long and
// without a dot, so it does not tell which of the two refuses it.
TEST_F(CrossPromoTest, StoreLinksOpenOnlyForPlainIdentifiers) {
  struct Case {
    std::string package;
    bool opens;
  } cases[] = {{"com.maker.one", true}, {"Com.Maker_2.app9", true}, {"", false},
               {"com.maker/../evil", false}, {"javascript:alert(1)", false}, {"com..maker", false},
               {".com.maker", false}, {"com.maker.", false}, {"com.maker?id=x", false}, {"com maker", false},
               {std::string(300, 'a'), false}};
  for (const auto& c : cases) {
    EXPECT_EQ(isPackageName(c.package), c.opens) << c.package;
    recorder.urls.clear();
    crosspromoHelper::resetSharedState();
    // The list is put in memory before the scene loads, so no reply has to be awaited. With one
    // game the index is 0 whatever the counter says.
    crosspromoHelper::allapps = {inappmodel{c.package, "", ""}};
    load(promoScene());
    engine->step(0.02);
    auto* icon = promo<crossPromo_IconAd>("Icon");
    ASSERT_EQ(icon->model.Package, c.package);
    icon->BannerClick();
    EXPECT_EQ(recorder.urls.size(), c.opens ? 1u : 0u) << c.package;
    if (c.opens) {
      EXPECT_EQ(recorder.urls[0], kStore + c.package);
    }
  }
  // Before anything has been shown a click does nothing.
  crosspromoHelper::resetSharedState();
  recorder.urls.clear();
  load(promoScene());
  promo<crossPromo_IconAd>("Icon")->BannerClick();
  EXPECT_TRUE(recorder.urls.empty());
}

TEST_F(CrossPromoTest, SplashIsFilledFromTheFeaturedReply) {
  server.set("/star-header.png", pngReply(120, 60));
  server.set("/star-icon.png", pngReply(30, 30));
  // The featured reply has its own keys: "pakagenname" and "header" here, against "Package" and
  // "HeaderImage" in the list. A key that the record lacks is passed over.
  server.set(featuredPath, {200, Json{{"pakagenname", "com.maker.star"},
                                      {"header", server.base() + "/star-header.png"},
                                      {"icon", server.base() + "/star-icon.png"},
                                      {"name", "Star Raid"},
                                      {"bit", 3},
                                      {"extra", "ignored"}}.dump()});
  load(splashScene());
  auto* splash = promo<crossPromo_splashAd>("Splash");
  engine->step(0.02);
  EXPECT_FALSE(engine->findByPath("/Splash/Header")->activeSelf());
  // Both pictures are read right after this wait with no further frames, so the name must not
  // appear in an earlier frame than they do.
  ASSERT_TRUE(pumpUntil([&] { return engine->findByPath("/Splash/Name")->getComponent<Text>()->text == "Star Raid"; }));
  EXPECT_TRUE(engine->findByPath("/Splash/Icon")->activeSelf());
  const Sprite* header = spriteOn("/Splash/Header");
  const Sprite* icon = spriteOn("/Splash/Icon");
  ASSERT_TRUE(header && icon);
  EXPECT_EQ(header->width, 120);
  EXPECT_EQ(icon->width, 30);
  for (const Sprite* s : {header, icon}) {
    EXPECT_FLOAT_EQ(s->pixelsPerUnit, 100);
    EXPECT_EQ(s->pivot, (Vec2{0, 0}));
  }
  EXPECT_EQ(splash->model.bit, 3);
  splash->BannerClick();
  EXPECT_EQ(recorder.urls, (std::vector<std::string>{kStore + "com.maker.star"}));
}

// Whatever the server sends that is not a list of games leaves the promotion hidden, and the
// next promotion to start asks again.
TEST_F(CrossPromoTest, BadListRepliesKeepPromotionsHiddenUntilAGoodOne) {
  // Well-formed but two bytes over the cap: the brackets come on top of kPromoReplyCap spaces.
  std::string huge = "[" + std::string(kPromoReplyCap, ' ') + "]";
  // Valid JSON nested 5000 deep, which must be turned down without running out of stack.
  std::string deep = std::string(5000, '[') + std::string(5000, ']');
  // One bad entry spoils the whole list: in the case with "x", the good first game is not kept
  // either.
  const CannedReply bad[] = {
      {500, "[]"}, {404, "gone"}, {200, "{}"}, {200, "\"games\""}, {200, "[1, 2]"},
      {200, R"([{"Package": 5}])"}, {200, R"([{"Package": "a", "icon": ["x"]}])"},
      {200, R"([{"Package": "com.a",)"}, {200, "[{\"Package\":\"\xff\xfe\"}]"}, {200, huge}, {200, deep},
      {200, "[]"}, {200, R"([{"Package": "a"}, "x"])"}, {200, ""},
  };
  for (const auto& reply : bad) {
    SCOPED_TRACE(reply.body.substr(0, 40));
    crosspromoHelper::resetSharedState();
    // Set after the reset and before the load, so that the promotion about to start has an address
    // to ask.
    setPromoApi(server.base());
    server.set(listPath, reply);
    int before = server.hits(listPath);
    load(promoScene());
    ASSERT_TRUE(settle(listPath, before + 1));
    // A few more frames, so that a promotion shown late would be caught too.
    engine->runFrames(3, 0.02);
    EXPECT_FALSE(kidsShown("Icon"));
    EXPECT_TRUE(crosspromoHelper::allapps.empty());
    // On an empty list Model() hands back an empty record and leaves the counter alone, so this
    // look does not disturb the rotation.
    EXPECT_EQ(crosspromoHelper::Model().Package, "");
    promo<crossPromo_IconAd>("Icon")->BannerClick();
    promo<crossPromo_pannel>("Panel")->BannerClick();
    EXPECT_TRUE(recorder.urls.empty());

    server.set(listPath, {200, threeGames()});
    engine->findByPath("/Panel")->setActive(true);
    ASSERT_TRUE(settle(listPath, before + 2));
    ASSERT_TRUE(pumpUntil([&] { return kidsShown("Panel"); }));
    EXPECT_EQ(crosspromoHelper::allapps.size(), 3u);
    EXPECT_FALSE(kidsShown("Icon"));  // the one that failed does not try again by itself
  }
}

// The number 1e20 does not fit a 32-bit field, and 4294967296 is 2^32, which would turn into a
// harmless-looking 0 if it were simply cut to 32 bits. Both must make the whole reply fail.
TEST_F(CrossPromoTest, BadFeaturedRepliesKeepTheSplashHidden) {
  const CannedReply bad[] = {{503, "{}"}, {200, "[]"}, {200, R"({"bit": 1e20})"}, {200, R"({"bit": 4294967296})"},
                             {200, R"({"name": {"first": "x"}})"}, {200, R"({"pakagenname": "com.a")"}};
  for (const auto& reply : bad) {
    SCOPED_TRACE(reply.body);
    server.set(featuredPath, reply);
    int before = server.hits(featuredPath);
    load(splashScene());
    ASSERT_TRUE(settle(featuredPath, before + 1));
    engine->runFrames(3, 0.02);
    EXPECT_FALSE(engine->findByPath("/Splash/Header")->activeSelf());
    promo<crossPromo_splashAd>("Splash")->BannerClick();
    EXPECT_TRUE(recorder.urls.empty());
  }
}

TEST_F(CrossPromoTest, WithoutAServerAddressNothingIsAsked) {
  // With the list emptied, the missing address is the only thing that keeps the promotions from
  // asking; a remembered list would also give zero hits.
  crosspromoHelper::resetSharedState();
  setPromoApi("");
  load(promoScene());
  engine->findByPath("/Panel")->setActive(true);
  engine->runFrames(10, 0.02);
  load(splashScene());
  engine->runFrames(10, 0.02);
  EXPECT_EQ(server.hits(listPath) + server.hits(featuredPath), 0);
  EXPECT_FALSE(engine->findByPath("/Splash/Header")->activeSelf());
}

TEST(CrossPromoConfig, AddressComesFromTheConfigFileUnlessTheCommandLineSetsIt) {
  crosspromoHelper::resetSharedState();
  auto file = std::filesystem::temp_directory_path() / ("commando-promo-test-" + std::to_string(::getpid()) + ".json");
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // loader reads it.
  auto write = [&](const std::string& text) { std::ofstream(file) << text; };
  struct Case {
    const char* text;
    const char* api;
  } cases[] = {{R"({"Api": "https://promo.example.com/"})", "https://promo.example.com"},
               {R"({"Api": "ftp://promo.example.com"})", ""},
               {R"({"Api": 7})", ""},
               {R"(["https://promo.example.com"])", ""},
               {"{broken", ""},
               {"{}", ""}};
  for (const auto& c : cases) {
    // An address that is already set wins over the file, so without this the first case's address
    // would stay for all the others.
    crosspromoHelper::Api.clear();
    write(c.text);
    loadPromoConfig(file.string());
    EXPECT_EQ(crosspromoHelper::Api, c.api) << c.text;
  }
  setPromoApi("http://127.0.0.1:8080");
  write(R"({"Api": "https://promo.example.com"})");
  loadPromoConfig(file.string());
  EXPECT_EQ(crosspromoHelper::apiBase(), "http://127.0.0.1:8080");
  // An unusable address clears the one before it; the old one is not kept.
  setPromoApi("not a url");
  EXPECT_EQ(crosspromoHelper::apiBase(), "");
  std::filesystem::remove(file);
  crosspromoHelper::resetSharedState();
}

TEST(CrossPromoHelper, RotationNeverDividesByZeroAndWrapsAnyCounter) {
  crosspromoHelper::resetSharedState();
  EXPECT_EQ(crosspromoHelper::Index(), 0);
  EXPECT_EQ(crosspromoHelper::Model().Package, "");
  EXPECT_EQ(crosspromoHelper::counter, 0);  // nothing to move on from
  crosspromoHelper::allapps = {{"a", "", ""}, {"b", "", ""}, {"c", "", ""}};
  // In C++ -4 % 3 is -1, which is no index; it has to be folded to 2, the third game.
  crosspromoHelper::counter = -4;
  EXPECT_EQ(crosspromoHelper::Model().Package, "c");
  crosspromoHelper::counter = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(crosspromoHelper::Model().Package, "b");  // 2147483647 % 3 == 1
  // A plain signed increment past the maximum is undefined behaviour, so the step must wrap
  // explicitly. The next call then starts from a negative counter again.
  EXPECT_EQ(crosspromoHelper::counter, std::numeric_limits<int32_t>::min());
  EXPECT_NE(crosspromoHelper::Model().Package, "");
  crosspromoHelper::resetSharedState();
}

// Missing and null fields read as empty strings and unknown keys are ignored, so an empty object
// still counts as a game: three entries come out of three.
TEST(CrossPromoFeed, RecordsAreReadByFieldName) {
  std::string error;
  auto list = parsePromoList(R"([{"Package":"com.a","icon":"http://x/i.png","new":1},{},{"HeaderImage":null}])", error);
  ASSERT_TRUE(list) << error;
  ASSERT_EQ(list->apps.size(), 3u);
  EXPECT_EQ(list->apps[0].Package, "com.a");
  EXPECT_EQ(list->apps[0].icon, "http://x/i.png");
  EXPECT_EQ(list->apps[0].HeaderImage, "");
  EXPECT_EQ(list->apps[1].Package, "");
  // Keys match field names exactly.
  list = parsePromoList(R"([{"package":"com.a","Icon":"x"}])", error);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->apps[0].Package, "");
  EXPECT_EQ(list->apps[0].icon, "");
  auto featured = parseFeaturedGame(R"({"name":"Star","bit":-2147483648})", error);
  ASSERT_TRUE(featured) << error;
  EXPECT_EQ(featured->name, "Star");
  EXPECT_EQ(featured->bit, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(featured->pakagenname, "");
}

// Scenes refer to components by these strings, so a changed registration name would leave scene
// data without its type. The helper's shared values are looked up with classField, a component's
// own with field.
TEST(CrossPromoRegistry, ComponentsAndRecordsGoByTheirOwnNames) {
  for (const char* name : {"crosspromoHelper", "crossPromo_IconAd", "crossPromo_pannel", "crossPromo_splashAd",
                           "crosspromo_native"})
    EXPECT_NE(TypeRegistry::find(name), nullptr) << name;
  const TypeInfo* helper = TypeRegistry::find("crosspromoHelper");
  for (const char* f : {"allapps", "counter", "Api", "swipedelay"}) EXPECT_NE(helper->classField(f), nullptr) << f;
  const TypeInfo* icon = TypeRegistry::find("crossPromo_IconAd");
  EXPECT_EQ(icon->field("model")->type()->record()->name, "inappmodel");
  EXPECT_EQ(TypeRegistry::find("crossPromo_splashAd")->field("model")->type()->record()->name, "AdModel");
  EXPECT_EQ(valueTypeOf<Rootobj>()->name, "Rootobj");
}

TEST_F(CrossPromoTest, NativePromotionIsHandedTheActivityOnStart) {
  // The count belongs to the process and not to the scene, so only the difference matters; three
  // frames must still make just one call.
  int before = NativeCrossPromo::callCount();
  load(Json::parse(R"({"objects":[{"name":"Native","components":[{"type":"crosspromo_native"}]}]})"));
  engine->runFrames(3, 0.02);
  EXPECT_EQ(NativeCrossPromo::callCount(), before + 1);
}

}  // namespace
