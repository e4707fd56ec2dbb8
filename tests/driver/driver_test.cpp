#include "driver/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/engine/scene_manager.h"
#include "platform/services/log.h"

using namespace cd;

namespace {

enum class Mood { Calm, Alert, Dead };
CD_ENUM(Mood, Calm, Alert, Dead)

struct ProbeLevel {
  static constexpr const char* kTypeName = "ProbeLevel";
  int reward = 0;
  int target = 1;
  static void reflect(TypeBuilder<ProbeLevel>& t) { t.field("reward", &ProbeLevel::reward).field("target", &ProbeLevel::target); }
};

class DriverProbe : public Component {
 public:
  static inline bool flag = false;
  int count = 0;
  std::string label;
  Mood mood = Mood::Calm;
  Ref<DriverProbe> friend_;
  std::vector<ProbeLevel> levels;
  int frames = 0;
  void onUpdate() override { ++frames; }
  int Add(int a, int b) { return a + b + count; }
  void Raise() {
    mood = Mood::Alert;
    engine().services().logEvent("raised");
  }
  static void reflect(TypeBuilder<DriverProbe>& t) {
    t.field("count", &DriverProbe::count)
        .field("label", &DriverProbe::label)
        .field("mood", &DriverProbe::mood)
        .field("friend", &DriverProbe::friend_)
        .field("levels", &DriverProbe::levels)
        .field("frames", &DriverProbe::frames)
        .op("Add", &DriverProbe::Add)
        .op("Raise", &DriverProbe::Raise)
        .classField("flag", &DriverProbe::flag);
  }
};

struct DriverFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Driver> driver;
  void SetUp() override {
    registerComponent<DriverProbe>("DriverProbe");
    Log::setEcho(false);
    BootOptions o;
    o.memoryStore = true;
    o.manualClock = true;
    o.assetRoot = std::string(COMMANDO_TEST_DATA) + "/assets";
    std::string error;
    engine = makeEngine(o, error);
    ASSERT_TRUE(engine) << error;
    driver = std::make_unique<Driver>(*engine);
    DriverProbe::flag = false;
  }
  void TearDown() override {
    driver.reset();
    engine.reset();
    Log::setEcho(true);
  }
  Json run(const std::string& line) { return driver->executeLine(line); }
  Json ok(const std::string& line) {
    Json r = run(line);
    EXPECT_TRUE(r.value("ok", false)) << line << " -> " << r.dump();
    return r.value("value", Json());
  }
  std::string fails(const std::string& line) {
    Json r = run(line);
    EXPECT_FALSE(r.value("ok", true)) << line << " -> " << r.dump();
    return r.value("error", std::string());
  }
};

TEST_F(DriverFixture, PathsReadFieldsRecordsReferencesAndObjects) {
  ok(R"({"do":"start"})");
  struct Case { const char* path; Json expected; };
  const Case cases[] = {
      {"DriverProbe.count", 3},
      {"DriverProbe.mood", "Calm"},
      {"DriverProbe.levels[1].reward", 250},
      {"DriverProbe.friend", "/Panel/Label:DriverProbe"},
      {"DriverProbe.friend.label", "inner"},
      {"DriverProbe.friend.name", "Label"},
      {"/Panel.childCount", 2},
      {"/Panel/Hidden.active", false},
      {"/Panel/Label:DriverProbe.label", "inner"},
      {"/Referee:DriverProbe.frames", 1},
      {"DriverProbe::flag", false},
      {"scene.name", "First"},
      {"scene.index", 0},
      {"time.timeScale", 1.0},
  };
  for (const auto& c : cases) {
    Json v = ok(std::string(R"({"do":"get","path":")") + c.path + "\"}");
    EXPECT_EQ(v, c.expected) << c.path;
  }
}

