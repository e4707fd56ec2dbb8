// The way from start-up to a level, driven as a player would: the loading screens, the main menu,
// level selection, the return from a level, the secondary map panel and the scenery.
#include "support/game_session.h"

#include "platform/ui/ui_system.h"

using cd::Json;

namespace {

// Plays the menu scenes through GameSession: a test seeds stored values, loads a scene, clicks
// objects by their path, lets game time pass and reads the result back with get, stored and trace.
// Reading trace() also empties it, so a bare trace() before an action drops what came earlier and
// the next one holds that action's effects alone. Progress has to be stored before the load that
// is meant to show it. Waits of 0.6 s after a menu change outlast the half-second fade, during
// which a menu takes no input. Timed behaviour is checked from both sides, just before and just
// after the moment it is due.
const std::string kMenus = "/Canvas/Menus";
const std::string kLevels = "/Canvas/Menus/LevelSelection/Levels";

struct MainMenuTest : cdtest::GameSession {
  void openMenu() {
    load(1);
    seconds(0.6);  // the first menu fades in
  }
  // Level selection fades in like any other menu, so a level button can be clicked only after the
  // second wait.
  void openLevelSelection() {
    openMenu();
    click(kMenus + "/MainMenu/Play");
    seconds(0.6);
  }
  std::string description() { return get(kMenus + "/LevelSelection/Description:Text.text"); }
  // Taking the events this way empties the whole trace, so scenes, sounds or advertisements
  // recorded by then are gone as well.
  Json events() { return trace()["events"]; }
};

TEST_F(MainMenuTest, StartUpLoadingScreenRunsItsTimelineThenLoadsTheMenu) {
  ok({{"do", "start"}});
  EXPECT_EQ(get("scene.index"), 0);
  EXPECT_EQ(get("/Canvas/Percent:Text.text"), "0%");
  struct Step { double at; const char* label; };
  // The start command is counted as one frame of 1/60 s already played.
  double now = 1.0 / 60;
  // At 15 s the bar reaches 51 % and the real load starts at once, from the half-way mark.
  for (const Step& s : {Step{4.9, "0%"}, Step{5, "17%"}, Step{10, "34%"}, Step{14.9, "34%"}, Step{15, "50%"}}) {
    // Each wait ends one frame past the mark, so that a change due exactly there has happened. As
    // now carries the same extra frame, the waits are the plain differences: 4.9 s first, then 5 -
    // 4.9 = 0.1 s, then 5 s.
    seconds(s.at - now + 1.0 / 60);
    now = s.at + 1.0 / 60;
    EXPECT_EQ(get("/Canvas/Percent:Text.text"), s.label) << "at " << s.at << " s";
  }
  // The real load follows on the upper half of the bar, then the menu replaces the screen.
  ok({{"do", "until"}, {"path", "scene.index"}, {"equals", 1}, {"timeout", 5}});
  Json t = trace();
  ASSERT_FALSE(t["scenes"].empty());
  // Comparing the last entry leaves room for other scene loads recorded since the start.
  EXPECT_EQ(t["scenes"].back(), (Json{{"index", 1}, {"name", "MainMenu"}}));
  EXPECT_EQ(t["events"], Json::array());  // the first loading screen sends no event
}

TEST_F(MainMenuTest, FreshInstallShowsOneOpenLevelAndFadesTheMainMenuIn) {
  load(1);
  EXPECT_EQ(stored("TotalLevels"), 1);
  EXPECT_EQ(stored("SelectedLevel"), 0);
  // Null means the key has not been written at all, which a stored 0 would not show.
  EXPECT_TRUE(stored("unLockLevels").is_null());
  // Overlay i lies on button i + 1: the first level is open from the start and needs none, so nine
  // overlays go with ten buttons.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(get("UIManager.lockButtons[" + std::to_string(i) + "].active"), true);
  EXPECT_EQ(get("UIManager.LevelButtons[0]:Image.color"), Json::array({1, 1, 1, 1}));
  for (int i = 1; i < 10; ++i)
    EXPECT_EQ(get("UIManager.LevelButtons[" + std::to_string(i) + "]:Image.color"), Json::array({0.5, 0.5, 0.5, 1}));
  EXPECT_EQ(get("UIManager.LevelButtons").size(), 10u);
  EXPECT_EQ(get("UIManager.currentMenu"), "MainMenu");
  // Right after the load the fade is still running, and the group refuses clicks until it ends.
  EXPECT_EQ(get(kMenus + "/MainMenu:CanvasGroup.interactable"), false);
  seconds(0.55);
  // The comparison is exact, so the fade must finish on 1 itself and not merely near it.
  EXPECT_EQ(get(kMenus + "/MainMenu:CanvasGroup.alpha"), 1.0);
  EXPECT_EQ(get(kMenus + "/MainMenu:CanvasGroup.interactable"), true);
  EXPECT_EQ(get("UIManager.MissionTitleTxt.text"), get("GameData.Missions[0].name"));
}

TEST_F(MainMenuTest, StoredProgressHidesLocksAndColoursButtons) {
  store("TotalLevels", 3);
  store("unLockLevels", 4);
  load(1);
  // With three levels open, overlays 0 and 1, those of levels 2 and 3, are hidden, and overlay 2
  // on level 4 is the first to stay.
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(get("UIManager.lockButtons[" + std::to_string(i) + "].active"), i >= 2) << i;
  // The red channel is enough to tell the white of an open level (1) from the grey of a locked one
  // (0.5).
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(get("UIManager.LevelButtons[" + std::to_string(i) + "]:Image.color")[0], i < 3 ? 1.0 : 0.5) << i;
  // Rewarded unlocks past the overlays hide them all and nothing more.
  store("TotalLevels", 14);
  for (int i = 0; i < 3; ++i) ok({{"do", "call"}, {"path", "UIManager.rewardedVideo"}, {"args", Json::array()}});
  EXPECT_EQ(stored("TotalLevels"), 17);
  // The value follows TotalLevels, 17 + 1 = 18; counting up from the stored 4 would have given 7.
  EXPECT_EQ(stored("unLockLevels"), 18);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(get("UIManager.lockButtons[" + std::to_string(i) + "].active"), false);
}

TEST_F(MainMenuTest, LockedChoiceTypesTheRefusalAndStaysInTheMenu) {
  // Three open levels make level 4 the first one to be refused.
  store("TotalLevels", 3);
  openLevelSelection();
  trace();
  click(kLevels + "/Level4");
  // The event is sent for a refused level too, and carries the number the player sees, counted
  // from 1.
  EXPECT_EQ(events(), Json::array({"Level Start No4"}));
  seconds(9.9);  // a letter at once, then one every half second
  // After 9.9 s, 19 half seconds have passed, so 1 + 19 = 20 letters are shown.
  EXPECT_EQ(description(), std::string("You have to complete the previous level").substr(0, 20));
  // The sentence has 39 letters, the last due at 38 * 0.5 = 19 s; the two waits add up to 19.6 s.
  seconds(9.7);
  EXPECT_EQ(description(), "You have to complete the previous level");
  EXPECT_EQ(get(kMenus + "/LevelSelection/LevelNumber:Text.text"), "Level: 4");
  // The missions data counts levels from 0, so level 4 is entry 3. Number and reward are shown
  // even though the level is locked.
  EXPECT_EQ(get(kMenus + "/LevelSelection/Reward:Text.text"), std::to_string(get("GameData.Missions[0].Levels[3].reward").get<int>()));
  EXPECT_EQ(get(kMenus + "/LevelSelection/StartPanel.active"), false);
  EXPECT_EQ(stored("SelectedLevel"), 0);
  EXPECT_EQ(get("scene.index"), 1);
}

TEST_F(MainMenuTest, PlayableChoiceStoresTheLevelAndLeavesHalfASecondLater) {
  store("TotalLevels", 3);
  openLevelSelection();
  trace();
  click(kLevels + "/Level3");
  // The stored level counts from 0 while the button and the event count from 1: Level3 is stored
  // as 2.
  EXPECT_EQ(stored("SelectedLevel"), 2);
  EXPECT_EQ(events(), Json::array({"Level Start No3"}));
  // A playable level has its description typed as well; only the first letter is out, as no time
  // has passed since the click.
  EXPECT_EQ(get(kMenus + "/LevelSelection/Description:Text.text").get<std::string>().size(), 1u);
  // The waits end at 0.4 s and 0.6 s, on either side of the half second after which the scene
  // changes.
  seconds(0.4);
  EXPECT_EQ(get("scene.index"), 1);
  seconds(0.2);
  Json scenes = trace()["scenes"];
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back()["index"], 2);
}

