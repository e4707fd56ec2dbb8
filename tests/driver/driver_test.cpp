/*
 * Runs the scripted driver's JSON commands against an engine loaded with small test scenes and
 * checks both the replies and the state left behind. The fixture builds an engine and a driver
 * over it for each test. A probe component, reachable through reflected names, gives paths
 * something to read, set and call, and its mood, event and frame count show what a command did.
 * Tests that need exit codes, standard error or a changed user run the real binary or a child
 * process instead.
 */
#include "driver/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/engine/scene_manager.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"
#include "platform/store/settings_store.h"
#include "support/read_only_profile.h"

using namespace cd;

namespace {

// The values matter as numbers too: a set accepts 2 for Dead, while a read gives the name back. A
// number with no enumerator is refused.
enum class Mood { Calm, Alert, Dead };
CD_ENUM(Mood, Calm, Alert, Dead)

struct ProbeLevel {
  static constexpr const char* kTypeName = "ProbeLevel";
  // The defaults of 0 and 1 differ from what the First scene stores (100 and 2, then 250 and 5),
  // so a read that missed the scene's data would show.
  int reward = 0;
  int target = 1;
  static void reflect(TypeBuilder<ProbeLevel>& t) { t.field("reward", &ProbeLevel::reward).field("target", &ProbeLevel::target); }
};

class DriverProbe : public Component {
 public:
  // Static, so both probes in a scene share one value that does not belong to any engine. Paths
  // reach it with two colons, DriverProbe::flag, where a component's own field takes a dot.
  static inline bool flag = false;
  int count = 0;
  std::string label;
  Mood mood = Mood::Calm;
  // The trailing underscore is there because friend is a C++ keyword; reflect gives the field the
  // plain name that paths use.
  Ref<DriverProbe> friend_;
  std::vector<ProbeLevel> levels;
  // Rises by one with each update, so tests can tell how many frames a command ran.
  int frames = 0;
  void onUpdate() override { ++frames; }
  // Adds count so that the result depends on the component called: with the scene's count of 3,
  // Add(2, 4) gives 9, not 6.
  int Add(int a, int b) { return a + b + count; }
  // Leaves two marks, a mood that lasts until it is set again and an event that the next trace
  // hands over, so a test can check either the state or the number of calls.
  void Raise() {
    mood = Mood::Alert;
    engine().services().logEvent("raised");
  }
  // The strings are the names that paths and scene data use. Renaming one breaks the commands in
  // the tests below, even if the member keeps its name.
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
  // Declared before the driver, which is built over *engine. Members are destroyed in reverse
  // order, so the driver goes first even without TearDown.
  std::unique_ptr<Engine> engine;
  std::unique_ptr<Driver> driver;
  void SetUp() override {
    // The scenes name this type, so it has to be known before one is loaded. SetUp runs for every
    // test, so the registration is repeated within the process.
    registerComponent<DriverProbe>("DriverProbe");
    Log::setEcho(false);
    BootOptions o;
    // Keeps the settings out of any file, so a value such as TotalCash set by one test is not
    // there for the next. With the manual clock, time follows the frames a test runs and not the
    // speed of the machine.
    o.memoryStore = true;
    o.manualClock = true;
    o.assetRoot = std::string(COMMANDO_TEST_DATA) + "/assets";
    std::string error;
    engine = makeEngine(o, error);
    // A fatal failure here makes gtest skip the test body, which would otherwise use a null
    // driver. TearDown still runs and can reset null pointers.
    ASSERT_TRUE(engine) << error;
    driver = std::make_unique<Driver>(*engine);
  }
  void TearDown() override {
    // The driver refers to the engine, so it must be gone before the engine is.
    driver.reset();
    engine.reset();
    Log::setEcho(true);
  }
  Json run(const std::string& line) { return driver->executeLine(line); }
  // A reply without "ok" counts as a failure here and as a success in fails, so a malformed reply
  // fails the test either way. The check does not stop the test; a command with no value gives
  // null.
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
  // A bare type name picks one component of that type; a leading slash starts an object path, and
  // a colon after it names the component on that object. Going through friend follows the
  // reference to the probe on /Panel/Label, hence "inner". One frame has been counted because
  // start runs one.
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
    // The path is pasted into the JSON text unescaped, so a case must not contain quotes or
    // backslashes.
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
  // 2 + 4 plus the scene's count of 3.
  EXPECT_EQ(ok(R"({"do":"call","path":"DriverProbe.Add","args":[2,4]})"), 9);
  // Raise returns void, which comes back as a null value in a successful reply.
  EXPECT_TRUE(ok(R"({"do":"call","path":"DriverProbe.Raise","args":[]})").is_null());
  ok(R"({"do":"set","path":"time.timeScale","value":0.5})");
  EXPECT_EQ(ok(R"({"do":"get","path":"time.timeScale"})"), 0.5);

