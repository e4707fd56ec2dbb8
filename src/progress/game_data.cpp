/*
 * Keeps one catalogue reachable through Instance and answers lookups by mission and level number.
 * Lookups return references, either into the Missions vector or to a shared empty record, so
 * callers never get a null but must not hold a result across a change to the vector.
 */
#include "progress/game_data.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

cd::Ref<GameData> GameData::Instance;

namespace {
// These outlive every call because the lookups return references to them; a local record would
// dangle.
const Level kNoLevel{};
const Mission kNoMission{};
}  // namespace

void GameData::onCreate() {
  // The first catalogue of the run stays; one that comes along with a later scene leaves.
  if (Instance && Instance.get() != this) {
    // Returns before Instance is touched, so the surviving catalogue stays registered.
    engine().destroy(object());
    return;
  }
  Instance = this;
  engine().makeSurvivor(object());
}

const Level& GameData::getSelectedLevel(int _missionNumber, int _levelNumber) const {
  // A bad mission number needs no check of its own here: kNoMission has no levels, so even level 0
  // fails the size test (0 >= 0) and kNoLevel comes back.
  const Mission& m = getSelectedMission(_missionNumber);
  if (_levelNumber < 0 || static_cast<size_t>(_levelNumber) >= m.Levels.size()) return kNoLevel;
  return m.Levels[static_cast<size_t>(_levelNumber)];
}

const Mission& GameData::getSelectedMission(int _missionNumber) const {
  if (_missionNumber < 0 || static_cast<size_t>(_missionNumber) >= Missions.size()) return kNoMission;
  return Missions[static_cast<size_t>(_missionNumber)];
}

void Level::TargetAchievement::reflect(cd::TypeBuilder<TargetAchievement>& t) {
  t.field("canTakeHeadShots", &TargetAchievement::canTakeHeadShots).field("headShots", &TargetAchievement::headShots);
}

void Level::reflect(cd::TypeBuilder<Level>& t) {
  t.field("objective", &Level::objective)
      .field("reward", &Level::reward)
      .field("target", &Level::target)
      .field("isSniperLevel", &Level::isSniperLevel);
}

void Mission::reflect(cd::TypeBuilder<Mission>& t) {
  t.field("name", &Mission::name).field("description", &Mission::description).field("Levels", &Mission::Levels);
}

void GameData::reflect(cd::TypeBuilder<GameData>& t) {
  // Instance is registered with classField because it belongs to the class, not to one object.
  t.field("Missions", &GameData::Missions)
      .classField("Instance", &GameData::Instance)
      .op("getSelectedLevel", &GameData::getSelectedLevel)
      .op("getSelectedMission", &GameData::getSelectedMission);
}