TEST_F(MainMenuTest, ReturnFromALevelShowsTheLoadingPanelThenLevelSelection) {
  set("GameplayController::next", true);
  load(1);
  trace();
  EXPECT_EQ(get("/Canvas/LoadingPanel.active"), true);
  // The stops fall at 5.9, 6.1, 6.95 and 7.05 s after the load, which pins the advertisement to
  // six seconds and the end of the loading panel to seven.
  seconds(5.9);
  Json before = trace();
  EXPECT_EQ(before["events"], Json::array());
  EXPECT_EQ(before["ads"], Json::array());
  seconds(0.2);
  Json at6 = trace();
  EXPECT_EQ(at6["events"], Json::array({"QK Loading After Gameplay Next Btn"}));
  ASSERT_EQ(at6["ads"].size(), 1u);  // one advertisement, at six seconds
  EXPECT_EQ(at6["ads"][0]["kind"], "interstitial");
  seconds(0.85);
  EXPECT_EQ(get("/Canvas/LoadingPanel.active"), true);
  seconds(0.1);
  EXPECT_EQ(get("/Canvas/LoadingPanel.active"), false);
  EXPECT_EQ(get("UIManager.currentMenu"), "LevelSelection");
  // The flag is static and outlives the scene, so it must be cleared here or the next load of the
  // menu would count as another return from a level.
  EXPECT_EQ(get("GameplayController::next"), false);
  Json after = trace();
  EXPECT_EQ(after["events"], Json::array());  // no "QK Lets play"
  EXPECT_EQ(after["ads"], Json::array());     // and no second advertisement
}