  // Each message is a fragment looked for anywhere in the error, so the wording around it may
  // change. They are specific enough to tell a command refused for the expected reason from one
  // refused for another.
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
  // A key that was never set reads as null and is not an error, so has is the direct way to ask
  // whether it exists.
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
  // Fatal, because found[2] is read next. The inactive /Panel/Hidden is among the three: find by
  // tag does not pass over hidden objects.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[2], (Json{{"path", "/Panel/Hidden"}, {"active", false}}));
  EXPECT_EQ(ok(R"({"do":"find","type":"DriverProbe"})").size(), 2u);

  // Taking a trace empties it. This one discards what start recorded, so the next holds just the
  // raise and the load of Second.
  ok(R"({"do":"trace"})");
  ok(R"({"do":"call","path":"DriverProbe.Raise","args":[]})");
  ok(R"({"do":"load","scene":"Second"})");
  Json t = ok(R"({"do":"trace"})");
  EXPECT_EQ(t["events"], Json::array({"raised"}));
  EXPECT_EQ(t["scenes"], Json::parse(R"([{"index":1,"name":"Second"}])"));

  // until runs frames and stops as soon as the expectation holds.
  ok(R"({"do":"until","path":"DriverProbe.frames","equals":30,"timeout":2})");
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.frames"})"), 30);
  // The count stands at 30 and only goes up, so it can't equal 1 again and the full 0.5 seconds
  // must pass.
  EXPECT_NE(fails(R"({"do":"until","path":"DriverProbe.frames","equals":1,"timeout":0.5})").find("timed out"),
            std::string::npos);
  // At a sixtieth of a second a frame, the 30 frames took 0.5 s and the timed-out until added
  // another 0.5. The tolerance of 0.02 leaves room for one frame more or less.
  EXPECT_NEAR(ok(R"({"do":"get","path":"time.realtime"})").get<double>(), 1.0, 0.02);
  ok(R"({"do":"wait","seconds":1})");
  EXPECT_NEAR(ok(R"({"do":"get","path":"time.realtime"})").get<double>(), 2.0, 0.02);
}

