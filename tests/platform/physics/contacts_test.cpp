#include "platform/engine/collision.h"
#include "platform/engine/type_builder.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/scene_fixture.h"

using namespace cd;

namespace {

std::vector<std::string>& heard() {
  static std::vector<std::string> h;
  return h;
}

// Writes down every contact its object hears; can switch the other side off when entered.
class ContactProbe : public Component {
 public:
  bool switchOffOther = false;
  void onTriggerEnter(Object& other) override {
    heard().push_back(object().name + " enter " + other.name);
    if (switchOffOther) other.setActive(false);
  }
  void onTriggerExit(Object& other) override { heard().push_back(object().name + " exit " + other.name); }
  void onCollisionEnter(const Collision& c) override {
    heard().push_back(object().name + " hit " + c.other->name + " " + c.other->tag);
    normal = c.normal;
    relativeVelocity = c.relativeVelocity;
  }
  Vec3 normal{}, relativeVelocity{};
  static void reflect(TypeBuilder<ContactProbe>& t) { t.field("switchOffOther", &ContactProbe::switchOffOther); }
};

struct Contacts : cd::testing::SceneFixture {
  void SetUp() override {
    SceneFixture::SetUp();
    registerComponent<ContactProbe>("ContactProbe");
    heard().clear();
  }
  // Walks an object along x, one physics step per frame.
  void walk(Object& o, float fromX, float toX, float step) {
    for (float x = fromX; step > 0 ? x <= toX : x >= toX; x += step) {
      o.transform.setPosition({x, 1, 0});
      run(0.02);
    }
  }
};

constexpr const char* kDoorway = R"({"objects":[
  {"name":"Zone","position":[0,1,0],"components":[{"type":"BoxCollider","size":[2,2,2],"isTrigger":true},
    {"type":"ContactProbe"}]},
  {"name":"Wall","position":[0,1,5],"components":[{"type":"BoxCollider"}]},
  {"name":"Player","position":[-5,1,0],"components":[{"type":"CapsuleCollider","radius":0.4},
    {"type":"Rigidbody","isKinematic":true},{"type":"ContactProbe"}]}]})";

TEST_F(Contacts, TriggerEntryAndExitReachBothSidesOnce) {
  load(kDoorway);
  Object& player = object("/Player");
  walk(player, -5, 5, 0.25f);
  EXPECT_EQ(heard(), (std::vector<std::string>{"Zone enter Player", "Player enter Zone", "Zone exit Player",
                                               "Player exit Zone"}));
  // Static triggers and static colliders never hear of each other.
  object("/Zone").transform.setPosition({0, 1, 5});
  run(0.1);
  EXPECT_EQ(heard().size(), 4u);
}

TEST_F(Contacts, EachSideIsCheckedAgainBeforeItsHandlerRuns) {
  load(kDoorway);
  component<ContactProbe>("/Zone").switchOffOther = true;
  Object& player = object("/Player");
  walk(player, -5, 0, 0.25f);
  // The zone heard first and switched the player off, so the player hears nothing; its leaving
  // is news to the zone.
  EXPECT_EQ(heard(), (std::vector<std::string>{"Zone enter Player", "Zone exit Player"}));
}

TEST_F(Contacts, TriggersMovingWithABodyAndDestroyedOnes) {
  load(R"({"objects":[
    {"name":"Pickup","position":[3,1,0],"components":[{"type":"SphereCollider","isTrigger":true},{"type":"ContactProbe"}]},
    {"name":"Player","position":[0,1,0],"components":[{"type":"SphereCollider","radius":0.3,"isTrigger":true},
      {"type":"Rigidbody","isKinematic":true},{"type":"ContactProbe"}]}]})");
  walk(object("/Player"), 0, 3, 0.25f);
  EXPECT_EQ(heard(), (std::vector<std::string>{"Pickup enter Player", "Player enter Pickup"}));
  engine->destroy(object("/Pickup"));
  run(0.1);
  EXPECT_EQ(heard().size(), 2u);  // nobody is left to tell, and the player is not told of a ghost
}

TEST_F(Contacts, CollisionEntryTellsBothSidesOnceWithNormalAndTag) {
  load(R"({"objects":[
    {"name":"Ground","tag":"Terrain","components":[{"type":"BoxCollider","size":[20,1,20],"center":[0,-0.5,0]},
      {"type":"ContactProbe"}]},
    {"name":"Crate","position":[0,3,0],"components":[{"type":"BoxCollider"},{"type":"Rigidbody","mass":2},
      {"type":"ContactProbe"}]}]})");
  run(3.0);
  std::sort(heard().begin(), heard().end());
  EXPECT_EQ(heard(), (std::vector<std::string>{"Crate hit Ground Terrain", "Ground hit Crate Untagged"}));
  auto& crate = component<ContactProbe>("/Crate");
  EXPECT_NEAR(crate.normal.y, 1.0f, 1e-3);
  EXPECT_GT(crate.relativeVelocity.y, 4.0f);  // the ground came up at it at about 6 m/s
  EXPECT_NEAR(component<ContactProbe>("/Ground").normal.y, -1.0f, 1e-3);
}

}  // namespace
