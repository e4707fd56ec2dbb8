#include "play/level_fixture.h"

#include <nlohmann/json.hpp>

using namespace playtest;

namespace {

struct GameManagerTest : LevelFixture {};

TEST_F(GameManagerTest, CatalogueStaysSingleAcrossSceneLoads) {
  play({{.reward = 10}, {.reward = 20}}, 0);
  GameData* first = GameData::Instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->object().scene(), &engine->survivors());

  // The next load brings a copy with other content; it removes itself and the first stays.
  play({{.reward = 99}}, 0);
  step();
  EXPECT_EQ(GameData::Instance.get(), first);
  EXPECT_EQ(engine->findObjectsOfType<GameData>().size(), 1u);
  EXPECT_EQ(first->getSelectedMission(0).Levels.size(), 2u);
  EXPECT_EQ(first->getSelectedLevel(0, 1).getReward(), 20);
  // Numbers outside the catalogue read as an empty level instead of running off the end.
  EXPECT_EQ(first->getSelectedLevel(0, 7).getReward(), 0);
  EXPECT_EQ(first->getSelectedLevel(3, 0).getTarget(), 0);
  EXPECT_EQ(first->getSelectedMission(-1).Levels.size(), 0u);
}

TEST_F(GameManagerTest, EachGameplayLoadRegistersItsOwnManager) {
  play({{}}, 0);
  GameManager* first = GameManager::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gamePlayConrtroller.get(), &controller());
  play({{}}, 0);
  ASSERT_TRUE(GameManager::instance);
  EXPECT_NE(GameManager::instance.get(), first);
  EXPECT_EQ(manager().gameState, GameState::Gameplay);
}

TEST_F(GameManagerTest, TargetLabelCountsDownTheKillsStillNeeded) {
  play({{.target = 3, .enemies = 4}}, 0);
  EXPECT_EQ(manager().totalTarget, 3);
  EXPECT_EQ(label("/Canvas/Target"), "3");
  std::vector<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    kill();
    seen.push_back(label("/Canvas/Target"));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "1", "0"}));
  EXPECT_EQ(manager().gameState, GameState::Completed);
  // The kill itself does not end the level: the slow motion's end does.
  step();
  EXPECT_FALSE(shown("/Canvas/Complete"));
  slowMotionEnds();
  EXPECT_TRUE(shown("/Canvas/Complete"));
}

TEST_F(GameManagerTest, ZeroTargetCompletesAtTheNextHealthReport) {
  play({{.target = 0, .enemies = 1}}, 0);
  EXPECT_EQ(label("/Canvas/Target"), "0");
  kill();
  EXPECT_EQ(manager().totalTarget, -1);
  EXPECT_EQ(manager().gameState, GameState::Completed);
  EXPECT_FALSE(shown("/Canvas/Complete"));
  manager().setPlayerHealth(80);
  EXPECT_TRUE(shown("/Canvas/Complete"));
  // Further kills go below zero and the level stays completed.
  kill();
  EXPECT_EQ(manager().totalTarget, -2);
  EXPECT_EQ(manager().gameState, GameState::Completed);
}

TEST_F(GameManagerTest, DeathDecidesByTheKillsStillNeeded) {
  struct Case {
    int kills;
    GameState expect;
    const char* panel;
  };
  for (const Case& c : {Case{1, GameState::Failed, "/Canvas/Failed"}, Case{2, GameState::Completed, "/Canvas/Complete"}}) {
    SCOPED_TRACE(c.kills);
    play({{.target = 2, .enemies = 2}}, 0);
    kill(c.kills);
    manager().setPlayerHealth(-5);
    EXPECT_EQ(manager().playerHealth, -5);
    EXPECT_EQ(manager().gameState, c.expect);
    EXPECT_TRUE(shown(c.panel));
  }
}

// The pause panel says Paused whatever the level stood at; resuming gives the level back its own
// state, and an outcome that came before the pause is delivered then.
TEST_F(GameManagerTest, PauseHoldsTheStateAndResumingGivesItBack) {
  play({{.target = 2, .enemies = 2}}, 0);
  controller().GamePause();
  EXPECT_EQ(manager().gameState, GameState::Paused);
  controller().GamePause();
  EXPECT_EQ(manager().gameState, GameState::Gameplay);

  kill(2);
  ASSERT_EQ(manager().gameState, GameState::Completed);
  controller().GamePause();
  EXPECT_EQ(manager().gameState, GameState::Paused);
  slowMotionEnds();  // while paused: nothing to deliver yet
  EXPECT_FALSE(shown("/Canvas/Complete"));
  controller().GamePause();
  EXPECT_EQ(manager().gameState, GameState::Completed);
  EXPECT_TRUE(shown("/Canvas/Complete"));
}

TEST_F(GameManagerTest, FieldsAndOperationsAreReachableByName) {
  play({{.target = 4, .enemies = 4}}, 0);
  const cd::TypeInfo* type = cd::TypeRegistry::find("GameManager");
  ASSERT_NE(type, nullptr);
  const cd::FieldInfo* total = type->field("totalTarget");
  ASSERT_NE(total, nullptr);
  EXPECT_EQ(*static_cast<const int*>(total->get(&manager())), 4);
  type->op("updateTerroristKills")->call0(manager());
  cd::ValueReader& reader = engine->liveReader();
  cd::ValueWriter writer;
  type->op("setPlayerHealth")->invoke(manager(), {50.0}, reader, writer);
  EXPECT_FALSE(reader.failed());
  EXPECT_EQ(manager().totalTarget, 3);
  EXPECT_EQ(manager().playerHealth, 50);
  EXPECT_NE(cd::TypeRegistry::find("GameplayController")->classField("next"), nullptr);
  const cd::EnumInfo* states = type->field("gameState")->type()->enumInfo();
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(*states->valueOf("Completed"), 3);
}

}  // namespace
