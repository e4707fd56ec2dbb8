// Scene files, copies, destruction, survivors and scene changes.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"
#include "support/asset_folder_engine.h"

using namespace cd;

namespace {

// Has one field for each kind of value the tests load: an object reference, a component reference,
// a list of references, a colour and a vector.
class Holder : public Component {
 public:
  Ref<Object> target;
  Ref<Holder> peer;
  std::vector<Ref<Object>> list;
  Color tint;
  Vec3 offset;
  // Shared by all Holders and counted in onDestroy, so it can still be read once the objects are
  // gone.
  static inline int destroyed = 0;
  void onDestroy() override { ++destroyed; }
  static void reflect(TypeBuilder<Holder>& t) {
    t.field("target", &Holder::target).field("peer", &Holder::peer).field("list", &Holder::list)
        .field("tint", &Holder::tint).field("offset", &Holder::offset);
  }
};

// Starts an engine on a folder of its own and loads scene text through loadErrors, which the tests
// use both to check messages and to put a scene in place.
struct SceneFixture : cdtest::AssetFolderEngine {
  void SetUp() override {
    registerComponent<Holder>("Holder");
    startEngine("scene_test", {"scenes", "prefabs"});
    // The counter is static and would otherwise carry over from a test run earlier in the same
    // process.
    Holder::destroyed = 0;
  }
  // An empty result means that the new scene is now the active one. On errors the previous scene
  // stays, and the messages are returned.
  std::vector<std::string> loadErrors(const std::string& text) {
    write("scenes/t.json", text);
    auto b = SceneBuilder::fromFile(engine->assets(), dir / "scenes/t.json", "t", -1);
    b->finish();
    if (b->ok()) engine->replaceActiveScene(b->takeScene());
    return b->errors();
  }
};

TEST_F(SceneFixture, ValidationNamesFileObjectAndField) {
  struct Case { const char* scene; const char* message; };
  // An object error starts with the object's path and a component error adds ":Holder". List
  // entries count from zero: "/A" resolves twice, so the missing third one is list[2]. The last
  // two cases fail before any object is reached and have no path.
  const Case cases[] = {
      {R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})", "/A: unknown component type \"Nope\""},
      {R"({"objects":[{"name":"A","components":[{"type":"Holder","bogus":1}]}]})", "/A:Holder: unknown field \"bogus\""},
      {R"({"objects":[{"name":"A","components":[{"type":"Holder","target":"/Missing"}]}]})", "/A:Holder: target: no object at \"/Missing\""},
      {R"({"objects":[{"name":"A","components":[{"type":"Holder","list":["/A","/A","/Missing"]}]}]})", "/A:Holder: list[2]: no object at \"/Missing\""},
      {R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Holder","tint":"red"}]}]}]})", "/A/B:Holder: tint: expected a colour"},
      {R"({"objects":[{"name":"A","components":[{"type":"Holder","peer":"/A:Nope"}]}]})", "unknown component type \"Nope\""},
      {R"({"objects":[{"name":"A","prefab":"Ghost"}]})", "/A: prefab: no prefab asset named \"Ghost\""},
      {R"({"objects":[{"name":"A","colour":1}]})", "/A: unknown object key \"colour\""},
      {R"({"objects":[{"name":"A","prefab":"../../etc/passwd"}]})", "is not a valid prefab asset name"},
      {R"({"objects": 3})", "\"objects\" must be a list"},
      {R"({"objects": [)", "not valid JSON"},
  };
  for (const auto& c : cases) {
    auto errors = loadErrors(c.scene);
    ASSERT_FALSE(errors.empty()) << c.scene;
    // The scene file must be named as well, even where the fault is an unknown prefab.
    EXPECT_NE(errors.front().find("t.json"), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find(c.message), std::string::npos) << errors.front();
  }
}