TEST_F(MainMenuTest, BackFollowsTheMenuRules) {
  openMenu();
  // Each row starts from the menu the row before it ended on, so the order of the rows matters.
  struct Step { const char* button; const char* expected; };
  const Step steps[] = {
      {"/MainMenu/Exit", "ExitMenu"},          // Back on the main menu asks to exit
      {"/ExitMenu/ExitPanel/No", "MainMenu"},
      {"/MainMenu/Settings", "Settings"},
      {"/Settings/SettingsPanel/Close", "MainMenu"},
      {"/MainMenu/Play", "LevelSelection"},
      {"/LevelSelection/Back", "MainMenu"},
      {"/MainMenu/Store", "Store"},
      {"/Store/Back", "MainMenu"},
  };
  for (const Step& s : steps) {
    click(kMenus + s.button);
    seconds(0.6);
    EXPECT_EQ(get("UIManager.currentMenu"), s.expected) << s.button;
  }
  // Escape is Back wherever a Back button can be reached.
  key("Escape");
  seconds(0.6);
  EXPECT_EQ(get("UIManager.currentMenu"), "ExitMenu");
  key("Escape");
  seconds(0.6);
  EXPECT_EQ(get("UIManager.currentMenu"), "MainMenu");
  trace();
  // The table answered the exit question with No; this second visit answers Yes, which ends in a
  // quit request the services record.
  click(kMenus + "/MainMenu/Exit");
  seconds(0.6);
  click(kMenus + "/ExitMenu/ExitPanel/Yes");
  EXPECT_TRUE(engine->services().quitRequested());
}

TEST_F(MainMenuTest, OutwardLinksAndShare) {
  openMenu();
  trace();
  click(kMenus + "/MainMenu/RateUs");
  click(kMenus + "/MainMenu/MoreGames");
  click(kMenus + "/MainMenu/Share");
  Json t = trace();
  // Rate Us and More Games open one address each, recorded in the order of the clicks; sharing
  // opens none and is recorded apart.
  ASSERT_EQ(t["urls"].size(), 2u);
  EXPECT_EQ(t["urls"][0], "https://play.google.com/store/apps/details?id=io.commandodrop.game");
  ASSERT_EQ(t["shares"].size(), 1u);
  EXPECT_NE(t["shares"][0].get<std::string>().find("io.commandodrop.game"), std::string::npos);
}

