/*
 * Registers the component classes of the menus and cut scenes with the engine, pairing each class
 * with a string name. The strings repeat the class names letter for letter, odd spellings
 * included, so a renamed class needs its string considered too.
 */
#include "game/register_types.h"

#include "menus/cut_scene/animated_cam.h"
#include "menus/cut_scene/cut_scene_controller.h"
#include "menus/cut_scene/helicopter_wings_rotation.h"
#include "menus/cut_scene/removeable_script.h"
#include "menus/cut_scene/screen_fade.h"
#include "menus/controls_page.h"
#include "menus/level_selection.h"
#include "menus/loading_screens.h"
#include "menus/menu_links.h"
#include "menus/settings_pop_up.h"
#include "menus/sound_controller.h"
#include "menus/ui_manager.h"
#include "platform/engine/type_builder.h"

void registerMenuTypes() {
  cd::registerComponent<LevelSlectionManager>("LevelSlectionManager");
  cd::registerComponent<LockedLevels>("LockedLevels");
  // The shared base LoadingScreen has no entry: it is abstract, since targetScene() is pure
  // virtual, and only its concrete subclasses can be created.
  cd::registerComponent<loding>("loding");
  cd::registerComponent<loding1>("loding1");
  cd::registerComponent<loding2>("loding2");
  cd::registerComponent<firstcutsceen>("firstcutsceen");
  cd::registerComponent<MenuLinks>("MenuLinks");
  cd::registerComponent<SettingsPopUp>("SettingsPopUp");
  cd::registerComponent<SoundController>("SoundController");
  cd::registerComponent<UIManager>("UIManager");
  cd::registerComponent<ControlsPage>("ControlsPage");
  cd::registerComponent<ControlsLabel>("ControlsLabel");
  // cut_scene/
  cd::registerComponent<AnimatedCam>("AnimatedCam");
  cd::registerComponent<CutSceneController>("CutSceneController");
  cd::registerComponent<HelicopterWingsRotation>("HelicopterWingsRotation");
  cd::registerComponent<RemoveableScript>("RemoveableScript");
  cd::registerComponent<ScreenFade>("ScreenFade");
}
