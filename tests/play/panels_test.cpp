/*
 * Plays a level up to a panel, then checks the buttons and labels, the advert journal, the
 * analytics log and the settings store. Panel delays are tested by running frames to just before
 * and just after a deadline. Messages from earlier steps stay in the journal, so tests that count
 * them clear it first or compare with an earlier count.
 */
#include "platform/fps/camera_look.h"
#include "play/level_fixture.h"

using namespace playtest;

namespace {

struct PanelsTest : LevelFixture {
  // False means that at least one of the two is still locked, not necessarily both.
  bool buttonsLive(const std::string& panel) {
    return at(panel + "/Home")->getComponent<cd::Button>()->interactable &&
           at(panel + "/Other")->getComponent<cd::Button>()->interactable;
  }
  bool logged(const std::string& event) {
    return std::count(analytics.events.begin(), analytics.events.end(), event) > 0;
  }
};

TEST_F(PanelsTest, ObjectiveClosesByItsButtonAndKeepsOneHandler) {
  play({{.reward = 300}}, 0);
  auto& close = at("/Canvas/Objective/Close")->getComponent<cd::Button>()->onClick;
  // The scene data gives this button no handler, so the one counted was added in code.
  EXPECT_EQ(close.listenerCount(), 1u);
  // Shown again: still one handler of its own.
  at("/Canvas/Objective")->setActive(false);
  at("/Canvas/Objective")->setActive(true);
  EXPECT_EQ(close.listenerCount(), 1u);
  int hides = adCount("hideBanner");
  close.invoke();
  EXPECT_FALSE(shown("/Canvas/Objective"));
  EXPECT_EQ(adCount("hideBanner"), hides + 1);
  // The game goes on meanwhile: the objective never pauses it.
  EXPECT_EQ(engine->time().timeScale, 1.0f);
}

// Completion and failure both wait: the interstitial at 4 s, the buttons at 5 s.
TEST_F(PanelsTest, ResultPanelsRequestTheAdvertThenReleaseTheButtons) {
  struct Case {
    const char* panel;
    bool complete;
    const char* event;
  };
  // Both cases run on one engine and the event log is not emptied between them, so each case needs
  // an event name of its own.
  for (const Case& c : {Case{"/Canvas/Complete", true, "QK LevelComplete"}, Case{"/Canvas/Failed", false, "QK LevelFail"}}) {
    SCOPED_TRACE(c.panel);
    play({{.target = 1, .enemies = 1}}, 0);
    adJournal().clear();
    if (c.complete) complete();
    else manager().setPlayerHealth(0);
    ASSERT_TRUE(shown(c.panel));
    // The checks keep 0.1 s, five frames, from the deadlines: 3.9 s and 4.1 s around the advert,
    // 5.1 s for the buttons. The last 5 s would reveal a repeated request.
    seconds(3.9);
    EXPECT_EQ(adCount("ShowAd"), 0);
    EXPECT_FALSE(logged(c.event));
    seconds(0.2);
    EXPECT_EQ(adCount("ShowAd"), 1);
    EXPECT_TRUE(logged(c.event));
    EXPECT_FALSE(buttonsLive(c.panel));
    seconds(1.0);
    EXPECT_TRUE(buttonsLive(c.panel));
    seconds(5);
    EXPECT_EQ(adCount("ShowAd"), 1);
  }
}

TEST_F(PanelsTest, FailurePanelShowsHalfTheRewardAndRunsOncePerShowing) {
  // Halving drops the fraction: 25 shows 12 and 7 shows 3.
  for (int reward : {25, 0, 7, 1000}) {
    SCOPED_TRACE(reward);
    TearDown();  // the catalogue is the run's first one: a new run for each reward
    SetUp();
    play({{.reward = reward}}, 0);
    manager().setPlayerHealth(0);
    EXPECT_EQ(label("/Canvas/Failed/Cash"), std::to_string(reward / 2));
  }
  // Shown again while it shows: no second advert, no second timer.
  adJournal().clear();
  at("/Canvas/Failed")->setActive(true);
  controller().LevelFailed();
  seconds(6);
  EXPECT_EQ(adCount("ShowAd"), 1);
  EXPECT_FALSE(store().hasKey("TotalCash"));
}

TEST_F(PanelsTest, PanelTimersHoldWhilePaused) {
  play({{.target = 1, .enemies = 1}}, 0);
  complete();
  seconds(1);
  controller().GamePause();
  // Pausing shows an advert itself; with the journal cleared here, the counts below are the
  // panel's own.
  adJournal().clear();
  seconds(10);
  EXPECT_FALSE(buttonsLive("/Canvas/Complete"));
  EXPECT_EQ(adCount("ShowAd"), 0);
  controller().GamePause();
  // 1 s before the pause and 4.1 s after it make 5.1 s, just past the release of the buttons; the
  // 10 paused seconds must not count.
  seconds(4.1);
  EXPECT_TRUE(buttonsLive("/Canvas/Complete"));
  EXPECT_EQ(adCount("ShowAd"), 1);
}

TEST_F(PanelsTest, PauseShowsAnAdvertEveryTimeAndResumeNever) {
  play({{}}, 0);
  adJournal().clear();
  for (int i = 0; i < 3; ++i) {
    // GamePause() toggles: the first call pauses, the second resumes.
    controller().GamePause();
    controller().GamePause();
  }
  EXPECT_EQ(adCount("ShowAd"), 3);
  EXPECT_EQ(adCount("showBanner"), 3);
  EXPECT_EQ(adCount("hideBanner"), 3);
  EXPECT_EQ(adCount("LoadAd"), 3);
}

TEST_F(PanelsTest, SensitivityIsStoredAndShownWithOneDecimal) {
  play({{}}, 0);
  auto* look = at("/Look")->getComponent<cd::CameraLook>();
  float lookBefore = look->sensitivityX;
  controller().GamePause();
  EXPECT_FLOAT_EQ(store().getFloat("SensAim"), 3.0f);
  EXPECT_EQ(label("/Canvas/Paused/Sens"), "3.0");
  // Showing the stored value does not hand it to the camera.
  EXPECT_EQ(look->sensitivityX, lookBefore);

  at("/Canvas/Paused/Slider")->getComponent<cd::Slider>()->setValue(4.56f);
  EXPECT_FLOAT_EQ(store().getFloat("SensAim"), 4.56f);
  EXPECT_EQ(label("/Canvas/Paused/Sens"), "4.6");
  EXPECT_FLOAT_EQ(look->sensitivityX, 4.56f);
  EXPECT_FLOAT_EQ(look->sensitivityY, 4.56f);

  // The label is blanked while the panel is hidden, so the text found after the next pause must
  // have been written on showing.
  controller().GamePause();
  at("/Canvas/Paused/Sens")->getComponent<cd::Text>()->text.clear();
  controller().GamePause();
  EXPECT_EQ(label("/Canvas/Paused/Sens"), "4.6");
  EXPECT_FLOAT_EQ(at("/Canvas/Paused")->getComponent<LevelPause>()->currentSen, 4.56f);
}

TEST_F(PanelsTest, CompletionReportsTheLevelNumberCountedFromOne) {
  // Stored before play(), which would otherwise set 1. Index 2 is the third level, hence No3
  // below.
  store().setInt("TotalLevels", 3);
  play({{}, {}, {.target = 1, .enemies = 1}}, 2);
  complete();
  EXPECT_TRUE(logged("Level completed No3"));
}

}  // namespace
