/*
 * Button handlers that load the intro scene by name and switch the mission map panel on or off;
 * with no panel assigned, the two map handlers do nothing.
 */
#include "menus/menu_links.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_builder.h"

void MenuLinks::OpenIntro() { engine().scenes().loadScene("Intro"); }

void MenuLinks::OpenMissionMap() {
  if (missionMap) missionMap->setActive(true);
}

void MenuLinks::CloseMissionMap() {
  if (missionMap) missionMap->setActive(false);
}

void MenuLinks::reflect(cd::TypeBuilder<MenuLinks>& t) {
  t.field("missionMap", &MenuLinks::missionMap)
      .op("OpenIntro", &MenuLinks::OpenIntro)
      .op("OpenMissionMap", &MenuLinks::OpenMissionMap)
      .op("CloseMissionMap", &MenuLinks::CloseMissionMap);
}

