// Scene and prefab files written to break the loader: wrong types, numbers out of range, folders
// where files belong, nesting and prefab fan-out without end. Each is an error that names the
// file and the object, in the loader, in validate and in the running game.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/engine/event.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"
#include "support/asset_folder_engine.h"

using namespace cd;

namespace {

// A trigger whose event the scene binds, and a hit counter it calls.
class Trigger : public Component {
 public:
  // Scene JSON fills this through the reflected name "onFire", as a list of bindings that give a
  // target and the name of an op to call.
  Event onFire;
  static void reflect(TypeBuilder<Trigger>& t) { t.field("onFire", &Trigger::onFire); }
};
class HitCounter : public Component {
 public:
  int hits = 0;
  void Hit() { ++hits; }
  // The op name "Hit" is what a binding's "call" key refers to. Without the op entry the event
  // could not find the method by name, though a scene could still set the hits field.
  static void reflect(TypeBuilder<HitCounter>& t) { t.field("hits", &HitCounter::hits).op("Hit", &HitCounter::Hit); }
};

// Registers both component types before the engine starts, so that scene text can name them, then
// works in a folder holding "scenes" and "prefabs".
struct HostileScene : cdtest::AssetFolderEngine {
  void SetUp() override {
    registerComponent<Trigger>("Trigger");
    registerComponent<HitCounter>("HitCounter");
    startEngine("scene_hostile", {"scenes", "prefabs"});
  }
  // Builds the file to the end in one go and hands back the builder's errors. The built scene is
  // not taken, so the active scene stays as it was whether or not the load succeeds.
  std::vector<std::string> loadErrors(const std::filesystem::path& file) {
    auto b = SceneBuilder::fromFile(engine->assets(), file, "t", -1);
    b->finish();
    return b->errors();
  }
};

TEST_F(HostileScene, TypeConfusedFilesAreLocatedErrors) {
  // Two wrong names in one prefab. The fourth case below expects the root's to be reported first,
  // as "/?", and under the prefab's file name, not the scene's.
  write("prefabs/Numbered.json", R"({"name": 5, "children": [{"name": []}]})");
  struct Case { const char* scene; const char* message; };
  // An object without a usable name shows as "?" after the path of its parents, hence "/A/?" for a
  // child of A. 1e400 is beyond a double, so the parser refuses the file before any object is
  // built. 36 characters come before that number, which gives column 37.
  const Case cases[] = {
      {R"({"objects":[{"name":null}]})", "/?: \"name\" must be a string"},
      {R"({"objects":[{"name":"A","children":[{"name":{"x":1}}]}]})", "/A/?: \"name\" must be a string"},
      {R"({"objects":[{"name":"A","position":[1e400,0,0]}]})", "t.json: not valid JSON: line 1, column 37: number overflow parsing '1e400'"},
      {R"({"objects":[{"name":"A","prefab":"Numbered"}]})", "Numbered.json: /?: \"name\" must be a string"},
  };
  for (const auto& c : cases) {
    write("scenes/t.json", c.scene);
    // The loader and validate read the same text and must both put the expected message first.
    for (const auto& errors : {loadErrors(dir / "scenes/t.json"), validateFile(engine->assets(), dir / "scenes/t.json")}) {
      // This has to stop the test, since front() on an empty vector is undefined.
      ASSERT_FALSE(errors.empty()) << c.scene;
      EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
    }
  }
  // A directory whose name ends in .json. Both readers must give one error that is exactly the
  // path and the reason, so the comparison is for equality and not for a substring.
  std::filesystem::create_directories(dir / "scenes/folder.json");
  for (const auto& errors : {loadErrors(dir / "scenes/folder.json"), validateFile(engine->assets(), dir / "scenes/folder.json")}) {
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front(), (dir / "scenes/folder.json").string() + ": is a folder, not a file");
  }
}

TEST_F(HostileScene, DepthAndFanOutAreCapped) {
  // Levels of children: deeper than the tree may go, and deeper than any stack walks.
  auto nested = [](int levels) {
    // nested(1) gives {"objects":[{"name":"D","children":[{}]}]}: one named object around an empty
    // one.
    std::string text = R"({"objects":[)";
    for (int i = 0; i < levels; ++i) text += R"({"name":"D","children":[)";
    text += "{}";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
  };
  // Each level opens two brackets, so 200 levels make 2 + 400 + 1 = 403 of them. That stays under
  // the parser's limit of 512, and the file gets as far as the 128-level limit on objects.
  write("scenes/deep.json", nested(200));
  auto errors = loadErrors(dir / "scenes/deep.json");
  // One error for the whole chain, not one for every object below the limit.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find("deep.json: /D/D/D"), std::string::npos);
  EXPECT_NE(errors.front().find("objects nest deeper than 128 levels"), std::string::npos) << errors.front();
  // Now the parser's own limit must end the load before any object tree exists, so the message
  // gives a line and column instead of an object path.
  write("scenes/deep.json", nested(100000));
  errors = loadErrors(dir / "scenes/deep.json");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find("deep.json: not valid JSON: line 1, column "), std::string::npos) << errors.front();
  EXPECT_NE(errors.front().find("nests deeper than 512 levels"), std::string::npos) << errors.front();

  // Small prefabs each holding eight copies of the one before: 8^6 objects from one line.
  write("prefabs/P0.json", R"({"name":"P0"})");
  // P6 stands for 1 + 8 + 64 + 512 + 4096 + 32768 + 262144 = 299593 objects. P5 would come to
  // 37449, under the cap of 100000, so the sixth round is what breaks it.
  for (int k = 1; k <= 6; ++k) {
    std::string copies;
    for (int i = 0; i < 8; ++i) copies += std::string(i ? "," : "") + R"({"prefab":"P)" + std::to_string(k - 1) + "\"}";
    write("prefabs/P" + std::to_string(k) + ".json", R"({"name":"P)" + std::to_string(k) + R"(","children":[)" + copies + "]}");
  }
  write("scenes/fan.json", R"({"objects":[{"name":"Fan","prefab":"P6"}]})");
  errors = loadErrors(dir / "scenes/fan.json");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors.front().find("makes more than 100000 objects"), std::string::npos) << errors.front();
}

