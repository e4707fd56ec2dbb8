// The weapons of the shipped rig at work on a small range: hits, cover, alerts, the rhythm of
// fire, clip and reserve, reloads, the empty click, zoom and recoil.
#include "platform/audio/audio_system.h"
#include "platform/fps/camera_look.h"
#include "platform/fps/fps_firearms.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/impact_marks.h"
#include "platform/fps/kit_scene.h"
#include "platform/fps/test_receiver.h"
#include "platform/fps/weapon_inventory.h"
#include "platform/render/render_components.h"

using namespace cd;
using kittest::Json;
using kittest::TestReceiver;

namespace {

// Indexes into the rig's inventory, passed to weaponAt and selectWeapon. The gaps are slots these
// tests do not use.
enum Slot { Knife = 0, Pistol = 1, MP5 = 4, Sniper = 7 };

// Builds a small range around a player who holds the weapon rig, works the player's input fields
// by hand and runs frames. Results are read from the weapons, the receivers and the recorded
// sounds.
struct FirearmsTest : kittest::KitScene {
  std::unique_ptr<SoundRecorder> sounds;

  // The player stands at the origin looking down +z, eyes 1.6 m up.
  void build(std::vector<Json> props) {
    // The given props come first, then an object for impact marks, then the player. The rig hangs
    // under the eyes, so weapons turn with the view.
    Json objects = Json::array();
    for (auto& p : props) objects.push_back(p);
    objects.push_back({{"name", "Marks"}, {"components", {{{"type", "ImpactMarks"}, {"size", 4}}}}});
    objects.push_back(
        {{"name", "Player"},
         {"components", {{{"type", "FpsPlayer"}}, {{"type", "KitTestInput"}}}},
         {"children",
          {{{"name", "Eyes"},
            {"position", {0, 1.6, 0}},
            {"components", {{{"type", "Camera"}, {"fieldOfView", 60}}, {{"type", "CameraLook"}, {"body", "/Player"}}}},
            {"children", {{{"name", "Rig"}, {"prefab", "Weapons"}}}}}}}});
    load(Json{{"objects", objects}});
    // Attached after the load and before the first frame, so sounds from that frame on are
    // recorded.
    sounds = std::make_unique<SoundRecorder>(*engine->system<AudioSystem>());
    frame();
  }
  void TearDown() override {
    // The recorder was made on the engine's audio system, so it goes before the base class tears
    // the scene down.
    sounds.reset();
    KitScene::TearDown();
  }
  WeaponInventory& inventory() { return get<WeaponInventory>("/Player/Eyes/Rig"); }
  FpsFirearms& firearms() { return get<FpsFirearms>("/Player/Eyes/Rig"); }
  FpsInput& input() { return *get<FpsPlayer>("/Player").input(); }
  // Takes weapon `slot` in hand, ready, with a steady aim unless told otherwise.
  FpsWeapon& hold(int slot, int clip, int reserve, bool steady = true) {
    // Ownership and ammunition are set before the weapon is selected, and half a second is run so
    // that it is ready to fire.
    FpsWeapon& w = *inventory().weaponAt(slot);
    w.owned = true;
    w.clip = clip;
    w.reserve = reserve;
    // With all four spread values at zero, a shot goes exactly where the eyes look. Tests that
    // compare the spread itself pass false.
    if (steady) w.spread = w.zoomSpread = w.spreadPerShot = w.currentSpread = 0;
    inventory().selectWeapon(slot);
    run(0.5);
    return w;
  }
  // The frame after the release matters: without it two pulls in a row would look like one long
  // press, and a single-shot weapon would not fire again.
  void pull(double seconds = 1.0 / 60) {
    input().fireHold = true;
    run(seconds);
    input().fireHold = false;
    frame();
  }
  int played(const std::string& clip) {
    int n = 0;
    for (const auto& e : sounds->events) n += e.clip == clip;
    return n;
  }
};

Json receiver(const std::string& name, Vec3 at, float radius = 0.5f) {
  return {{"name", name},
          {"position", {at.x, at.y, at.z}},
          {"components", {{{"type", "SphereCollider"}, {"radius", radius}}, {{"type", "TestReceiver"}}}}};
}
// The scale sets the box's size and the position is its centre, so a wall 1 deep at z = 20 has its
// near face at 19.5.
Json wall(const std::string& name, Vec3 at, Vec3 size) {
  return {{"name", name},
          {"position", {at.x, at.y, at.z}},
          {"scale", {size.x, size.y, size.z}},
          {"components", {{{"type", "BoxCollider"}}}}};
}

TEST_F(FirearmsTest, AShotHurtsTheReceiverItHitsAndNotOneBehindCover) {
  // The line from the player to Hidden at (3, 10) crosses z = 6 at x = 3 * 6 / 10 = 1.8, the
  // middle of the cover. The cover spans x from 0.8 to 2.8, which leaves the straight line to
  // Target open.
  build({receiver("Target", {0, 1.6f, 10}), receiver("Hidden", {3, 1.6f, 10}), wall("Cover", {1.8f, 1.6f, 6}, {2, 2, 0.3f})});
  FpsWeapon& pistol = hold(Pistol, 12, 24);
  pull();
  auto& target = get<TestReceiver>("/Target");
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_FLOAT_EQ(target.hits[0].damage, pistol.damage);
  EXPECT_NEAR(target.hits[0].direction.z, 1, 1e-4) << "along the shot";
  EXPECT_EQ(pistol.clip, 11);
  EXPECT_GE(firearms().lastHitMarkerAt, 0) << "the hit marker shows";
  EXPECT_EQ(get<ImpactMarks>("/Marks").inUse(), 1);
  EXPECT_EQ(played("PistolShot"), 1);

  // Turned towards the one behind the cover: the cover takes the bullet.
  at("/Player").transform.setEulerAngles({0, std::atan2(3.0f, 10.0f) * kRadToDeg, 0});
  run(0.3);
  pull();
  EXPECT_TRUE(get<TestReceiver>("/Hidden").hits.empty());
  // Still the one hit from the first shot, while the clip shows that a second round was fired.
  EXPECT_EQ(target.hits.size(), 1u);
  EXPECT_EQ(pistol.clip, 10);
}

TEST_F(FirearmsTest, ABulletAlertsReceiversWithinTenUnitsOfWhereItLands) {
  // The shot lands on the wall's face at z = 19.5; the receivers' spheres reach to 9.9 and 11.
  build({wall("Wall", {0, 1.6f, 20}, {10, 4, 1}), receiver("Near", {10.4f, 1.6f, 19.5f}),
         receiver("Far", {-11.5f, 1.6f, 19.5f})});
  hold(Pistol, 12, 0);
  pull();
  // Near's centre is 10.4 away, beyond ten units, so its collider's reach counts and not its
  // centre.
  EXPECT_EQ(get<TestReceiver>("/Near").alerts, 1);
  EXPECT_EQ(get<TestReceiver>("/Far").alerts, 0);
  // An alert alone must not count as a hit.
  EXPECT_TRUE(get<TestReceiver>("/Near").hits.empty());
}

TEST_F(FirearmsTest, FireRateClipReserveAutomaticReloadAndTheEmptyClick) {
  build({wall("Wall", {0, 1.6f, 30}, {10, 4, 1})});
  // The reserve is smaller than the clip, so the reload below can fill it only in part.
  FpsWeapon& mp5 = hold(MP5, 30, 5);
  pull(0.5);  // automatic: held, it fires at its rate
  int shots = 30 - mp5.clip;
  // fireRate is the time between shots. At 0.1 s, for example, half a second holds 5 intervals,
  // and a shot at the very start makes it 6, hence the range of one.
  EXPECT_GE(shots, int(0.5 / mp5.fireRate));
  EXPECT_LE(shots, int(0.5 / mp5.fireRate) + 1);

  pull(3);  // on until the clip runs dry; it reloads itself from what is left
  EXPECT_TRUE(mp5.reloading);
  run(mp5.reloadTime + 0.1);
  EXPECT_FALSE(mp5.reloading);
  // The 5 rounds left go into a clip that holds 30, and the reserve ends at zero.
  EXPECT_EQ(mp5.clip, 5);
  EXPECT_EQ(mp5.reserve, 0);

  pull(1);
  EXPECT_EQ(mp5.clip, 0);
  EXPECT_FALSE(mp5.reloading) << "nothing to reload from";
  // The pull that empties the clip makes no click, even though the trigger stays down after the
  // last round.
  EXPECT_EQ(played("EmptyClick"), 0);
  // Two fresh pulls on an empty clip, held for half a second each, must give two clicks and not a
  // stream of them.
  pull(0.5);
  pull(0.5);
  EXPECT_EQ(played("EmptyClick"), 2) << "one click a pull";

  FpsWeapon& pistol = hold(Pistol, 12, 0);
  pull(1);  // single shot: one a pull however long it is held
  EXPECT_EQ(pistol.clip, 11);
}

TEST_F(FirearmsTest, TheReloadControlFillsTheClipFromTheReserveAfterTheReloadTime) {
  build({});
  FpsWeapon& pistol = hold(Pistol, 1, 90);
  // Stands in for a key press that lasts one frame, so it is cleared by hand after that frame.
  input().reloadPress = true;
  frame();
  input().reloadPress = false;
  EXPECT_TRUE(pistol.reloading);
  pull();
  EXPECT_EQ(pistol.clip, 1) << "no shot while reloading";
  run(pistol.reloadTime);
  // The clip had 1 round of 12, so 11 come out of the reserve: 90 - 11 = 79.
  EXPECT_EQ(pistol.clip, 12);
  EXPECT_EQ(pistol.reserve, 79);
  firearms().startReload();
  EXPECT_FALSE(pistol.reloading) << "a full clip needs no reload";

  pistol.clip = 3;
  firearms().startReload();
  // Changing weapons drops the reload. The full reload time then passes with the knife in hand,
  // and the clip must still have its 3 rounds when the pistol is back.
  inventory().selectWeapon(Knife);  // put away half way
  run(pistol.reloadTime);
  inventory().selectWeapon(Pistol);
  run(0.5);
  EXPECT_EQ(pistol.clip, 3);
  EXPECT_FALSE(pistol.reloading);
}

TEST_F(FirearmsTest, ZoomNarrowsTheViewAndTheSpreadAndTheRifleShowsItsScope) {
  build({});
  Camera& camera = get<Camera>("/Player/Eyes");
  // Keeps the rifle's own spread, as the checks compare it with and without zoom.
  FpsWeapon& sniper = hold(Sniper, 5, 10, false);
  EXPECT_FLOAT_EQ(firearms().spreadNow(), sniper.spread);
  input().zoomHold = true;
  run(1);
  EXPECT_TRUE(firearms().zoomed);
  EXPECT_TRUE(firearms().scopeShown());
  EXPECT_NEAR(camera.fieldOfView, sniper.zoomFieldOfView, 0.1);
  EXPECT_FLOAT_EQ(firearms().spreadNow(), sniper.zoomSpread);

  // zoomHold is still true here, so it is the change of weapon that ends the zoom and restores the
  // field of view.
  hold(Knife, 0, 0);  // nothing to zoom with a knife
  run(1);
  EXPECT_FALSE(firearms().zoomed);
  EXPECT_NEAR(camera.fieldOfView, 60, 0.1);

  // The control stays down while the rifle is drawn again and is let go afterwards, so this time
  // the release has to end the zoom.
  hold(Sniper, 5, 10, false);
  input().zoomHold = false;
  run(1);
  EXPECT_FALSE(firearms().zoomed);
  EXPECT_NEAR(camera.fieldOfView, 60, 0.1);
}

TEST_F(FirearmsTest, RecoilKicksTheViewUpAndSettlesWithoutMovingTheAim) {
  build({});
  hold(Pistol, 12, 0);
  CameraLook& look = get<CameraLook>("/Player/Eyes");
  // The height of the eyes' forward vector: 0 when level, above 0 when the view is tilted up.
  auto viewPitch = [&] { return at("/Player/Eyes").transform.forward().y; };
  pull();
  EXPECT_GT(viewPitch(), 0.01f);
  // The kick shows in the transform, while the player's own pitch stays at zero. That is why the
  // view can settle back to level by itself.
  EXPECT_EQ(look.pitch, 0);
  run(1);
  EXPECT_NEAR(viewPitch(), 0, 1e-3);
}

}  // namespace

