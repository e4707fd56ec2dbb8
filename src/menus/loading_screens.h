#pragma once
// The screens between the menus and the levels: two loading screens with a progress bar (fifteen
// seconds of timed progress, then the real load on the upper half of the bar), the intro slides,
// and a screen that only offers a skip button.
#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/sequence.h"
#include "platform/ui/widgets.h"

// What both loading screens share; each says where it leads and what it asks for on the way.
class LoadingScreen : public cd::Component {
 public:
  cd::Ref<cd::Image> slider;
  cd::Ref<cd::Text> progressText;

  void onStart() override;
  cd::Sequence Delay();
  cd::Sequence LoadAsynchronouly(int SceneIndex);
  void LoadLevel(int sceneIndex);

  // The bar's fill amount as a whole percentage, halves to the even neighbour.
  static std::string percent(float fill);

 protected:
  virtual int targetScene() const = 0;
  virtual void beforeStart() {}
  virtual void afterStart() {}
  virtual void onRealLoad() {}
  template <class T>
  static void reflectCommon(cd::TypeBuilder<T>& t);
};

// The first loading screen: shows the banner and leads to the main menu.
class loding : public LoadingScreen {
 public:
  static void reflect(cd::TypeBuilder<loding>& t);

 protected:
  int targetScene() const override { return 1; }
  void beforeStart() override;
};

// The loading screen in front of a level: asks for an interstitial when the real load starts.
class loding1 : public LoadingScreen {
 public:
  static void reflect(cd::TypeBuilder<loding1>& t);

 protected:
  int targetScene() const override { return 3; }
  void afterStart() override;
  void onRealLoad() override;
};

class loding2 : public cd::Component {
 public:
  void skip();
  static void reflect(cd::TypeBuilder<loding2>& t);
};

class firstcutsceen : public cd::Component {
 public:
  cd::Ref<cd::Object> Image1, Image2, Image3;
  void onStart() override;
  cd::Sequence Images();
  void skip();
  static void reflect(cd::TypeBuilder<firstcutsceen>& t);
};
