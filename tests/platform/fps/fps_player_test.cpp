/*
 * Drives the player and camera look components through small JSON scenes loaded into a headless
 * engine. The player fixture hooks the health and death callbacks right after each load, so hits
 * land in its own records for the test to compare. Most checks follow one pattern: set an input
 * flag, the time scale or a field, step at least one frame, then read the result, because the
 * components act on such changes only when the engine steps.
 */
#include <cmath>
#include <limits>

#include "platform/fps/camera_look.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/kit_scene.h"

using namespace cd;
using kittest::Json;

namespace {

using kittest::KitTestInput;

struct FpsPlayerTest : kittest::KitScene {
  std::vector<float> reports;
  int deaths = 0;

  FpsPlayer& player() { return get<FpsPlayer>("/Player"); }
  KitTestInput& input() { return get<KitTestInput>("/Player"); }

  // Takes the fields by value, so a test passes only its overrides and the type and view are added
  // here. Every load brings in a new player, so the callbacks have to be hooked again each time.
  void loadPlayer(Json playerFields = Json::object()) {
    playerFields["type"] = "FpsPlayer";
    playerFields["view"] = "/Player/View";
    load(Json{{"objects",
               {{{"name", "Player"},
                 {"components", {playerFields, {{"type", "KitTestInput"}}}},
                 {"children", {{{"name", "View"}, {"position", {0, 1.6, 0}}}}}}}}});
    player().onHealthChanged = [this](float hp) { reports.push_back(hp); };
    player().onDied = [this] { ++deaths; };
    frame();
  }
};

TEST_F(FpsPlayerTest, EveryLandedHitReportsWhatIsLeftAndBelowOnePointThePlayerDies) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::vector<float> hits;
    std::vector<float> reports;
    bool dead;
  };
  // The player starts with 100 hit points, so a hit of 30 reports 70. A refused hit reports
  // nothing at all: -5, NaN and 20 give the single report 80.
  const Case cases[] = {
      {{30}, {70}, false},
      {{99}, {1}, false},             // one hit point left is still alive
      {{99.5f}, {0.5f}, true},        // below one is not
      {{150}, {0}, true},             // never reported below zero
      {{-5, nan, 20}, {80}, false},   // nonsense amounts do not heal or poison
      {{100, 10, 10}, {0}, true},     // a dead player takes no more hits
  };
  for (const Case& c : cases) {
    // The records belong to the fixture, which lasts through all the rows, so they are emptied
    // before each new player.
    reports.clear();
    deaths = 0;
    loadPlayer();
    for (float h : c.hits) player().applyDamage(h, nullptr, false);
    EXPECT_EQ(reports, c.reports) << "first hit " << c.hits.front();
    EXPECT_EQ(player().dead(), c.dead);
    EXPECT_EQ(deaths, c.dead ? 1 : 0);
    EXPECT_EQ(player().acceptsInput(), !c.dead);
  }
}

TEST_F(FpsPlayerTest, DeathDropsTheView) {
  loadPlayer({{"deathViewDrop", 1.4}, {"deathViewDropTime", 0.5}});
  // Leaves 60 hit points, so the view must stay at 1.6. The next hit takes exactly those 60 and
  // starts the drop.
  player().applyDamage(40, &at("/Player"), true);
  EXPECT_FLOAT_EQ(at("/Player/View").transform.localPosition().y, 1.6f);
  player().applyDamage(60, nullptr, false);
  run(0.25);
  float halfway = at("/Player/View").transform.localPosition().y;
  // Half of the drop time has passed. The bounds only ask that the view is on its way from 1.6 to
  // 0.2, not how it is eased.
  EXPECT_LT(halfway, 1.5f);
  EXPECT_GT(halfway, 0.3f);
  run(0.5);
  // 1.6 - 1.4 = 0.2. By now 0.75 s have passed, more than the 0.5 s drop, so this also shows that
  // the view stops there.
  EXPECT_NEAR(at("/Player/View").transform.localPosition().y, 0.2f, 1e-4);
}