TEST_F(DriverFixture, SetCallAndBadPathsFailWithoutCrashing) {
  ok(R"({"do":"start"})");
  ok(R"({"do":"set","path":"DriverProbe.mood","value":2})");
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.mood"})"), "Dead");
  ok(R"({"do":"set","path":"DriverProbe.levels[0].target","value":7})");
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.levels[0].target"})"), 7);
  ok(R"({"do":"set","path":"DriverProbe::flag","value":true})");
  EXPECT_TRUE(DriverProbe::flag);
  EXPECT_EQ(ok(R"({"do":"call","path":"DriverProbe.Add","args":[2,4]})"), 9);
  EXPECT_TRUE(ok(R"({"do":"call","path":"DriverProbe.Raise","args":[]})").is_null());
  ok(R"({"do":"set","path":"time.timeScale","value":0.5})");
  EXPECT_EQ(ok(R"({"do":"get","path":"time.timeScale"})"), 0.5);

  const std::pair<const char*, const char*> bad[] = {
      {R"({"do":"get","path":"NoSuchType.x"})", "unknown type"},
      {R"({"do":"get","path":"DriverProbe.levels[9]"})", "past the end"},
      {R"({"do":"get","path":"/Nowhere.active"})", "no object"},
      {R"({"do":"set","path":"DriverProbe.mood","value":"Sleepy"})", "expected one of Mood"},
      {R"({"do":"set","path":"DriverProbe.count","value":"three"})", "expected an integer"},
      {R"({"do":"call","path":"DriverProbe.Add","args":[1]})", "expects 2"},
      {R"({"do":"call","path":"DriverProbe.Add","args":["x","y"]})", "expected an integer"},
      {R"({"do":"frames","n":-1})", "frames needs"},
      {R"({"do":"fly"})", "unknown command"},
      {"not json", "not a JSON object"},
      {R"({"do":"load","scene":"Broken"})", "unknown field \"nosuchfield\""},
  };
  for (const auto& [line, message] : bad) EXPECT_NE(fails(line).find(message), std::string::npos) << line;
  // The broken load left the loaded scene in place.
  EXPECT_EQ(ok(R"({"do":"get","path":"scene.name"})"), "First");
}

TEST_F(DriverFixture, StoreFindTraceExpectAndUntil) {
  ok(R"({"do":"start"})");
  EXPECT_TRUE(ok(R"({"do":"store","get":"TotalCash"})").is_null());
  EXPECT_EQ(ok(R"({"do":"store","has":"TotalCash"})"), false);
  ok(R"({"do":"store","set":"TotalCash","int":15})");
  ok(R"({"do":"store","set":"SensAim","float":3.5})");
  ok(R"({"do":"store","set":"Tutorial","string":"NotDone"})");
  ok(R"({"do":"expect","store":"TotalCash","equals":15})");
  ok(R"({"do":"expect","store":"SensAim","approx":3.5,"tol":0.001})");
  ok(R"({"do":"expect","store":"Tutorial","contains":"Not"})");
  EXPECT_NE(fails(R"({"do":"expect","store":"TotalCash","equals":16})").find("is 15, expected 16"), std::string::npos);

  Json found = ok(R"({"do":"find","tag":"hud"})");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[2], (Json{{"path", "/Panel/Hidden"}, {"active", false}}));
  EXPECT_EQ(ok(R"({"do":"find","type":"DriverProbe"})").size(), 2u);

  ok(R"({"do":"trace"})");
  ok(R"({"do":"call","path":"DriverProbe.Raise","args":[]})");
  ok(R"({"do":"load","scene":"Second"})");
  Json t = ok(R"({"do":"trace"})");
  EXPECT_EQ(t["events"], Json::array({"raised"}));
  EXPECT_EQ(t["scenes"], Json::parse(R"([{"index":1,"name":"Second"}])"));

  // until runs frames and stops as soon as the expectation holds.
  ok(R"({"do":"until","path":"DriverProbe.frames","equals":30,"timeout":2})");
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.frames"})"), 30);
  EXPECT_NE(fails(R"({"do":"until","path":"DriverProbe.frames","equals":1,"timeout":0.5})").find("timed out"),
            std::string::npos);
  EXPECT_NEAR(ok(R"({"do":"get","path":"time.realtime"})").get<double>(), 1.0, 0.02);
  ok(R"({"do":"wait","seconds":1})");
  EXPECT_NEAR(ok(R"({"do":"get","path":"time.realtime"})").get<double>(), 2.0, 0.02);
}

