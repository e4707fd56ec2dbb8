// The parachute cut scene, played as a player would: the approach flight, the fade, the jump, the
// free fall, the parachute (opened by hand or by itself), the boost, and the touch-down that leads
// on to the loading screen in front of the level.
#include "support/game_session.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "menus/cut_scene/removeable_script.h"
#include "platform/anim/animator.h"
#include "platform/engine/engine.h"

using cd::Json;

namespace {

const std::string kCanvas = "/Canvas/";
const std::string kController = "CutSceneController";

struct CutSceneTest : cdtest::GameSession {
  double start = 0;

  void play(int level, std::optional<int> skip = std::nullopt) {
    store("SelectedLevel", level);
    if (skip) store("skip", *skip);
    load("CutScene");
    start = get("time.time").get<double>() - 1.0 / 60;  // the load ran the scene's first frame
    trace();
  }
  // Runs frames until the scene has run for t seconds of game time.
  void until(double t) {
    double now = get("time.time").get<double>() - start;
    if (t > now) seconds(t - now);
  }
  bool active(const std::string& path) { return get(path + ".active").get<bool>(); }
  Json animatorBool(const std::string& objectPath, const std::string& parameter) {
    return ok({{"do", "call"}, {"path", objectPath + ":Animator.GetBool"}, {"args", {parameter}}});
  }
  cd::Object& object(const std::string& path) {
    cd::Object* o = engine->findByPath(path);
    EXPECT_TRUE(o) << path;
    return *o;
  }
  // The helicopter the jump is made from, and the bodies in it.
  std::string heli() { return "/JumpHelicopter(Clone)"; }
  std::string jumper() { return heli() + "/Jumper"; }
  std::string flyer() { return jumper() + "/Flyer"; }
  void waitForJump() {
    until(26.05);
    ASSERT_TRUE(active(kCanvas + "JumpButton"));
  }
  void landWithin(double seconds) {
    ok({{"do", "until"}, {"path", "scene.name"}, {"equals", "Loading 1"}, {"timeout", seconds}});
  }
};

TEST_F(CutSceneTest, ApproachFliesThePathThenFadesOntoTheHelicopterOverTheLevel) {
  play(3, 1);
  cd::Object& camera = object("/HelicopterCamera");
  // The approach camera flies straight ahead, and takes each turn point's heading.
  until(1);
  Json v = get("/HelicopterCamera:Rigidbody.velocity");
  EXPECT_NEAR(v[2].get<double>(), 20, 1e-3);
  until(12);
  EXPECT_NEAR(camera.transform.eulerAngles().y, object("/FlightPath/NewPos1").transform.eulerAngles().y, 1e-3);
  v = get("/HelicopterCamera:Rigidbody.velocity");
  EXPECT_NEAR(v[0].get<double>(), 20 * std::sin(50 * cd::kDegToRad), 1e-2);
  // At the end of its flight it switches itself off and the ground camera takes over.
  until(24.9);
  EXPECT_FALSE(active("/HelicopterCamera"));
  EXPECT_TRUE(active("/Helicopter"));
  EXPECT_TRUE(active("/Camera1"));
  Json log = trace()["log"];
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const Json& l) { return l["text"] == "camera false"; }));
  EXPECT_EQ(animatorBool(kCanvas + "Fade", "fade"), false);
  EXPECT_FALSE(active(kCanvas + "JumpButton"));
  EXPECT_EQ(engine->findWithTag("helicop"), nullptr);

  until(25.05);
  EXPECT_EQ(animatorBool(kCanvas + "Fade", "fade"), true);
  until(25.6);
  EXPECT_EQ(get(kCanvas + "Fade:Image.color")[3], 1.0);  // black while the helicopter is placed
  until(25.95);
  EXPECT_FALSE(active(kCanvas + "JumpButton"));
  until(26.05);
  EXPECT_EQ(animatorBool(kCanvas + "Fade", "fade"), false);
  EXPECT_TRUE(active(kCanvas + "JumpButton"));
  for (const char* gone : {"/HelicopterCamera", "/Helicopter", "/Camera1"}) EXPECT_FALSE(active(gone)) << gone;
  // One helicopter, at the chosen level's start pose, with the jumper standing by.
  cd::Object* found = engine->findWithTag("helicop");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found, &object(heli()));
  EXPECT_EQ(engine->findAllWithTag("helicop").size(), 1u);
  cd::Object& pose = object("/StartPoses/Level4");
  EXPECT_EQ(found->transform.position(), pose.transform.position());
  EXPECT_EQ(animatorBool(jumper(), "idle"), true);
  EXPECT_EQ(get("CutSceneController.selectedLevel"), 3);
  // The screen clears again after the fade.
  until(27);
  EXPECT_EQ(get(kCanvas + "Fade:Image.color")[3], 0.0);
}

