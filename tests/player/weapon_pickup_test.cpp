// Weapons lying about: topping up, racks, the exchange at the carrying limit, the refusal when
// nothing may be put down, the edge arrow, the timed removal and the prompt the use ray shows.
#include "platform/audio/audio_system.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/impact_marks.h"
#include "platform/fps/kit_scene.h"
#include "platform/fps/weapon_drop.h"
#include "platform/fps/weapon_inventory.h"
#include "platform/indicator/off_screen_indicator.h"
#include "platform/physics/colliders.h"
#include "platform/ui/widgets.h"
#include "player/input_control.h"
#include "player/weapon_pickup.h"

using kittest::Json;

namespace {

// Positions in the rig's weapon list, as taken by weaponAt(), and also the weaponNumber of the
// matching pickups. Position 1 is the pistol, which is in hand when a test begins.
constexpr int kRevolver = 2, kShotgun = 3, kMP5 = 4, kAK47 = 5, kM4 = 6;

// Each test gets its own scene. A test arms the player with own(), lays an item out with place(),
// then either calls PickUpItem() directly or presses the pickup control and lets a frame find the
// item.
struct WeaponPickupTest : kittest::KitScene {
  std::vector<cd::SoundEvent> sounds;

  void SetUp() override {
    KitScene::SetUp();
    // The player stands at the origin on a floor, the eye 1.7 m up, looking along +z.
    load(Json{{"objects",
               {{{"name", "Floor"},
                 {"position", {0, -0.5, 0}},
                 {"components", {{{"type", "BoxCollider"}, {"size", {40, 1, 40}}}}}},
                {{"name", "Stick"}, {"components", {{{"type", "TouchJoystick"}}}}},
                {{"name", "Prompt"}, {"active", false}},
                {{"name", "Label"}, {"components", {{{"type", "Text"}, {"text", "-"}}}}},
                {{"name", "Marks"}, {"components", {{{"type", "ImpactMarks"}, {"size", 4}}}}},
                {{"name", "Arrows"}, {"components", {{{"type", "OffScreenIndicator"}}}}},
                {{"name", "Player"},
                 {"position", {0, 0.9, 0}},
                 {"components",
                  {{{"type", "FpsPlayer"}, {"view", "/Player/Eye"}},
                   {{"type", "InputControl"}, {"Joystick", "/Stick"}, {"ItemPickUpObj", "/Prompt"}, {"ItemInfoTxt", "/Label"}},
                   {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.8}},
                   {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}}}},
                 {"children", {{{"name", "Eye"}, {"position", {0, 0.8, 0}}}, {{"name", "Rig"}, {"prefab", "Weapons"}}}}}}}});
    // Added after the load, so the list holds only what is played from here on. It keeps growing
    // through a test unless the test clears it.
    engine->system<cd::AudioSystem>()->addObserver([this](const cd::SoundEvent& e) { sounds.push_back(e); });
    frame();
  }

  cd::WeaponInventory& inv() { return get<cd::WeaponInventory>("/Player/Rig"); }
  cd::FpsWeapon& weapon(int i) { return *inv().weaponAt(i); }
  InputControl& input() { return get<InputControl>("/Player"); }
  cd::OffScreenIndicator& arrows() { return get<cd::OffScreenIndicator>("/Arrows"); }

  // A pickup prefab placed at `at`; removeOnUse false makes it a rack.
  WeaponPickup& place(const std::string& kind, cd::Vec3 at, bool removeOnUse = true) {
    cd::Object* o = engine->instantiate(*engine->assets().get<cd::Prefab>("pickups/" + kind), at, cd::Quat::identity());
    if (!o) throw std::runtime_error("no pickup " + kind);
    WeaponPickup* item = o->getComponent<WeaponPickup>();
    // Must be set before the frame below, so that the item is already a rack when it is first
    // activated.
    item->removeOnUse = removeOnUse;
    frame();  // its first activation
    return *item;
  }
  // Adds weapons with a full reserve and takes none away, so a second call in the same test
  // refills the reserve.
  void own(std::initializer_list<int> list) {
    for (int i : list) {
      weapon(i).owned = true;
      weapon(i).reserve = weapon(i).reserveCapacity;
    }
    // The owned flags were written directly, so the total that is held against maxWeapons has to
    // be counted again.
    inv().recountWeapons();
  }
  // Counts racks as well as loose items, and an item just taken until a frame has removed it.
  int pickupsOf(int number) {
    int n = 0;
    for (WeaponPickup* p : engine->findObjectsOfType<WeaponPickup>()) n += p->weaponNumber == number;
    return n;
  }
  int played(const std::string& clip) {
    int n = 0;
    for (const auto& e : sounds) n += e.kind == cd::SoundEvent::AtPoint && e.clip == clip;
    return n;
  }
  // The weak reference is made before the frame because the object may be destroyed during it.
  // After a true result the item must not be touched again.
  bool gone(WeaponPickup& item) {
    cd::Ref<cd::Object> ref(&item.object());
    frame();
    return !ref;
  }
};