TEST_F(MainMenuTest, MissionMapHighlightsAfterHalfASecondAndOnTap) {
  openLevelSelection();
  click(kMenus + "/LevelSelection/Map");
  const std::string map = kMenus + "/LevelSelection/MissionMap";
  EXPECT_EQ(get(map + "/Spot1/Highlight.active"), false);
  // On a fresh install spot 1 alone is without a lock.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(get(map + "/Spot" + std::to_string(i + 1) + "/Lock.active"), i > 0);
  seconds(0.5);
  EXPECT_EQ(get(map + "/Spot1/Highlight.active"), true);
  EXPECT_EQ(get("LevelSlectionManager::indexLevel"), 0);
  trace();
  click(map + "/Spot4");
  for (int i = 0; i < 10; ++i) EXPECT_EQ(get(map + "/Spot" + std::to_string(i + 1) + "/Highlight.active"), i == 3);
  EXPECT_EQ(trace()["sounds"], Json::parse(R"([{"clip":"ButtonClick","kind":"oneShot","source":"/Canvas/Menus/LevelSelection/MissionMap"}])"));
  // One second is longer than the half-second delay, so any refresh still waiting at the tap has
  // run by now. Had it put the highlight back on the stored level, spot 1 would be lit again.
  seconds(1);  // refreshes started in the first half second do not undo the tap
  EXPECT_EQ(get(map + "/Spot1/Highlight.active"), false);
  EXPECT_EQ(get("LevelSlectionManager._selectedLevel.reward"), get("GameData.Missions[0].Levels[3].reward"));
  click(map + "/Play");
  Json scenes = trace()["scenes"];
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back()["index"], 1);
}

TEST_F(MainMenuTest, WeatherButtonsAndSpinnersOnScaledTime) {
  openMenu();
  auto* ui = engine->system<cd::UiSystem>();
  // These buttons are looked up by their label among the on-screen items, not by an object path,
  // so they are pressed with raw pointer events at the middle of their rectangle.
  auto press = [&](const std::string& label) {
    for (const auto& item : ui->guiItems())
      if (item.text == label) {
        // The centre is copied before the events are sent and the loop is left straight after
        // them, so nothing reads the list once a frame may have rebuilt it.
        cd::Vec2 c = item.rect.center();
        ok({{"do", "pointer"}, {"phase", "down"}, {"x", c.x}, {"y", c.y}});
        ok({{"do", "pointer"}, {"phase", "up"}, {"x", c.x}, {"y", c.y}});
        return;
      }
    ADD_FAILURE() << "no on-screen button " << label;
  };
  const std::string w = "/Canvas/Weather/";
  press("Rain");
  press("Snow");
  // Choosing one weather turns off the one before it.
  EXPECT_EQ(get(w + "Rain.active"), false);
  EXPECT_EQ(get(w + "Snow.active"), true);
  press("Polar Lights");
  for (const char* e : {"Rain", "Snow", "SandStorm"}) EXPECT_EQ(get(w + e + ".active"), false);
  EXPECT_EQ(get(w + "PolarLights.active"), true);

  double y0 = get("Rotate.angle")[1];
  seconds(1);
  // The turn is 100 degrees a second; the tolerance of 2 allows for one frame more or less, about
  // 1.7 degrees at 60 frames a second.
  EXPECT_NEAR(get("Rotate.angle")[1].get<double>() - y0, 100, 2);
  set("time.timeScale", 0);
  double y1 = get("Rotate.angle")[1];
  seconds(1);
  // At time scale 0 no angle may be added at all, hence the exact comparison.
  EXPECT_EQ(get("Rotate.angle")[1].get<double>(), y1);
}

TEST_F(MainMenuTest, IntroSlidesShowForSixThenSevenSeconds) {
  load("Intro");
  EXPECT_EQ(get("/Canvas/Slide1.active"), true);
  // The checks fall at 5.9, 6.1, 12.9 and 13.2 s, around the changes at 6 s and at 6 + 7 = 13 s.
  seconds(5.9);
  EXPECT_EQ(get("/Canvas/Slide1.active"), true);
  seconds(0.2);
  EXPECT_EQ(get("/Canvas/Slide2.active"), true);
  seconds(6.8);
  EXPECT_EQ(get("/Canvas/Slide2.active"), true);
  seconds(0.3);
  EXPECT_EQ(get("/Canvas/Slide3.active"), true);
  // The last slide has no time limit: it stays until the player clicks it away.
  seconds(30);
  EXPECT_EQ(get("/Canvas/Slide3.active"), true);
  trace();
  click("/Canvas/Slide3/SkipScreen");
  Json scenes = trace()["scenes"];
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.back()["index"], 2);
}

}  // namespace