TEST_F(SceneFixture, PrefabCopiesPointIntoThemselvesAndTakeOverrides) {
  // Paths inside a prefab start at its own root. "/Guard/Head" must therefore become /G1/Head and
  // /G2/Head in the copies, although those roots carry other names. The peer gives no component
  // type and still finds the Holder on that object.
  write("prefabs/Guard.json", R"({"name":"Guard","children":[{"name":"Head"}],
     "components":[{"type":"Holder","target":"/Guard/Head","peer":"/Guard","tint":"#ff0000"}]})");
  // "set" is keyed by component type and then by field. G2's list uses scene paths, and one of
  // them, "/G1/Head", is an object that G1's prefab brings in.
  ASSERT_TRUE(loadErrors(R"({"objects":[
     {"name":"G1","prefab":"Guard","position":[1,0,0]},
     {"name":"G2","prefab":"Guard","set":{"Holder":{"offset":[0,2,0],"list":["/G1","/G1/Head"]}}}]})").empty());
  auto* g1 = engine->findByPath("/G1")->getComponent<Holder>();
  auto* g2 = engine->findByPath("/G2")->getComponent<Holder>();
  EXPECT_EQ(g1->target.get(), engine->findByPath("/G1/Head"));
  EXPECT_EQ(g2->target.get(), engine->findByPath("/G2/Head"));
  EXPECT_EQ(g2->peer.get(), g2);
  EXPECT_EQ(g1->tint, (Color{1, 0, 0, 1}));
  EXPECT_EQ(g2->offset, (Vec3{0, 2, 0}));
  ASSERT_EQ(g2->list.size(), 2u);
  EXPECT_EQ(g2->list[1].get(), engine->findByPath("/G1/Head"));

  // A copy of a live object: inside references follow the copy, outside ones stay.
  g1->list = {engine->findByPath("/G2")};
  // G1 stands at x = 1. The position given here replaces that, so the copy is expected at x = 5.
  Object* copy = engine->instantiate(*engine->findByPath("/G1"), {5, 0, 0}, Quat::euler(0, 90, 0));
  ASSERT_NE(copy, nullptr);
  auto* h = copy->getComponent<Holder>();
  // The copy's own Head, not the one under G1 that the original points to.
  EXPECT_EQ(h->target.get(), copy->findChild("Head"));
  EXPECT_EQ(h->peer.get(), h);
  EXPECT_EQ(h->list[0].get(), engine->findByPath("/G2"));
  EXPECT_NEAR(copy->transform.position().x, 5, 1e-5);

  const Prefab* prefab = engine->assets().get<Prefab>("Guard");
  // Instantiating the asset directly, with no scene file involved, must resolve the inner paths in
  // the same way.
  Object* fresh = engine->instantiate(*prefab, {0, 0, 3}, Quat{});
  EXPECT_EQ(fresh->getComponent<Holder>()->target.get(), fresh->findChild("Head"));
}

TEST_F(SceneFixture, DestroyTimingHandlesAndSurvivors) {
  ASSERT_TRUE(loadErrors(R"({"objects":[{"name":"A","components":[{"type":"Holder"}]},
     {"name":"B","components":[{"type":"Holder"}]},{"name":"Keep","components":[{"type":"Holder"}]},
     {"name":"Now","children":[{"name":"Child","components":[{"type":"Holder"}]}]}]})").empty());
  Ref<Object> a = engine->findByPath("/A");
  Ref<Object> b = engine->findByPath("/B");
  engine->destroy(*a);
  // The second argument is a delay in seconds.
  engine->destroy(*b, 1.0);
  // destroy leaves the object alive until the next step, so the handle still holds here.
  EXPECT_TRUE(a);
  engine->step(1.0 / 60);
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  // With the step above this makes 59 frames, about 0.983 s, so B must still be there. The two
  // frames after it make 61, about 1.017 s, past the one-second delay.
  engine->runFrames(58, 1.0 / 60);
  EXPECT_TRUE(b);
  engine->runFrames(2, 1.0 / 60);
  EXPECT_FALSE(b);
  Ref<Object> child = engine->findByPath("/Now/Child");
  // This one takes effect within the call, and the child goes with its parent.
  engine->destroyImmediate(*engine->findByPath("/Now"));
  EXPECT_FALSE(child);
  // A, B and Child. Now itself has no Holder, and Keep is still alive.
  EXPECT_EQ(Holder::destroyed, 3);

  engine->makeSurvivor(*engine->findByPath("/Keep"));
  // A successful load replaces the active scene. Keep must come through it and stand beside the
  // new object.
  ASSERT_TRUE(loadErrors(R"({"objects":[{"name":"Fresh"}]})").empty());
  EXPECT_NE(engine->findByName("Keep"), nullptr);
  EXPECT_NE(engine->findByName("Fresh"), nullptr);
}

TEST_F(SceneFixture, AsyncLoadReportsRealProgressThenSwitches) {
  std::string objects;
  for (int i = 0; i < 200; ++i) objects += std::string(i ? "," : "") + R"({"name":"O)" + std::to_string(i) + "\"}";
  write("scenes/big.json", R"({"objects":[)" + objects + "]}");
  write("scenes/small.json", R"({"objects":[{"name":"Small"}]})");
  engine->scenes().setBuildList({{"Small", "scenes/small.json"}, {"Big", "scenes/big.json"}});
  std::string error;
  ASSERT_TRUE(engine->scenes().loadNow(0, error)) << error;
  // With 200 objects and a budget of 50, the load should spread over at least 200 / 50 = 4 steps,
  // which is checked below.
  engine->scenes().asyncBudget = 50;
  auto op = engine->scenes().loadSceneAsync("Big");
  std::vector<float> seen;
  while (!op->isDone()) {
    engine->step(1.0 / 60);
    seen.push_back(op->progress());
    // Ends the test if the load does not finish, instead of looping on.
    ASSERT_LT(seen.size(), 20u);
  }
  EXPECT_GE(seen.size(), 4u);
  // Progress may stand still from one step to the next but must not fall back.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine->activeScene().name, "Big");
  // The old scene has to be gone once the switch is made, and O199, the last object in the file,
  // has to be there.
  EXPECT_EQ(engine->findByName("Small"), nullptr);
  EXPECT_NE(engine->findByName("O199"), nullptr);
}

}  // namespace
