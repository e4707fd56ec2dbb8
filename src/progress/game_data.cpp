#include "progress/game_data.h"

#include "platform/engine/engine.h"

cd::Ref<GameData> GameData::Instance;

namespace {
const Level kNoLevel{};
const Mission kNoMission{};
}  // namespace

void GameData::onCreate() {
  // The first catalogue of the run stays; one that comes along with a later scene leaves.
  if (Instance && Instance.get() != this) {
    engine().destroy(object());
    return;
  }
  Instance = this;
  engine().makeSurvivor(object());
}

const Level& GameData::getSelectedLevel(int _missionNumber, int _levelNumber) const {
  const Mission& m = getSelectedMission(_missionNumber);
  if (_levelNumber < 0 || static_cast<size_t>(_levelNumber) >= m.Levels.size()) return kNoLevel;
  return m.Levels[static_cast<size_t>(_levelNumber)];
}

const Mission& GameData::getSelectedMission(int _missionNumber) const {
  if (_missionNumber < 0 || static_cast<size_t>(_missionNumber) >= Missions.size()) return kNoMission;
  return Missions[static_cast<size_t>(_missionNumber)];
}

void GameData::reflect(cd::TypeBuilder<GameData>& t) {
  t.field("Missions", &GameData::Missions)
      .classField("Instance", &GameData::Instance)
      .op("getSelectedLevel", &GameData::getSelectedLevel)
      .op("getSelectedMission", &GameData::getSelectedMission);
}

