// The driver on the shipped scenes: class operations by Type::Operation, pointer commands on any
// path that names a widget, and what the game logs while it starts.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "support/game_session.h"

using cd::Json;

namespace {

struct DriverPaths : cdtest::GameSession {
  Json fails(const Json& command) {
    Json r = driver->execute(command);
    EXPECT_EQ(r.value("ok", true), false) << command.dump() << " -> " << r.dump();
    return r.value("error", Json());
  }
  Json call(const std::string& path, Json args = Json::array()) {
    return Json{{"do", "call"}, {"path", path}, {"args", std::move(args)}};
  }
};

// The advertising facade has no instance anywhere; its class operations are called on the type.
TEST_F(DriverPaths, ClassOperationsAreCalledOnTheirType) {
  load(1);
  seconds(1);  // the menu's networks have filled
  trace();
  ok(call("Monotization::ShowAds"));
  Json shown = trace()["ads"];
  ASSERT_EQ(shown.size(), 1u) << shown.dump();
  EXPECT_EQ(shown[0]["kind"], "interstitial");

  struct Case {
    const char* path;
    Json args;
    const char* error;
  };
  const Case cases[] = {
      {"Monotization::ShowAds", {1}, "expects 0 argument(s)"},
      {"Monotization::NoSuchOperation", Json::array(), "has no operation \"NoSuchOperation\""},
      {"UIManager::OpenMenu", {"Store"}, "is not a class operation; call it on a component: UIManager.OpenMenu"},
      {"NoSuchType::Run", Json::array(), "unknown type \"NoSuchType\""},
  };
  for (const Case& c : cases) {
    std::string error = fails(call(c.path, c.args)).get<std::string>();
    EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
  }
}

// A field that holds a button is as good a path as the button's own.
TEST_F(DriverPaths, PointerCommandsTakeAPathThroughAField) {
  store("TotalLevels", 1);
  store("SelectedLevel", 0);
  load(3);
  const std::string close = "GameplayController._levelObjectivePanel:LevelObjective.CloseBtn";
  EXPECT_EQ(get(close + ".name"), "Start");
  EXPECT_EQ(get("/Canvas/LevelObjective.activeInHierarchy"), true);
  ok({{"do", "press"}, {"path", close}});
  ok({{"do", "release"}, {"path", close}});
  EXPECT_EQ(get("/Canvas/LevelObjective.activeInHierarchy"), false);

  load(3);
  click(close);
  EXPECT_EQ(get("/Canvas/LevelObjective.activeInHierarchy"), false);
  std::string error = fails({{"do", "click"}, {"path", "GameplayController.SelectedLevel"}}).get<std::string>();
  EXPECT_NE(error.find("is not an object or component"), std::string::npos) << error;
}

// A settings file that cannot be read is moved aside at start-up; the warning reaches the first
// trace and, outside the tests, standard error.
struct StartUpLog : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("commando-startup-" + std::to_string(getpid()));
  void SetUp() override {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.db") << "this is not a settings store, not even a database";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(StartUpLog, TheFirstTraceHoldsWhatWasLoggedWhileStarting) {
  cd::Log::setEcho(false);
  cd::BootOptions o;
  o.profileDir = dir;
  o.manualClock = true;
  std::string error;
  auto engine = cd::makeEngine(o, error);
  ASSERT_TRUE(engine) << error;
  cd::Driver driver(*engine);
  ASSERT_EQ(driver.execute({{"do", "start"}})["ok"], true);
  Json log = driver.execute({{"do", "trace"}})["value"]["log"];
  bool warned = false;
  for (const Json& line : log)
    warned = warned || (line["level"] == "warning" && line["text"].get<std::string>().find("moved it to") != std::string::npos);
  EXPECT_TRUE(warned) << log.dump();
  cd::Log::setEcho(true);
}

TEST_F(StartUpLog, WarningsReachStandardErrorInScriptedRuns) {
  std::ofstream(dir / "start.txt") << "{\"do\":\"start\"}\n";
  std::string command = std::string(COMMANDO_BINARY) + " --headless --profile-dir " + dir.string() + " --script " +
                        (dir / "start.txt").string() + " 2>&1 >/dev/null";
  std::string err;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    while (fgets(buf, sizeof buf, p)) err += buf;
    EXPECT_EQ(pclose(p), 0) << err;
  }
  EXPECT_NE(err.find("[warning] settings store: "), std::string::npos) << err;
  EXPECT_EQ(err.find("[info]"), std::string::npos) << "only warnings and errors: " << err;
}

}  // namespace