TEST_F(FpsPlayerTest, BulletTimeHoldsWhileAskedAndNeverUndoesAPause) {
  engine->setTimeScale(0);  // left stopped by a pause menu before the map restarted
  loadPlayer({{"bulletTimeScale", 0.25}});
  EXPECT_EQ(player().input(), static_cast<FpsInput*>(&input()));
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1);

  input().bulletTimePress = true;
  frame();
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.25f);
  run(1);
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0.25f);
  input().bulletTimePress = false;
  frame();
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1);

  input().bulletTimePress = true;
  frame();
  engine->setTimeScale(0);  // paused inside the slow motion
  input().bulletTimePress = false;
  frame();
  EXPECT_FLOAT_EQ(engine->time().timeScale, 0);

  engine->setTimeScale(1);
  player().allowBulletTime = false;
  input().bulletTimePress = true;
  frame();
  EXPECT_FLOAT_EQ(engine->time().timeScale, 1);
}

TEST_F(FpsPlayerTest, ReticleSwitchesAreReportedOnce) {
  loadPlayer();
  std::vector<std::string> seen;
  player().onReticleChanged = [&](bool pickup, const std::string& item) {
    seen.push_back((pickup ? "+" : "-") + item);
  };
  // The aiming reticle is what a new player starts with, so this first call adds no entry.
  player().showAimReticle();
  player().showPickupReticle("AK47");
  player().showPickupReticle("AK47");
  player().showPickupReticle("MP5");
  player().showAimReticle();
  player().showAimReticle();
  // Going from one item to another reports only the new one, with no "-AK47" between. Leaving the
  // pickup reticle names the last item shown.
  EXPECT_EQ(seen, (std::vector<std::string>{"+AK47", "+MP5", "-MP5"}));
}

struct CameraLookTest : kittest::KitScene {};

TEST_F(CameraLookTest, PointerTurnsTheViewOnlyWhileAimingAndTheGameRuns) {
  load(Json{{"objects",
             {{{"name", "Body"},
               {"children",
                {{{"name", "Camera"},
                  {"components", {{{"type", "CameraLook"}, {"body", "/Body"}, {"maximumPitch", 1.0}}}}}}}}}}});
  frame();
  auto& look = get<CameraLook>("/Body/Camera");
  look.setSensitivity(3);
  EXPECT_EQ(look.sensitivityX, 3);
  EXPECT_EQ(look.sensitivityY, 3);
  look.setPointer({1, 0.5f});
  EXPECT_FLOAT_EQ(look.onScreenLook.x, 0.1f);
  EXPECT_FLOAT_EQ(look.onScreenLook.y, 0.05f);

  frame();
  // Pointer movement is scaled by a tenth and then by the sensitivity: 1 * 0.1 * 3 = 0.3 of yaw
  // and 0.5 * 0.1 * 3 = 0.15 of pitch.
  EXPECT_NEAR(look.yaw, 0.3f, 1e-5);
  EXPECT_NEAR(look.pitch, 0.15f, 1e-5);
  EXPECT_NEAR(at("/Body").transform.localEulerAngles().y, 0.3f, 1e-3);

  engine->setTimeScale(0);
  frame();
  EXPECT_NEAR(look.yaw, 0.3f, 1e-5);
  engine->setTimeScale(0.5f);
  frame();
  // The pointer value stays set between frames, and at half speed a frame adds half as much: 0.3 +
  // 0.15 = 0.45.
  EXPECT_NEAR(look.yaw, 0.45f, 1e-5);

  look.allowAiming(false);
  run(1);
  EXPECT_NEAR(look.yaw, 0.45f, 1e-5);

  look.allowAiming(true);
  engine->setTimeScale(1);
  run(1);
  EXPECT_FLOAT_EQ(look.pitch, 1.0f);  // held at the limit
}

}  // namespace
