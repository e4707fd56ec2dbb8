#pragma once
// Small steps of the main menu that are not the menu controller's own: the story button leads to
// the intro slides, and the map button opens and closes the mission map panel.
#include "platform/engine/object.h"

class MenuLinks : public cd::Component {
 public:
  cd::Ref<cd::Object> missionMap;

  void OpenIntro();
  void OpenMissionMap();
  void CloseMissionMap();
  static void reflect(cd::TypeBuilder<MenuLinks>& t);
};
