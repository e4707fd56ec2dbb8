// What the window would draw over a fight, worked out headless from the shipped rig: the reticle
// widens with the spread, the hit marker follows a hit, the scope replaces the reticle, and the
// indicator kit's arrows show for what is out of view.
#include "frontend/combat_overlay.h"
#include "platform/fps/fps_firearms.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/kit_scene.h"
#include "platform/fps/weapon_inventory.h"
#include "platform/indicator/off_screen_indicator.h"

using namespace cd;
using kittest::Json;

namespace {

// Loads a player whose camera carries the weapon rig, an indicator kit, and an object at z -20,
// behind a camera that looks along +z. The tests set state on these objects directly, then rebuild
// the overlay and read back what it worked out.
struct Overlay : kittest::KitScene {
  gfx::CombatOverlay overlay;
  void SetUp() override {
    KitScene::SetUp();
    load(Json{{"objects",
               {{{"name", "Player"},
                 {"components", {{{"type", "FpsPlayer"}}, {{"type", "KitTestInput"}}}},
                 {"children",
                  {{{"name", "Eyes"},
                    {"components", {{{"type", "Camera"}}, {{"type", "CameraLook"}, {"body", "/Player"}}}},
                    {"children", {{{"name", "Rig"}, {"prefab", "Weapons"}}}}}}}},
                {{"name", "Kit"}, {"components", {{{"type", "OffScreenIndicator"}}}}},
                {{"name", "Behind"}, {"position", {0, 0, -20}}}}}});
    frame();
  }
  // Call this again after each change of state and before reading the overlay, since the tests
  // compare one build with the next.
  void build() { overlay.build(*engine, 1280, 720); }
  FpsWeapon& pistol() { return *get<WeaponInventory>("/Player/Eyes/Rig").weaponAt(1); }
};

TEST_F(Overlay, TheReticleWidensWithTheSpreadAndGivesWayToTheScope) {
  build();
  float calm = overlay.reticleGap();
  EXPECT_GT(calm, 0);
  EXPECT_FALSE(overlay.hitMarkerShown());
  // No frame runs between this and the build, so the overlay sees exactly the spread set here.
  pistol().currentSpread = pistol().maximumSpread;
  build();
  EXPECT_GT(overlay.reticleGap(), calm * 2);

  auto& inv = get<WeaponInventory>("/Player/Eyes/Rig");
  inv.weaponAt(7)->owned = true;
  inv.weaponAt(7)->clip = 5;
  inv.selectWeapon(7);
  get<FpsPlayer>("/Player").input()->zoomHold = true;
  run(1);
  build();
  EXPECT_TRUE(overlay.scopeShown());
  // A gap of zero stands for no reticle, which is why the calm gap had to be above zero.
  EXPECT_EQ(overlay.reticleGap(), 0);
}

TEST_F(Overlay, HitsAndHurtsShowForAMomentAndArrowsPointAtWhatIsOutOfView) {
  // Stamping the present time makes the hit fresh without firing a shot.
  get<FpsFirearms>("/Player/Eyes/Rig").lastHitMarkerAt = engine->time().time;
  get<FpsPlayer>("/Player").applyDamage(5, Ref<Object>(&at("/Behind")), false);
  get<OffScreenIndicator>("/Kit").registerTarget(&at("/Behind"), 0);
  build();
  EXPECT_TRUE(overlay.hitMarkerShown());
  EXPECT_GT(overlay.hurtFlash(), 0.9f);
  EXPECT_EQ(overlay.arrowCount(), 1);
  size_t shapes = overlay.triangles().size();
  run(1);
  build();
  EXPECT_FALSE(overlay.hitMarkerShown());
  EXPECT_EQ(overlay.hurtFlash(), 0);
  // Behind is still registered, so the test asks for fewer triangles, not none.
  EXPECT_LT(overlay.triangles().size(), shapes);
}

}  // namespace