TEST(DriverScript, StopsAtFirstFailureWithItsLineNumber) {
  // The process id keeps test runs that go on side by side out of each other's files.
  auto dir = std::filesystem::temp_directory_path() / ("driver_script_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto write = [&](const char* name, const char* text) {
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  };
  // The comment line must be skipped. The expected child count is 1 here and not 2 as in the
  // fixture, because these runs use the "plain" assets.
  std::string good = write("good.txt", "# a comment\n{\"do\":\"start\"}\n{\"do\":\"frames\",\"n\":3}\n"
                           "{\"do\":\"expect\",\"path\":\"/Panel.childCount\",\"equals\":1}\n{\"do\":\"quit\"}\n");
  std::string bad = write("bad.txt", "{\"do\":\"start\"}\n\n{\"do\":\"get\",\"path\":\"Nope.x\"}\n{\"do\":\"frames\",\"n\":1}\n");
  std::string env = std::string("COMMANDO_ASSETS=") + COMMANDO_TEST_DATA + "/plain ";
  std::string cmd = env + COMMANDO_BINARY + " --headless --memory-store --script ";
  EXPECT_EQ(std::system((cmd + good + " > /dev/null 2>&1").c_str()), 0);
  std::string errFile = (dir / "err.txt").string();
  int status = std::system((cmd + bad + " > /dev/null 2> " + errFile).c_str());
  // std::system returns a wait status, not the exit code, so the code has to be taken out of it.
  // Comparing with 0 directly, as above, works because a normal exit with 0 gives a status of 0.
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
  // Neither click is an error, although nothing gets pressed: the command sends a pointer and
  // reports that it was sent. Only the empty events and the unchanged mood show that no button
  // took it.
  ok(R"({"do":"click","path":"/Canvas/Covered"})");
  ok(R"({"do":"click","path":"/Canvas/Off"})");
  EXPECT_EQ(ok(R"({"do":"trace"})")["events"], Json::array());
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.mood"})"), "Calm");
  ok(R"({"do":"click","path":"/Canvas/Raise"})");
  EXPECT_EQ(ok(R"({"do":"trace"})")["events"], Json::array({"raised"}));
  // Press and release apart: the click lands on the release.
  ok(R"({"do":"set","path":"DriverProbe.mood","value":"Calm"})");
  // Mood was put back to Calm first; otherwise the Alert left by the earlier click would hide a
  // press that acts too early or a release that does nothing.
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
  // A click if shown presses what is on screen and passes over what is hidden or gone, such as
  // an advertisement that may have closed itself.
  ok(R"({"do":"set","path":"DriverProbe.mood","value":"Calm"})");
  ok(R"({"do":"set","path":"/Canvas/Raise.active","value":false})");
  const double before = ok(R"({"do":"get","path":"time.frameCount"})").get<double>();
  // With ifShown the value tells whether something was pressed. Hidden and missing objects both
  // give false, while further down the same missing path without ifShown is a failure.
  EXPECT_EQ(ok(R"({"do":"click","path":"/Canvas/Raise","ifShown":true})"), false);
  EXPECT_EQ(ok(R"({"do":"click","path":"/Canvas/Gone","ifShown":true})"), false);
  EXPECT_EQ(ok(R"({"do":"get","path":"time.frameCount"})").get<double>(), before) << "nothing to click, no frame run";
  ok(R"({"do":"set","path":"/Canvas/Raise.active","value":true})");
  EXPECT_EQ(ok(R"({"do":"click","path":"/Canvas/Raise","ifShown":true})"), true);
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.mood"})"), "Alert");
  EXPECT_NE(fails(R"({"do":"click","path":"/Canvas/Gone"})").find("Gone"), std::string::npos);
  EXPECT_NE(fails(R"({"do":"click","path":"/Canvas/Raise","ifShown":"yes"})").find("true or false"), std::string::npos);

  ok(R"({"do":"trace"})");
  ok(R"({"do":"call","path":"/Speaker:AudioSource.Play","args":[]})");
  ok(R"({"do":"expect","path":"/Speaker:AudioSource.isPlaying","equals":true})");
  ok(R"({"do":"call","path":"/Speaker:AudioSource.Stop","args":[]})");
  // The order matters as well as the content: the arrays are equal only if play was recorded
  // before stop.
  EXPECT_EQ(ok(R"({"do":"trace"})")["sounds"], Json::parse(R"([{"clip":"Beep","source":"/Speaker","kind":"play"},
                                                                 {"clip":"Beep","source":"/Speaker","kind":"stop"}])"));
  EXPECT_NE(fails(R"({"do":"pointer","phase":"sideways","x":1,"y":1})").find("down, move or up"), std::string::npos);
}

}  // namespace