TEST(DriverScript, StopsAtFirstFailureWithItsLineNumber) {
  auto dir = std::filesystem::temp_directory_path() / ("driver_script_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const char* text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  std::string good = write("good.txt", "# a comment\n{\"do\":\"start\"}\n{\"do\":\"frames\",\"n\":3}\n"
                           "{\"do\":\"expect\",\"path\":\"/Panel.childCount\",\"equals\":1}\n{\"do\":\"quit\"}\n");
  std::string bad = write("bad.txt", "{\"do\":\"start\"}\n\n{\"do\":\"get\",\"path\":\"Nope.x\"}\n{\"do\":\"frames\",\"n\":1}\n");
  std::string env = std::string("COMMANDO_ASSETS=") + COMMANDO_TEST_DATA + "/plain ";
  std::string cmd = env + COMMANDO_BINARY + " --headless --memory-store --script ";
  EXPECT_EQ(std::system((cmd + good + " > /dev/null 2>&1").c_str()), 0);
  std::string errFile = (dir / "err.txt").string();
  int status = std::system((cmd + bad + " > /dev/null 2> " + errFile).c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream err(errFile);
  std::string text((std::istreambuf_iterator<char>(err)), {});
  EXPECT_NE(text.find("line 3:"), std::string::npos) << text;
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST_F(DriverFixture, ClicksAreRoutedLikeARealPointer) {
  ok(R"({"do":"load","scene":"Widgets"})");
  ok(R"({"do":"trace"})");
  ok(R"({"do":"click","path":"/Canvas/Covered"})");
  ok(R"({"do":"click","path":"/Canvas/Off"})");
  EXPECT_EQ(ok(R"({"do":"trace"})")["events"], Json::array());
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.mood"})"), "Calm");
  ok(R"({"do":"click","path":"/Canvas/Raise"})");
  EXPECT_EQ(ok(R"({"do":"trace"})")["events"], Json::array({"raised"}));
  // Press and release apart: the click lands on the release.
  ok(R"({"do":"set","path":"DriverProbe.mood","value":"Calm"})");
  ok(R"({"do":"press","path":"/Canvas/Raise"})");
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.mood"})"), "Calm");
  ok(R"({"do":"release","path":"/Canvas/Raise"})");
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.mood"})"), "Alert");
  // Raw pointer events in screen pixels: the button's centre is (340, 360) at 1280x720.
  ok(R"({"do":"set","path":"DriverProbe.mood","value":"Calm"})");
  ok(R"({"do":"pointer","phase":"down","x":340,"y":360,"id":1})");
  ok(R"({"do":"pointer","phase":"up","x":340,"y":360,"id":1})");
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.mood"})"), "Alert");
  EXPECT_NE(fails(R"({"do":"click","path":"/Referee"})").find("not under a Canvas"), std::string::npos);

  ok(R"({"do":"trace"})");
  ok(R"({"do":"call","path":"/Speaker:AudioSource.Play","args":[]})");
  ok(R"({"do":"expect","path":"/Speaker:AudioSource.isPlaying","equals":true})");
  ok(R"({"do":"call","path":"/Speaker:AudioSource.Stop","args":[]})");
  EXPECT_EQ(ok(R"({"do":"trace"})")["sounds"], Json::parse(R"([{"clip":"Beep","source":"/Speaker","kind":"play"},
                                                                 {"clip":"Beep","source":"/Speaker","kind":"stop"}])"));
  EXPECT_NE(fails(R"({"do":"pointer","phase":"sideways","x":1,"y":1})").find("down, move or up"), std::string::npos);
}

}  // namespace
