#pragma once
// The settings panel: a sound switch, a music switch and a close button. Each switch shows its
// state with one of four icons.
#include <vector>

#include "menus/sound_controller.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

class SettingsPopUp : public cd::Component {
 public:
  // [0] sound on, [1] sound off, [2] music on, [3] music off
  std::vector<cd::Asset<cd::Sprite>> btnImgList;
  cd::Ref<cd::Image> soundImg;
  cd::Ref<cd::Image> musicImg;
  cd::Ref<SoundController> soundController;

  void UI_Update();
  void SoundBtnClick();
  void MusicBtnClick();
  void CloseBtnClick();

  void onCreate() override;
  void onStart() override { UI_Update(); }

  static void reflect(cd::TypeBuilder<SettingsPopUp>& t);

 private:
  void click();
  void showIcon(cd::Image* image, size_t index);
};