namespace {

// Every reply is one line of valid JSON, whatever bytes came in or went into the log.
TEST_F(DriverFixture, RepliesStayValidJsonWhateverBytesTheyQuote) {
  ok(R"({"do":"start"})");
  // Empties the log, so that the trace at the end holds one line and its size can be checked
  // exactly.
  ok(R"({"do":"trace"})");
  // 199 bytes, then a two-byte character that the 200-byte cut of the echo goes through.
  const std::string cut = std::string(199, 'x') + "\xc3\xa9 and more";
  // Four lines go in, so four replies must come out: two refused for not being JSON, then the call
  // and the trace. The lone \xff is not valid UTF-8 at any position.
  std::istringstream in("\xff\n" + cut + "\n" +
                        R"({"do":"call","path":"DriverProbe.Raise","args":[]})" "\n"
                        R"({"do":"trace"})" "\n");
  // A log line quoting a server's binary reply, as a promotion fetch would write it.
  Log::info("promotion reply: \x89PNG\r\n\x1a\n\xff\xfe");
  std::ostringstream out;
  driver->runInteractive(in, out);

  std::istringstream replies(out.str());
  std::vector<Json> parsed;
  for (std::string line; std::getline(replies, line);) {
    // With exceptions turned off, a bad line gives a discarded value, so the assertion can print
    // the line that failed.
    Json j = Json::parse(line, nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "not valid JSON: " << line;
    parsed.push_back(j);
  }
  ASSERT_EQ(parsed.size(), 4u);
  EXPECT_EQ(parsed[0]["ok"], false);
  // These three bytes are U+FFFD, the replacement character, in UTF-8. It stands where the
  // unreadable byte was quoted.
  EXPECT_NE(parsed[0]["error"].get<std::string>().find("\xef\xbf\xbd"), std::string::npos);
  EXPECT_EQ(parsed[1]["ok"], false);
  EXPECT_EQ(parsed[2]["ok"], true);
  ASSERT_EQ(parsed[3]["ok"], true);
  const Json& log = parsed[3]["value"]["log"];
  ASSERT_EQ(log.size(), 1u);
  // The bytes 0x89, 0xff and 0xfe each become one replacement character. The control characters
  // are valid text, so they come through JSON's escaping unchanged.
  EXPECT_EQ(log[0]["text"], "promotion reply: \xef\xbf\xbdPNG\r\n\x1a\n\xef\xbf\xbd\xef\xbf\xbd");
  EXPECT_EQ(parsed[3]["value"]["events"], Json::array({"raised"}));
}

// Numbers the game cannot hold are refused with a message that says so, and change nothing.
TEST_F(DriverFixture, OutOfRangeNumbersAreRefusedAndChangeNothing) {
  ok(R"({"do":"start"})");
  // Several of these would look valid if cut to 32 bits: 4294967296 becomes 0, 4294967297 becomes
  // 1, which is both Second's build index and Alert, and 4294967299 becomes 3, the value count
  // already has. 1e300 fits a double but not a float, and the list index with twenty digits does
  // not fit 64 bits either.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"do":"store","set":"TotalCash","int":4294967296})", "out of range"},
      {R"({"do":"store","set":"TotalCash","int":-2147483649})", "out of range"},
      {R"({"do":"store","set":"SensAim","float":1e300})", "out of range for a float"},
      {R"({"do":"load","scene":4294967297})", "no build index 4294967297"},
      {R"({"do":"set","path":"DriverProbe.count","value":18446744073709551615})", "out of range"},
      {R"({"do":"set","path":"DriverProbe.count","value":4294967299})", "out of range"},
      {R"({"do":"set","path":"DriverProbe.count","value":3e12})", "out of range"},
      {R"({"do":"set","path":"DriverProbe.mood","value":4294967297})", "expected one of Mood"},
      {R"({"do":"set","path":"DriverProbe.levels[0]","value":{"reward":1e300}})", "out of range"},
      {R"({"do":"set","path":"DriverProbe.levels[99999999999999999999]","value":{}})", "past the end"},
      {R"({"do":"set","path":"/Panel.position","value":[1e300,0,0]})", "cannot set .position"},
      {R"({"do":"set","path":"time.timeScale","value":1e300})", "timeScale takes"},
      {R"({"do":"pointer","phase":"down","x":10,"y":10,"id":1e300})", "\"id\" must be a whole number"},
      {R"({"do":"pointer","phase":"down","x":1e300,"y":10})", "screen pixels"},
      {R"({"do":"wait","seconds":1e300})", "wait needs"},
      {R"({"do":"until","path":"DriverProbe.count","equals":4,"timeout":1e300})", "until needs"},
  };
  for (const auto& [line, message] : bad) EXPECT_NE(fails(line).find(message), std::string::npos) << line;
  // Null, not 0, shows that the refused sets did not even create the key.
  EXPECT_TRUE(ok(R"({"do":"store","get":"TotalCash"})").is_null());
  EXPECT_TRUE(ok(R"({"do":"store","get":"SensAim"})").is_null());
  EXPECT_EQ(ok(R"({"do":"get","path":"scene.name"})"), "First");
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.count"})"), 3);
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.mood"})"), "Calm");
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.levels[0].reward"})"), 100);
  EXPECT_EQ(ok(R"({"do":"get","path":"time.timeScale"})"), 1.0);
  // The edges themselves are fine.
  ok(R"({"do":"store","set":"TotalCash","int":2147483647})");
  ok(R"({"do":"set","path":"DriverProbe.count","value":-2147483648})");
  // The literal is long long because 2147483648, before the minus is applied, does not fit a
  // 32-bit int.
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.count"})"), -2147483648LL);
}