namespace {

TEST_F(FirearmsTest, TheWeaponInViewFlashesKicksDipsThroughAReloadAndStepsAsideForTheScope) {
  build({});
  FpsWeapon& pistol = hold(Pistol, 12, 12);
  Object& model = at("/Player/Eyes/Rig/Pistol/Model");
  Object& flash = at("/Player/Eyes/Rig/Pistol/Model/Flash");
  // Taken before the first shot, so the later checks measure how far the model moves from rest.
  float restZ = model.transform.localPosition().z, restY = model.transform.localPosition().y;
  EXPECT_FALSE(flash.activeSelf());
  // Done by hand instead of with pull, which would run one more frame before the flash and the
  // kick could be checked.
  input().fireHold = true;
  frame();
  input().fireHold = false;
  EXPECT_TRUE(flash.activeSelf());
  EXPECT_LT(model.transform.localPosition().z, restZ - 0.03f) << "kicked back";
  run(0.3);
  EXPECT_FALSE(flash.activeSelf());
  EXPECT_NEAR(model.transform.localPosition().z, restZ, 0.01);

  // The shot left 11 of 12 rounds, and that matters: with a full clip the reload would be refused
  // and the model would not dip.
  firearms().startReload();
  run(pistol.reloadTime / 2);
  EXPECT_LT(model.transform.localPosition().y, restY - 0.1f) << "down out of the way";
  // One and a half reload times in all, so the reload is over and the model has had time to come
  // back up.
  run(pistol.reloadTime);
  EXPECT_NEAR(model.transform.localPosition().y, restY, 0.02);

  hold(Sniper, 5, 0, false);
  input().zoomHold = true;
  run(0.5);
  EXPECT_FALSE(at("/Player/Eyes/Rig/Sniper Rifle/Model").activeSelf()) << "behind the scope";
  input().zoomHold = false;
  run(0.5);
  // Letting go of the zoom has to bring the hidden model back.
  EXPECT_TRUE(at("/Player/Eyes/Rig/Sniper Rifle/Model").activeSelf());
}

}  // namespace
