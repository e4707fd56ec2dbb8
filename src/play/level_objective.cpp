/*
 * Fills the briefing's texts and wires its close button to ClosingPanel each time the panel is
 * enabled.
 */
#include "play/level_objective.h"

#include "ads/monotization.h"
#include "platform/engine/type_builder.h"

void LevelObjective::onEnable() {
  if (!CloseBtn) return;
  // One close handler of our own, however often the panel comes back; the scene's stay.
  CloseBtn->onClick.removeAllListeners();
  // The handler holds a Ref and tests it before the call, so a click that finds it empty does
  // nothing.
  cd::Ref<LevelObjective> self(this);
  CloseBtn->onClick.addListener([self] {
    if (self) self->ClosingPanel();
  });
}

void LevelObjective::setObjectivePanel(std::string obj, std::string reward, int levelNo) {
  if (_objectiveTxt) _objectiveTxt->text = std::move(obj);
  if (_rewardTxt) _rewardTxt->text = std::move(reward);
}

// Hides the banner together with the panel, so no advert stays over the level once play begins.
void LevelObjective::ClosingPanel() {
  object().setActive(false);
  Monotization::HideBannerAd();
}

void LevelObjective::reflect(cd::TypeBuilder<LevelObjective>& t) {
  t.field("_panel", &LevelObjective::_panel)
      .field("_objectiveTxt", &LevelObjective::_objectiveTxt)
      .field("_rewardTxt", &LevelObjective::_rewardTxt)
      .field("CloseBtn", &LevelObjective::CloseBtn)
      .field("Objective_Banner", &LevelObjective::Objective_Banner)
      .op("setObjectivePanel", &LevelObjective::setObjectivePanel)
      .op("ClosingPanel", &LevelObjective::ClosingPanel);
}