// A rejected set of a reference, a list or a record leaves the field as it was.
TEST_F(DriverFixture, ARejectedSetLeavesTheFieldAsItWas) {
  ok(R"({"do":"start"})");
  // The last two start with a part that is valid: reward 1 in the first record, reward 7 in the
  // other. Writing while still checking would leave that part behind, so the whole value has to be
  // converted before the field changes.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"do":"set","path":"DriverProbe.friend","value":"/Nowhere:DriverProbe"})", "no object"},
      {R"({"do":"set","path":"DriverProbe.friend","value":"/Panel/Hidden"})", "has no DriverProbe"},
      {R"({"do":"set","path":"DriverProbe.levels","value":[{"reward":1},{"reward":"lots"}]})", "[1].reward: expected an integer"},
      {R"({"do":"set","path":"DriverProbe.levels[1]","value":{"reward":7,"target":"all"}})", "target"},
  };
  for (const auto& [line, message] : bad) EXPECT_NE(fails(line).find(message), std::string::npos) << line;
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.friend"})"), "/Panel/Label:DriverProbe");
  EXPECT_EQ(ok(R"({"do":"get","path":"DriverProbe.levels"})"),
            Json::parse(R"([{"reward":100,"target":2},{"reward":250,"target":5}])"));
}

// until on a path that names nothing fails at once instead of waiting out its timeout.
TEST_F(DriverFixture, UntilOnAPathThatDoesNotResolveFailsAtOnce) {
  ok(R"({"do":"start"})");
  const std::pair<const char*, const char*> bad[] = {
      {R"({"do":"until","path":"/Nowhere.active","equals":true,"timeout":30})", "no object at \"/Nowhere\""},
      {R"({"do":"until","path":"NoSuchType.x","equals":1,"timeout":30})", "unknown type"},
      {R"({"do":"until","path":"DriverProbe.nothing","equals":1,"timeout":30})", "has no field"},
  };
  for (const auto& [line, message] : bad) EXPECT_NE(fails(line).find(message), std::string::npos) << line;
  // Waiting out even one of the timeouts would put the clock at 30 seconds or more; a tenth of a
  // second leaves room for little beyond the frame that start runs.
  EXPECT_LT(ok(R"({"do":"get","path":"time.realtime"})").get<double>(), 0.1);
}

// A frame time so short that a wait would run more frames than any script needs is refused.
TEST_F(DriverFixture, WaitsTooLongForTheFrameTimeAreRefused) {
  // A second driver over the same engine, with its own frame time. One second at 1e-12 a frame
  // would take a million million frames.
  Driver fine(*engine, 1e-12);
  // A frame count is never -1, so the until could end only by its timeout and needs the same limit
  // as the wait.
  for (const char* line : {R"({"do":"wait","seconds":1})", R"({"do":"until","path":"time.frameCount","equals":-1,"timeout":1})"}) {
    Json r = fine.executeLine(line);
    EXPECT_FALSE(r.value("ok", true)) << line;
    EXPECT_NE(r.value("error", std::string()).find("frames"), std::string::npos) << r.dump();
  }
  // Nothing was started in this test, so 0 means that the refusal came before the first frame.
  EXPECT_EQ(engine->time().frameCount, 0);
}