TEST_F(WeaponPickupTest, AnOwnedWeaponsItemTopsUpTheReserveOnceOrStaysWithTheFullSound) {
  struct Case {
    const char* what;
    int reserve;
    bool rack;
    int after;
    bool taken;
  };
  // An item brings one clip of 30 and the reserve stops at 90: 80 + 30 is cut to 90, 30 + 30 gives
  // 60, and at 90 nothing fits, so the item is refused. The rack refuses although there is room
  // for 60 more.
  const Case cases[] = {
      {"80 of 90 and a clip of 30", 80, false, 90, true},
      {"30 of 90", 30, false, 60, true},
      {"a full reserve", 90, false, 90, false},
      {"a rack never tops up", 30, true, 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    own({kM4});
    // Has to follow own(), which has just filled the reserve to its capacity.
    weapon(kM4).reserve = c.reserve;
    WeaponPickup& item = place("M4Rifle", {5, 0, 5}, !c.rack);
    ASSERT_EQ(item.weaponObj.get(), &weapon(kM4));
    ASSERT_TRUE(arrows().isRegistered(item.object()));
    sounds.clear();
    item.PickUpItem();
    EXPECT_EQ(weapon(kM4).reserve, c.after);
    EXPECT_EQ(played("Reload"), c.taken ? 1 : 0);
    EXPECT_EQ(played("EmptyClick"), c.taken ? 0 : 1);
    // The arrow goes after one use, even from an item that stays.
    EXPECT_FALSE(arrows().isRegistered(item.object()));
    EXPECT_EQ(gone(item), c.taken);
    // Only an item that stayed is destroyed here; a taken one no longer exists. Left in place, it
    // would still be lying there in the next case.
    if (!c.taken) engine->destroy(item.object());
    frame();
  }
}

TEST_F(WeaponPickupTest, AtTheLimitTheCurrentWeaponIsDroppedAsANewPickupAndTheNewOneSelected) {
  own({kRevolver, kShotgun, kMP5});
  inv().selectWeapon(kMP5);
  // The exchange happens only with full hands, so the test first makes sure that three weapons are
  // the limit.
  ASSERT_EQ(inv().totalWeapons, inv().maxWeapons);
  WeaponPickup& item = place("AK47", {0, 0, 6});
  item.PickUpItem();
  EXPECT_TRUE(weapon(kAK47).owned);
  EXPECT_FALSE(weapon(kAK47).noPickupOnDrop);
  EXPECT_FALSE(weapon(kMP5).owned);
  EXPECT_EQ(inv().currentWeapon, kAK47);
  EXPECT_EQ(inv().totalWeapons, 3);
  EXPECT_TRUE(gone(item));
  // The MP5 lies on the floor in front of the player, ready to be taken back.
  ASSERT_EQ(pickupsOf(kMP5), 1);
  // Taking the front one is enough: gone() has seen the AK47 item removed, and the MP5 is the one
  // pickup left.
  WeaponPickup* dropped = engine->findObjectsOfType<WeaponPickup>().front();
  // The floor box is 1 m thick around y = -0.5, so its top lies at 0.
  EXPECT_NEAR(dropped->transform().position().y, 0, 0.01);
  // The player stands at the origin facing +z, so z is the distance from him. The MP5 lands there
  // and not at z = 6, where the AK47 lay.
  EXPECT_NEAR(dropped->transform().position().z, inv().dropDistance, 0.01);
  EXPECT_TRUE(arrows().isRegistered(dropped->object()));
}

TEST_F(WeaponPickupTest, WithTheHandgunInHandTheExchangeGivesUpTheFirstDroppableFromThere) {
  own({kRevolver, kShotgun, kMP5});
  inv().selectWeapon(1);  // the pistol may not be put down
  WeaponPickup& item = place("AK47", {0, 0, 6});
  item.PickUpItem();
  // The search starts at position 1, which may not be dropped, and the next one up, the revolver
  // at 2, is given up. The shotgun and the MP5 stay.
  EXPECT_EQ(item.lastWeaponDropped(), kRevolver);
  EXPECT_FALSE(weapon(kRevolver).owned);
  EXPECT_TRUE(weapon(kShotgun).owned && weapon(kMP5).owned && weapon(kAK47).owned);
  EXPECT_EQ(pickupsOf(kRevolver), 1);
  EXPECT_EQ(inv().currentWeapon, kAK47);
}

TEST_F(WeaponPickupTest, ARackHandsOverAWeaponThatLeavesNoSecondPickupWhenDropped) {
  own({kRevolver, kShotgun, kMP5});
  inv().selectWeapon(kMP5);
  WeaponPickup& rack = place("AK47", {0, 0, 6}, false);
  rack.PickUpItem();
  EXPECT_TRUE(weapon(kAK47).owned);
  // The weapon carries the mark from the rack with it, and dropWeapon() below acts on it. An AK47
  // from a loose item leaves the mark unset, as the exchange test above checks.
  EXPECT_TRUE(weapon(kAK47).noPickupOnDrop);
  EXPECT_FALSE(weapon(kMP5).owned);
  EXPECT_EQ(pickupsOf(kMP5), 0) << "the weapon given up for a rack's is not left lying";
  EXPECT_FALSE(gone(rack));
  EXPECT_EQ(played("Reload"), 1);

  inv().dropWeapon(kAK47);
  frame();
  EXPECT_FALSE(weapon(kAK47).owned);
  // The drop also clears the mark, so it does not stick to the weapon after it has left the
  // player's hands.
  EXPECT_FALSE(weapon(kAK47).noPickupOnDrop);
  EXPECT_EQ(pickupsOf(kAK47), 1) << "only the rack itself";
}

TEST_F(WeaponPickupTest, FullHandsWithNothingDroppableRefuseTheItem) {
  own({kRevolver, kShotgun, kMP5});
  // With the pistol already undroppable, this leaves the exchange nothing to give up.
  for (int i : {kRevolver, kShotgun, kMP5}) weapon(i).droppable = false;
  inv().selectWeapon(kMP5);
  WeaponPickup& item = place("AK47", {0, 0, 6});
  item.PickUpItem();
  EXPECT_FALSE(weapon(kAK47).owned);
  EXPECT_TRUE(weapon(kRevolver).owned && weapon(kShotgun).owned && weapon(kMP5).owned);
  EXPECT_EQ(inv().currentWeapon, kMP5);
  EXPECT_EQ(inv().totalWeapons, 3);
  EXPECT_EQ(played("EmptyClick"), 1);
  EXPECT_FALSE(gone(item));
  // As with a full reserve, the refused use still takes the arrow away although the item stays.
  EXPECT_FALSE(arrows().isRegistered(item.object()));
}

TEST_F(WeaponPickupTest, TheTimedRemovalWaitsOnGameTimeAndGivesBackTheMarksStuckToTheItem) {
  WeaponPickup& item = place("MP5", {3, 0, 3});
  cd::Ref<cd::Object> ref(&item.object());
  cd::ImpactMarks& marks = get<cd::ImpactMarks>("/Marks");
  // The mark hangs on a child of the item, so it would be destroyed along with the item if it were
  // not handed back first.
  marks.place({3, 0.05f, 3}, {0, 1, 0}, item.object().child(0));
  ASSERT_EQ(marks.inUse(), 1);
  // The removal is started by hand with 10 seconds. 6 s pass, the 30 paused seconds add nothing,
  // 3.9 s more make 9.9 and the item is still there, and the last 0.3 s reach 10.2.
  item.startSequence(item.DestroyWeapon(10));
  run(6);
  engine->setTimeScale(0);  // the pause
  run(30);
  EXPECT_TRUE(ref) << "a paused game keeps it";
  engine->setTimeScale(1);
  run(3.9);
  EXPECT_TRUE(ref);
  run(0.3);
  EXPECT_FALSE(ref);
  EXPECT_EQ(marks.inUse(), 0);
  // The pool still has its four marks, all back under their owner, so none was lost with the item.
  ASSERT_EQ(marks.marks().size(), 4u);
  for (const auto& m : marks.marks()) EXPECT_EQ(m->parent(), &at("/Marks"));
}

TEST_F(WeaponPickupTest, TheUseRayShowsThePromptWithTheNameAndTheUseControlTakesTheItem) {
  cd::Text& label = get<cd::Text>("/Label");
  WeaponPickup& item = place("AK47", {0, 1.6f, 1.5f});  // on a shelf at eye height
  EXPECT_TRUE(at("/Prompt").activeSelf());
  EXPECT_EQ(label.text, "AK47");
  EXPECT_TRUE(get<cd::FpsPlayer>("/Player").pickupReticleShown());

  // Turned away, the prompt goes; a wall between the eye and the item hides it too.
  at("/Player").transform.setRotation(cd::Quat::euler(0, 90, 0));
  frame();
  EXPECT_FALSE(at("/Prompt").activeSelf());
  at("/Player").transform.setRotation(cd::Quat::identity());
  frame();
  EXPECT_TRUE(at("/Prompt").activeSelf());
  cd::Object& wall = engine->createObject("Wall");
  // The wall is 0.1 m thick around z = 0.8, between the eye at z = 0 and the item at z = 1.5.
  wall.transform.setPosition({0, 1.7f, 0.8f});
  wall.transform.setLocalScale({2, 2, 0.1f});
  engine->addComponent<cd::BoxCollider>(wall);
  frame();
  EXPECT_FALSE(at("/Prompt").activeSelf());
  engine->destroy(wall);
  frame();
  frame();
  ASSERT_TRUE(at("/Prompt").activeSelf());

  // The pickup control: one press takes it, and the prompt goes with it.
  input().PickWeapon(true);
  frame();
  EXPECT_TRUE(weapon(kAK47).owned);
  EXPECT_EQ(inv().currentWeapon, kAK47);
  input().PickWeapon(false);
  frame();
  EXPECT_FALSE(at("/Prompt").activeSelf());
  EXPECT_FALSE(get<cd::FpsPlayer>("/Player").pickupReticleShown());
  (void)item;
}

// On a shelf at eye height, beyond the reach across the ground: only the use ray finds it, as
// far as the ray goes, also when it goes beyond the ball in which the reach looks for items.
TEST_F(WeaponPickupTest, TheUseRayFindsAnItemAsFarAsItReaches) {
  struct Case {
    const char* where;
    float useDistance;
    float ahead;
    bool found;
  };
  // Both misses lie 0.6 m past the end of the ray, 3.6 against 3 and 6.6 against 6, to leave room
  // for the item's own size.
  const Case cases[] = {
      {"near the end of the ray", 3, 2.8f, true},
      {"past the end of the ray", 3, 3.6f, false},
      {"at the end of a longer ray", 6, 5.5f, true},
      {"past the end of a longer ray", 6, 6.6f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    get<cd::FpsPlayer>("/Player").useDistance = c.useDistance;
    WeaponPickup& item = place("AK47", {0, 1.6f, c.ahead});
    frame();
    EXPECT_EQ(at("/Prompt").activeSelf(), c.found);
    EXPECT_EQ(get<cd::FpsPlayer>("/Player").pickupReticleShown(), c.found);
    engine->destroy(item.object());
    frame();
    frame();
  }
}

// Lying on the floor, out of the level ray's way: taken when at the feet whichever way it lies,
// or a stride or two ahead; not behind, beside, beyond reach, or behind a crate.
TEST_F(WeaponPickupTest, AnItemWithinReachOnTheGroundIsTakenWithoutTheRayOnIt) {
  struct Case {
    const char* where;
    cd::Vec3 at;
    bool crate;
    bool takes;
  };
  // The item at the feet is about 1.04 m away and counts even from behind. At 2 m the direction
  // decides, and at 3.2 m even straight ahead is too far.
  const Case cases[] = {
      {"at the feet, behind", {0.3f, 0, -1.0f}, false, true},
      {"two metres ahead", {0.4f, 0, 2.0f}, false, true},
      {"two metres behind", {0, 0, -2.0f}, false, false},
      {"two metres aside", {2.0f, 0, 0.2f}, false, false},
      {"beyond reach ahead", {0, 0, 3.2f}, false, false},
      {"ahead behind a crate", {0.4f, 0, 2.0f}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    cd::Object* crate = nullptr;
    if (c.crate) {
      crate = &engine->createObject("Crate");
      // The crate fills z from 1.0 to 1.4 and is 1.2 m high. The line from the eye at 1.7 m down
      // to the item is at about 0.85 m when it meets the crate, so the crate blocks it.
      crate->transform.setPosition({0.2f, 0.6f, 1.2f});
      crate->transform.setLocalScale({1.2f, 1.2f, 0.4f});
      engine->addComponent<cd::BoxCollider>(*crate);
    }
    WeaponPickup& item = place("AK47", c.at);
    frame();
    EXPECT_EQ(at("/Prompt").activeSelf(), c.takes);
    EXPECT_FALSE(get<cd::FpsPlayer>("/Player").pickupReticleShown()) << "the sights stay up";
    // Pressed in the refused cases too, so that a missing prompt is also shown to mean that
    // nothing is taken.
    input().PickWeapon(true);
    frame();
    input().PickWeapon(false);
    frame();
    EXPECT_EQ(weapon(kAK47).owned, c.takes);
    if (c.takes) {
      // The AK47 is taken away again, or the next case would start with it owned and could not
      // tell whether the item was taken.
      weapon(kAK47).owned = false;
      inv().selectWeapon(1);
    } else {
      engine->destroy(item.object());
    }
    if (crate) engine->destroy(*crate);
    frame();
    frame();
  }
}

TEST_F(WeaponPickupTest, APressWithNothingInSightIsSpentAndTakesNothingLater) {
  // The control is not released before the item appears, so a press counts once and does not go on
  // asking while it is held.
  input().PickWeapon(true);  // a tap with nothing to take
  frame();
  place("AK47", {0, 1.6f, 1.5f});
  frame();
  EXPECT_FALSE(weapon(kAK47).owned) << "the old press does not take what comes into view";
}

TEST_F(WeaponPickupTest, AFallenCharactersGunLandsBesideHimOnceAndGoesAfterItsStayTime) {
  cd::Object& body = engine->createObject("Body");
  body.transform.setPosition({4, 0.9f, 4});
  auto& drop = engine->addComponent<cd::WeaponDrop>(body);
  drop.weaponPrefab = engine->assets().get<cd::Prefab>("pickups/AK47");
  cd::Object* gun = drop.drop();
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(drop.drop(), nullptr) << "a body hit again leaves no second gun";
  cd::Ref<cd::Object> ref(gun);
  EXPECT_NEAR(gun->transform.position().y, 0, 0.01) << "on the floor, not in the air";
  EXPECT_EQ(pickupsOf(kAK47), 1);
  // The stay time is left at the component's own value: the gun is there after 9.9 s and gone
  // after 10.1 s.
  run(9.9);
  EXPECT_TRUE(ref);
  run(0.2);
  EXPECT_FALSE(ref);
}

TEST_F(WeaponPickupTest, HandsOverTheLimitFromTheStoreStillExchangeRatherThanCarryOneMore) {
  own({kRevolver, kShotgun, kMP5, kM4});  // four bought weapons against a limit of three
  inv().selectWeapon(kM4);
  place("AK47", {0, 0, 6}).PickUpItem();
  EXPECT_TRUE(weapon(kAK47).owned);
  EXPECT_FALSE(weapon(kM4).owned);
  // One weapon goes and one comes, so the total stays at four. The exchange must therefore also
  // happen above the limit, not only when the total equals it.
  EXPECT_EQ(inv().totalWeapons, 4);
  EXPECT_EQ(pickupsOf(kM4), 1);
}

TEST_F(WeaponPickupTest, AnItemForAWeaponNotInTheListSaysSoAndStays) {
  kittest::LogCapture log;
  // Built without place(), which runs a frame before returning: the number has to be changed
  // before the first activation looks up the weapon.
  cd::Object* o = engine->instantiate(*engine->assets().get<cd::Prefab>("pickups/AK47"), {0, 0, 6}, cd::Quat::identity());
  WeaponPickup& item = *o->getComponent<WeaponPickup>();
  item.weaponNumber = 42;
  frame();
  EXPECT_EQ(item.weaponObj.get(), nullptr);
  item.PickUpItem();
  // One warning covers both the activation and the attempt to take the item.
  EXPECT_EQ(log.count(cd::LogLevel::Warning), 1);
  EXPECT_FALSE(gone(item));
  EXPECT_EQ(inv().currentWeapon, 1);
}

}  // namespace
