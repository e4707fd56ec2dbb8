// The player's trigger zones with real physics: the ride button near "Ride" zones and the climbing
// trigger armed by an edge zone.
#include "platform/engine/type_builder.h"
#include "platform/fps/kit_scene.h"
#include "platform/physics/colliders.h"
#include "player/player_triggers.h"

using namespace cd;
using kittest::Json;

namespace {

// Stands in for the riding controller until the horse arrives: only its ride button is used.
class RideStandIn : public Component {
 public:
  Ref<Object> rideButton;
  // Lets the scene data below fill the button by name from the path "/RideBtn".
  static void reflect(TypeBuilder<RideStandIn>& t) { t.field("rideButton", &RideStandIn::rideButton); }
};

// Builds a trigger cube with 4 m sides, reaching 2 m to each side of x; components passed in extra
// go after the collider.
Json zone(const std::string& name, const std::string& tag, float x, Json extra = Json::array()) {
  Json components = Json::array({Json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {4, 4, 4}}}});
  for (auto& c : extra) components.push_back(c);
  return {{"name", name}, {"tag", tag}, {"position", {x, 0, 0}}, {"components", components}};
}

struct PlayerTriggers : kittest::KitScene {
  void SetUp() override {
    KitScene::SetUp();
    // The type must be known before load, which creates the component from its name.
    registerComponent<RideStandIn>("RideStandIn");
    Json edge = Json::array({Json{{"type", "EdgeClimbTriggerActivate"}, {"triggerToActivate", "/Climb:BoxCollider"}}});
    // Along x, HorseA covers -2 to 2, HorseB 1 to 5 and Edge 18 to 22. The player starts at -10,
    // outside them all, and no test walks to the climbing trigger at 40.
    load(Json{{"objects",
               {{{"name", "Rider"}, {"components", {{{"type", "RideStandIn"}, {"rideButton", "/RideBtn"}}}}},
                {{"name", "RideBtn"}, {"active", false}},
                zone("HorseA", "Ride", 0), zone("HorseB", "Ride", 3), zone("Edge", "Untagged", 20, edge),
                {{"name", "Climb"},
                 {"position", {40, 0, 0}},
                 {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"enabled", false}}}}},
                {{"name", "Player"},
                 {"tag", "Player"},
                 {"position", {-10, 0, 0}},
                 {"components",
                  {{{"type", "CapsuleCollider"}},
                   {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                   {{"type", "PlayerCollisionDetection"}, {"riderType", "RideStandIn"}}}}}}}});
    frame();
  }
  // Jumps straight to x without crossing the zones between, then gives physics a tenth of a second
  // to report what was entered and left.
  void goTo(float x) {
    at("/Player").transform.setPosition({x, 0, 0});
    run(0.1);
  }
  bool rideShown() { return at("/RideBtn").activeSelf(); }
};

TEST_F(PlayerTriggers, TheRideButtonShowsInARideZoneAndGoesOnLeavingAny) {
  EXPECT_TRUE(get<PlayerCollisionDetection>("/Player").horseController) << "found by its type";
  EXPECT_FALSE(rideShown());
  goTo(0);
  EXPECT_TRUE(rideShown());
  goTo(1.5f);  // in both zones now
  EXPECT_TRUE(rideShown());
  // x 4 is 2 m past HorseA's edge but inside HorseB. The button goes off on any exit; zones still
  // occupied are not counted.
  goTo(4);  // out of the first, still in the second
  EXPECT_FALSE(rideShown()) << "leaving one zone hides it";
  goTo(-10);
  EXPECT_FALSE(rideShown());
}

TEST_F(PlayerTriggers, AnEdgeZoneArmsTheClimbingTrigger) {
  EXPECT_FALSE(get<BoxCollider>("/Climb").enabled());
  // Entering the edge zone enables a collider on another object, 20 m further along.
  goTo(20);
  EXPECT_TRUE(get<BoxCollider>("/Climb").enabled());
  // Leaving has no opposite effect here, unlike the ride zones.
  goTo(-10);
  EXPECT_TRUE(get<BoxCollider>("/Climb").enabled()) << "stays armed";
}

}  // namespace
