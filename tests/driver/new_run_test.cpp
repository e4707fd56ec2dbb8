// A second run of the game in the same program starts from a fresh game's class-wide state: the
// play flags and counters, the single instances, the ad queues and the banner flag.
#include "support/game_session.h"

namespace {

struct NewRun : cdtest::GameSession {
  void restart() {
    driver.reset();
    engine.reset();
    SetUp();
  }
};

TEST_F(NewRun, StartsFromAFreshGamesClassWideState) {
  const std::vector<std::pair<std::string, cd::Json>> fresh = {
      {"GameplayController::next", false},     {"GameplayController::noAcess", false},
      {"GameplayController::touchPressed", false}, {"GameplayController::tutorialEnd", false},
      {"GameplayController::updateCall", false},   {"GameplayController::deadCounter", 0},
      {"TerroristAI::Mykills", 0},             {"TerroristAI::giveReward", false},
      {"BannerController::showingbanner", false}, {"AdsController::_NetWorks", cd::Json::array()},
      {"GameData::Instance", nullptr},          {"GameManager::instance", nullptr},
  };
  ok({{"do", "start"}});
  frames(30);
  ASSERT_FALSE(get("GameData::Instance").is_null());  // the catalogue of this run
  for (const auto& [path, value] : fresh)
    if (value.is_boolean()) set(path, true);
    else if (value.is_number()) set(path, 3);
  ok({{"do", "call"}, {"path", "/AdsController:AdsController.LoadAd"}, {"args", cd::Json::array()}});

  restart();
  for (const auto& [path, value] : fresh) EXPECT_EQ(get(path), value) << path;
}

}  // namespace
