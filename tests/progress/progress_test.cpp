#include "play/level_fixture.h"

using namespace playtest;

namespace {

std::vector<LevelSetup> mission(int n) {
  std::vector<LevelSetup> levels(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) levels[static_cast<size_t>(i)].reward = 100 * (i + 1);
  return levels;
}

struct ProgressTest : LevelFixture {};

// The run of a ten-level mission from a fresh install, as the progress rules lay it out.
TEST_F(ProgressTest, TenLevelRunMovesTheKeysStepByStep) {
  enum Action { Complete, Continue, Choose, Jump };
  struct Step {
    Action action;
    int level;  // Choose: the level picked; Jump: "TotalLevels" set to this, "SelectedLevel" one below
    int T, S, U, cash;
  };
  const std::vector<Step> run = {
      {Complete, 0, 2, 0, 3, 100},       // newest level: one more unlocked
      {Continue, 0, 2, 1, 3, 100},       // on to the next level
      {Complete, 0, 3, 1, 4, 300},
      {Choose, 0, 3, 0, 4, 300},
      {Complete, 0, 3, 0, 4, 400},       // an older level pays but unlocks nothing
      {Jump, 9, 9, 8, 4, 400},
      {Complete, 0, 10, 8, 11, 1300},
      {Continue, 0, 10, 9, 11, 1300},
      {Complete, 0, 10, 9, 11, 2300},    // the last level: bound by the mission, then the cap
      {Continue, 0, 10, 0, 11, 2300},    // wraps to the first level
  };
  store().setInt("TotalLevels", 1);
  store().setInt("SelectedLevel", 0);
  for (size_t i = 0; i < run.size(); ++i) {
    const Step& s = run[i];
    SCOPED_TRACE("step " + std::to_string(i));
    switch (s.action) {
      case Complete:
        play(mission(10), store().getInt("SelectedLevel"));
        complete();
        EXPECT_TRUE(GameplayController::next);
        break;
      case Continue:
        controller().OnContinueePressed();
        step();
        EXPECT_EQ(loaded.back(), 1);
        EXPECT_TRUE(GameplayController::next);
        break;
      case Choose:
        store().setInt("SelectedLevel", s.level);
        break;
      case Jump:
        store().setInt("TotalLevels", s.level);
        store().setInt("SelectedLevel", s.level - 1);
        break;
    }
    EXPECT_EQ(store().getInt("TotalLevels"), s.T);
    EXPECT_EQ(store().getInt("SelectedLevel"), s.S);
    EXPECT_EQ(store().getInt("unLockLevels"), s.U);
    EXPECT_EQ(store().getInt("TotalCash"), s.cash);
  }
}

// The bound by the mission's length and the cap of ten unlocked levels, for missions of any size.
TEST_F(ProgressTest, CompletionIsBoundByTheMissionAndCappedAtTenLevels) {
  struct Case {
    int levels, T, S;
    int expectT, expectU;
  };
  const std::vector<Case> cases = {
      {12, 10, 9, 10, 11},  // a longer mission still stops at ten
      {5, 5, 4, 5, 7},      // a short mission ends at its own length
      {10, 5, 2, 5, 0},     // an older level leaves both keys alone
      {3, 1, 0, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("levels " + std::to_string(c.levels) + ", T " + std::to_string(c.T) + ", S " + std::to_string(c.S));
    TearDown();
    SetUp();
    store().setInt("TotalLevels", c.T);
    play(mission(c.levels), c.S);
    complete();
    EXPECT_EQ(store().getInt("TotalLevels"), c.expectT);
    EXPECT_EQ(store().getInt("unLockLevels"), c.expectU);
    EXPECT_EQ(store().getInt("SelectedLevel"), c.S);
    // Paid on top of what was there; the store's start value is not the level's business.
    EXPECT_EQ(store().getInt("TotalCash"), 100 * (c.S + 1));
  }
}

TEST_F(ProgressTest, GameplaySceneMarksTheFirstRunAndLeavesOtherKeysUnwritten) {
  play(mission(2), 1);
  EXPECT_EQ(store().getString("Tutorial"), "NotDone");
  // Level 1: no tutorial key is touched, and nothing is paid before the end.
  EXPECT_FALSE(store().hasKey("TutorialStart"));
  EXPECT_FALSE(store().hasKey("TotalCash"));
}

}  // namespace
