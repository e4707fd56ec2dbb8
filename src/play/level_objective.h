#pragma once
// The briefing shown when a level starts: what to do and what it pays. Its close button hides it.
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/ui/widgets.h"

class LevelObjective : public cd::Component {
 public:
  cd::Ref<cd::Object> _panel;
  cd::Ref<cd::Text> _objectiveTxt;
  cd::Ref<cd::Text> _rewardTxt;
  cd::Ref<cd::Button> CloseBtn;
  cd::Ref<cd::Object> Objective_Banner;

  void onEnable() override;
  void setObjectivePanel(std::string obj, std::string reward, int levelNo);
  void ClosingPanel();

  static void reflect(cd::TypeBuilder<LevelObjective>& t);
};