// Found by the scene fuzzer: a copy of a live object whose event calls a component outside the
// copy was refused, because the copy writes such a target as a handle.
TEST_F(HostileScene, ACopyKeepsEventBindingsToObjectsOutsideIt) {
  // A target is an object path, a colon and a component type. Pad is copied below and Score is
  // not, so the binding points out of the copied tree.
  write("scenes/t.json", R"({"objects":[{"name":"Score","components":[{"type":"HitCounter"}]},
     {"name":"Pad","components":[{"type":"Trigger","onFire":[{"target":"/Score:HitCounter","call":"Hit"}]}]}]})");
  auto b = SceneBuilder::fromFile(engine->assets(), dir / "scenes/t.json", "t", -1);
  b->finish();
  ASSERT_TRUE(b->ok()) << b->errors().front();
  // The scene must be live before findByPath and instantiate can work on its objects.
  engine->replaceActiveScene(b->takeScene());
  Object* copy = engine->instantiate(*engine->findByPath("/Pad"), {1, 0, 0}, Quat{});
  ASSERT_NE(copy, nullptr);
  copy->getComponent<Trigger>()->onFire.invoke();
  // Only the copy's event was fired, so this one hit came through the copied binding to the single
  // live Score.
  EXPECT_EQ(engine->findByPath("/Score")->getComponent<HitCounter>()->hits, 1);
}

TEST_F(HostileScene, GameKeepsItsSceneWhenTheNextOneIsBroken) {
  write("scenes/start.json", R"({"objects":[{"name":"Start"}]})");
  write("scenes/menu.json", R"({"objects":[{"name":"Menu","children":[{"name":false}]}]})");
  // loadNow below takes an index into this list, while loadScene takes a name from it.
  engine->scenes().setBuildList({{"Start", "scenes/start.json"}, {"Menu", "scenes/menu.json"}});
  std::string error;
  ASSERT_TRUE(engine->scenes().loadNow(0, error)) << error;
  std::vector<std::string> logged;
  // The recorder holds a reference to the local list, so the previous one must be put back before
  // the test returns.
  auto previous = Log::setRecorder([&](const LogLine& l) {
    if (l.level == LogLevel::Error) logged.push_back(l.text);
  });
  // No error comes back from this call. The load happens during the steps that follow, and its
  // failure is seen in the log.
  engine->scenes().loadScene("Menu");
  engine->step(1.0 / 60);
  engine->step(1.0 / 60);
  Log::setRecorder(previous);
  EXPECT_EQ(engine->activeScene().name, "Start");
  EXPECT_NE(engine->findByName("Start"), nullptr);
  ASSERT_FALSE(logged.empty());
  EXPECT_NE(logged.front().find("menu.json: /Menu/?: \"name\" must be a string"), std::string::npos) << logged.front();
}

// Three files with three outcomes in one run: a has a wrong type, b a number too large to parse,
// and c is good. c must still be reported after the two failures.
TEST_F(HostileScene, ValidateGoesOnPastBrokenFilesAndNamesEach) {
  write("build.json", R"({"scenes":[{"name":"A","file":"scenes/a.json"},{"name":"B","file":"scenes/b.json"},
                                     {"name":"C","file":"scenes/c.json"}]})");
  write("scenes/a.json", R"({"objects":[{"name":null}]})");
  write("scenes/b.json", R"({"objects":[{"name":"B","scale":[1,1,-1e999]}]})");
  write("scenes/c.json", R"({"objects":[{"name":"C"}]})");
  std::string out = (dir / "out.txt").string();
  // The variable is set for this one command. "2>&1" has to follow the redirect to the file, or
  // error output would go to the old stdout.
  std::string cmd = "COMMANDO_ASSETS=" + dir.string() + " " + COMMANDO_BINARY + " validate > " + out + " 2>&1";
  int status = std::system(cmd.c_str());
  // std::system returns a wait status, and WEXITSTATUS means something only if the process exited
  // by itself.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(out);
  // The empty braces become the end-of-stream iterator, so the whole output is read.
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find("a.json: /?: \"name\" must be a string"), std::string::npos) << text;
  EXPECT_NE(text.find("b.json: not valid JSON"), std::string::npos) << text;
  EXPECT_NE(text.find("c.json: ok"), std::string::npos) << text;
}

}  // namespace