TEST_F(CutSceneTest, SkipButtonIsOfferedOnLaterLevelsOnceTheSceneHasRunBefore) {
  struct Case { int level; std::optional<int> skip; bool shown; };
  const Case cases[] = {
      {0, std::nullopt, false},  // first visit with level 0
      {0, 1, false},             // level 0 never offers it
      {3, 1, true},              // a later visit with level 3
      {3, std::nullopt, false},  // level 3 with "skip" absent keeps the scene's state (hidden)
      {3, 0, false},
  };
  for (const Case& c : cases) {
    play(c.level, c.skip);
    EXPECT_EQ(active(kCanvas + "SkipButton"), c.shown) << c.level << " " << c.skip.value_or(-1);
    EXPECT_EQ(stored("skip"), 1);
    ok({{"do", "store"}, {"set", "skip"}, {"int", 0}});
  }
  // Before the jump is offered, only the skip can end the approach.
  play(3, 1);
  until(10);
  EXPECT_FALSE(active(kCanvas + "JumpButton"));
  click(kCanvas + "SkipButton");
  Json scenes = trace()["scenes"];
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back(), (Json{{"index", 4}, {"name", "Loading 1"}}));
}

TEST_F(CutSceneTest, ParachuteOpensByItselfTwentyOnePointFourSecondsAfterTheJump) {
  play(5, 1);
  waitForJump();
  click(kCanvas + "JumpButton");
  double jump = get("time.time").get<double>() - start - 1.0 / 60;  // the press frame
  EXPECT_FALSE(active(kCanvas + "JumpButton"));
  EXPECT_TRUE(active(kCanvas + "OpenParachuteButton"));
  EXPECT_EQ(get(jumper() + ":Rigidbody.drag"), 1.0);
  EXPECT_TRUE(object(jumper()).getComponent<RemoveableScript>()->enabled());
  EXPECT_EQ(animatorBool(jumper(), "jump"), true);
  EXPECT_EQ(animatorBool(jumper(), "helifly"), false);
  until(jump + 0.45);
  EXPECT_EQ(animatorBool(jumper(), "helifly"), true);
  EXPECT_TRUE(active(heli() + "/Commando"));
  EXPECT_FALSE(active(flyer() + "/FreeFall"));
  until(jump + 1.45);
  EXPECT_FALSE(active(heli() + "/Commando"));
  EXPECT_TRUE(active(flyer() + "/FreeFall"));
  double y = object(jumper()).transform.position().y;
  until(jump + 21.35);
  EXPECT_LT(object(jumper()).transform.position().y, y - 150);  // a free fall, not a float
  EXPECT_EQ(get(kController + ".openParachuteClick"), false);
  EXPECT_FALSE(active(flyer() + "/Parachute"));
  until(jump + 21.45);
  EXPECT_EQ(get(kController + ".openParachuteClick"), true);
  EXPECT_FALSE(active(kCanvas + "OpenParachuteButton"));
  EXPECT_TRUE(active(kCanvas + "BoostButton"));
  // The rig is cut loose and falls on its own; the helicopter and the free-fall figure are gone.
  cd::Object* rig = engine->findWithTag("Flyer");
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->name, "Parachute");
  EXPECT_EQ(rig->parent(), nullptr);
  EXPECT_FALSE(object("/Flyer").activeSelf());
  EXPECT_EQ(object("/Flyer").parent(), nullptr);
  EXPECT_EQ(engine->findWithTag("helicop"), nullptr);
  landWithin(30);
  Json scenes = trace()["scenes"];
  EXPECT_EQ(scenes.back(), (Json{{"index", 4}, {"name", "Loading 1"}}));
}