TEST(DriverFlags, TimingFlagsThatAreNotRealSecondsAreRefused) {
  // The shell takes a redirection anywhere on the line, so a flag added after it still reaches the
  // program. With empty input, a driver that does start finds no commands and ends.
  std::string base = std::string("COMMANDO_ASSETS=") + COMMANDO_TEST_DATA + "/plain " + COMMANDO_BINARY +
                     " --headless --memory-store --driver < /dev/null ";
  for (const char* flag : {"--frame-dt nan", "--frame-dt inf", "--frame-dt 1e-12", "--frame-dt 0", "--frame-dt -1"}) {
    std::string errFile = std::filesystem::temp_directory_path() / ("frame_dt_" + std::to_string(::getpid()));
    int status = std::system((base + flag + " > /dev/null 2> " + errFile).c_str());
    EXPECT_NE(WEXITSTATUS(status), 0) << flag;
    std::ifstream err(errFile);
    std::string text((std::istreambuf_iterator<char>(err)), {});
    EXPECT_NE(text.find("--frame-dt"), std::string::npos) << flag << ": " << text;
    std::filesystem::remove(errFile);
  }
  // The same command with a usable value must succeed, which shows that the refusals above come
  // from the flag and not from the rest of the command line.
  EXPECT_EQ(std::system((base + "--frame-dt 0.02 > /dev/null 2>&1").c_str()), 0);
}

}  // namespace

namespace {

// A store set that does not reach the file is a failure, and the stored value stays.
[[noreturn]] void storeSetOnReadOnlyProfile(const std::filesystem::path& dir) {
  // Comes before the store is opened, so that the engine opens it without the right to write. The
  // change is to the whole process, which is why this function runs in a child that never returns
  // to the test.
  cdtest::asPlayerWhoCannotWrite();
  Log::setEcho(false);
  BootOptions o;
  o.profileDir = dir;
  o.manualClock = true;
  o.assetRoot = std::string(COMMANDO_TEST_DATA) + "/assets";
  std::string error;
  auto engine = makeEngine(o, error);
  // Exit code 5 means no engine came up, 3 that the set or the value read back was wrong, and 0
  // that both were right. _Exit ends the child at once, without running destructors.
  if (!engine) std::_Exit(5);
  Driver driver(*engine);
  Json set = driver.executeLine(R"({"do":"store","set":"TotalCash","int":5})");
  Json get = driver.executeLine(R"({"do":"store","get":"TotalCash"})");
  std::fprintf(stderr, "%s\n%s\n", set.dump().c_str(), get.dump().c_str());
  const bool refused = set["ok"] == false && set["error"].get<std::string>().find("readonly") != std::string::npos;
  // Both halves are needed: a refused set could still have changed the value in memory, so the get
  // must give the 1200 written beforehand and not the 5.
  std::_Exit(refused && get["value"] == 1200 ? 0 : 3);
}

TEST(DriverStoreDeathTest, AStoreSetThatWasNotSavedFails) {
  auto dir = std::filesystem::temp_directory_path() / ("driver_ro_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Written before the profile is made read-only, so there is an older value that the refused set
  // must leave alone.
  SettingsStore::openFile(dir / "settings.db")->setInt("TotalCash", 1200);
  cdtest::makeReadOnly(dir, dir / "settings.db");
  // Runs the call in a child process and checks its exit code, so the parent keeps its own rights
  // and can remove the directory afterwards. The two replies printed by the child appear in
  // gtest's message if the code is not 0.
  EXPECT_EXIT(storeSetOnReadOnlyProfile(dir), ::testing::ExitedWithCode(0), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
