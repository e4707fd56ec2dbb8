#pragma once
// The level catalogue: every mission and level of the game, authored in the GameData prefab.
// One catalogue lives for the whole run; copies met in later scenes remove themselves.
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

struct Level {
  static constexpr const char* kTypeName = "Level";

  // Head-shot goals were planned for levels but never made it into any of them.
  struct TargetAchievement {
    static constexpr const char* kTypeName = "TargetAchievement";
    bool canTakeHeadShots = false;
    int headShots = 0;
    static void reflect(cd::TypeBuilder<TargetAchievement>& t);
  };

  std::string objective;
  int reward = 0;
  int target = 0;
  bool isSniperLevel = false;

  const std::string& getObjective() const { return objective; }
  int getReward() const { return reward; }
  int getTarget() const { return target; }

  static void reflect(cd::TypeBuilder<Level>& t);
};

struct Mission {
  static constexpr const char* kTypeName = "Mission";
  std::string name;
  std::string description;
  std::vector<Level> Levels;

  const std::string& getName() const { return name; }
  const std::string& getDescription() const { return description; }

  static void reflect(cd::TypeBuilder<Mission>& t);
};

class GameData : public cd::Component {
 public:
  static cd::Ref<GameData> Instance;

  std::vector<Mission> Missions;

  void onCreate() override;

  // Out-of-range numbers get an empty record rather than a crash; every caller passes mission 0
  // and a level below "TotalLevels", which the completion bound keeps within the catalogue.
  const Level& getSelectedLevel(int _missionNumber, int _levelNumber) const;
  const Mission& getSelectedMission(int _missionNumber) const;

  static void reflect(cd::TypeBuilder<GameData>& t);
};