TEST_F(CutSceneTest, OpeningByHandSkipsTheAutomaticOpeningAndBoostCutsTheDrag) {
  play(2, 1);
  waitForJump();
  click(kCanvas + "JumpButton");
  double jump = get("time.time").get<double>() - start - 1.0 / 60;
  seconds(3);
  click(kCanvas + "OpenParachuteButton");
  EXPECT_EQ(get(kController + ".openParachuteClick"), true);
  EXPECT_FALSE(active(kCanvas + "OpenParachuteButton"));
  const std::string rig = "/Parachute";
  EXPECT_TRUE(active(rig));
  EXPECT_EQ(object(rig).childCount(), 3u);

  // The moment of the automatic opening passes without a second opening.
  until(jump + 21.6);
  EXPECT_TRUE(active(rig));
  EXPECT_EQ(object(rig).childCount(), 3u);
  EXPECT_EQ(engine->findWithTag("Flyer"), &object(rig));
  EXPECT_EQ(get("scene.name"), "CutScene");

  // Held, the boost lets the rig fall much faster; released, it slows to its usual pace again.
  ok({{"do", "press"}, {"path", kCanvas + "BoostButton"}});
  EXPECT_EQ(get(rig + ":RemoveableScript.boost"), true);
  EXPECT_FLOAT_EQ(get(rig + ":Rigidbody.drag").get<float>(), 0.3f);
  seconds(4);
  EXPECT_FLOAT_EQ(get(rig + ":Rigidbody.drag").get<float>(), 0.3f);
  EXPECT_GT(-get(rig + ":Rigidbody.velocity")[1].get<double>(), 20);
  ok({{"do", "release"}, {"path", kCanvas + "BoostButton"}});
  EXPECT_EQ(get(rig + ":RemoveableScript.boost"), false);
  EXPECT_FLOAT_EQ(get(rig + ":Rigidbody.drag").get<float>(), 1.0f);
  seconds(3);
  EXPECT_NEAR(-get(rig + ":Rigidbody.velocity")[1].get<double>(), 9.81, 1.5);
  landWithin(40);
}

TEST_F(CutSceneTest, FirstLevelTouchDownShowsThePanelThatLeadsOn) {
  play(0);
  waitForJump();
  click(kCanvas + "JumpButton");
  ok({{"do", "until"}, {"path", "/Canvas/TouchDownPanel.active"}, {"equals", true}, {"timeout", 40}});
  EXPECT_EQ(engine->findByName("Canvas")->child(4)->name, "TouchDownPanel");
  const std::string figure = "/Parachute/Parachutist";
  EXPECT_TRUE(object(figure).getComponent<cd::Animator>()->enabled());
  EXPECT_EQ(animatorBool(figure, "idle"), true);
  EXPECT_EQ(animatorBool(figure, "jump"), true);
  seconds(3);
  EXPECT_EQ(get("scene.name"), "CutScene");  // the panel waits for the player
  EXPECT_EQ(trace()["scenes"], Json::array());
  click(kCanvas + "TouchDownPanel/ContinueButton");
  EXPECT_EQ(trace()["scenes"].back(), (Json{{"index", 4}, {"name", "Loading 1"}}));
}

// The first level's touch-down panel tells a player with a finger on the screen about the stick,
// and one at a desktop about the keys and the mouse.
TEST_F(CutSceneTest, TheTouchDownPanelDescribesTheControlsOfTheInputInUse) {
  play(0);
  waitForJump();
  fingerTap(kCanvas + "JumpButton");
  ok({{"do", "until"}, {"path", "/Canvas/TouchDownPanel.active"}, {"equals", true}, {"timeout", 40}});
  EXPECT_TRUE(active(kCanvas + "TouchDownPanel/Message"));
  EXPECT_FALSE(active(kCanvas + "TouchDownPanel/KeysMessage"));
  key("W");
  EXPECT_FALSE(active(kCanvas + "TouchDownPanel/Message"));
  EXPECT_TRUE(active(kCanvas + "TouchDownPanel/KeysMessage"));
  click(kCanvas + "TouchDownPanel/ContinueButton");
  EXPECT_EQ(trace()["scenes"].back(), (Json{{"index", 4}, {"name", "Loading 1"}}));
}

TEST_F(CutSceneTest, EveryLaterLevelDropsFromItsOwnPoseAndLandsIntoTheLoadingScreen) {
  play(1, 1);
  int levels = int(get("GameData.Missions[0].Levels").size());
  ASSERT_EQ(levels, 10);
  for (int level = 1; level < levels; ++level) {
    SCOPED_TRACE(level);
    if (level > 1) play(level, 1);
    waitForJump();
    cd::Vec3 pose = object("/StartPoses/Level" + std::to_string(level + 1)).transform.position();
    click(kCanvas + "JumpButton");
    seconds(2);
    cd::Vec3 at = object(jumper()).transform.position();
    EXPECT_NEAR(at.x, pose.x, 3);
    EXPECT_NEAR(at.z, pose.z, 3);
    click(kCanvas + "OpenParachuteButton");
    ok({{"do", "press"}, {"path", kCanvas + "BoostButton"}});
    landWithin(30);
    EXPECT_EQ(trace()["scenes"].back(), (Json{{"index", 4}, {"name", "Loading 1"}}));
  }
}

TEST_F(CutSceneTest, RotorsTurnAFixedAnglePerFrame) {
  play(1);
  cd::Object& main = object("/Helicopter/Body/MainRotor");
  cd::Object& tail = object("/Helicopter/Body/TailRotor");
  for (double dt : {1.0 / 60, 1.0 / 15}) {
    cd::Quat m0 = main.transform.localRotation(), t0 = tail.transform.localRotation();
    engine->step(dt);
    cd::Quat m = m0 * cd::Quat::axisAngle(cd::Vec3::forward(), 100);
    cd::Quat t = t0 * cd::Quat::axisAngle(cd::Vec3::right(), 100);
    cd::Quat m1 = main.transform.localRotation(), t1 = tail.transform.localRotation();
    EXPECT_NEAR(std::abs(m.x * m1.x + m.y * m1.y + m.z * m1.z + m.w * m1.w), 1, 1e-5) << dt;
    EXPECT_NEAR(std::abs(t.x * t1.x + t.y * t1.y + t.z * t1.z + t.w * t1.w), 1, 1e-5) << dt;
  }
}

TEST_F(CutSceneTest, LevelChoiceToLoadingScreenAsAPlayerWould) {
  store("TotalLevels", 3);
  store("skip", 1);
  load(1);
  seconds(0.6);
  click("/Canvas/Menus/MainMenu/Play");
  seconds(0.6);
  click("/Canvas/Menus/LevelSelection/Levels/Level2");
  seconds(0.6);
  EXPECT_EQ(get("scene.name"), "CutScene");
  EXPECT_EQ(get(kController + ".selectedLevel"), 1);
  EXPECT_TRUE(active(kCanvas + "SkipButton"));
  seconds(26);
  click(kCanvas + "JumpButton");
  seconds(5);
  click(kCanvas + "OpenParachuteButton");
  ok({{"do", "press"}, {"path", kCanvas + "BoostButton"}});
  seconds(3);
  ok({{"do", "release"}, {"path", kCanvas + "BoostButton"}});
  seconds(2);
  ok({{"do", "press"}, {"path", kCanvas + "BoostButton"}});
  landWithin(30);
  Json scenes = trace()["scenes"];
  ASSERT_GE(scenes.size(), 2u);
  EXPECT_EQ(scenes[scenes.size() - 2], (Json{{"index", 2}, {"name", "CutScene"}}));
  EXPECT_EQ(scenes.back(), (Json{{"index", 4}, {"name", "Loading 1"}}));
}

}  // namespace
