/*
 * Timed and real loading progress for the screens between menus and levels, plus the intro slides.
 * LoadingScreen::onStart runs one hook, starts the Delay sequence and runs a second hook; Delay
 * hands over to LoadAsynchronouly with the scene the subclass names. The subclasses differ only in
 * that scene number and in what their hooks ask of the advertising code.
 */
#include "menus/loading_screens.h"

#include <cmath>

#include "ads/fb_logger.h"
#include "ads/monotization.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

std::string LoadingScreen::percent(float fill) {
  // nearbyint follows the default rounding mode: to nearest, ties to even.
  return std::to_string(static_cast<int>(std::nearbyint(fill * 100.0f))) + "%";
}

void LoadingScreen::onStart() {
  beforeStart();
  if (progressText) progressText->text = "0%";
  startSequence(Delay());
  afterStart();
}

// From an empty bar the three timed steps show 17%, 34% and 51%, five seconds apart. The real load
// starts with the third step, without a further wait.
cd::Sequence LoadingScreen::Delay() {
  int steps = 0;
  co_await cd::waitSeconds(5);
  for (;;) {
    if (slider) {
      slider->setFillAmount(slider->fillAmount() + 0.17f);
      if (progressText) progressText->text = percent(slider->fillAmount());
    }
    ++steps;
    if (steps > 2) {
      startSequence(LoadAsynchronouly(targetScene()));
      co_return;
    }
    co_await cd::waitSeconds(5);
  }
}

cd::Sequence LoadingScreen::LoadAsynchronouly(int SceneIndex) {
  onRealLoad();
  std::shared_ptr<cd::SceneLoadOperation> op = engine().scenes().loadSceneAsync(SceneIndex);
  for (;;) {
    if (op->isDone()) co_return;
    // Maps load progress 0..1 to the bar's 0.5..1, so a load that is half done shows 75%.
    float x = op->progress() * 0.5f + 0.5f;
    if (slider) slider->setFillAmount(x);
    if (progressText) progressText->text = percent(x);
    co_await cd::nextFrame();
  }
}

void LoadingScreen::LoadLevel(int sceneIndex) { startSequence(LoadAsynchronouly(sceneIndex)); }

void loding::beforeStart() { Monotization::ShowBannerAd(); }

// Requested as the screen opens, so the ads have the timed wait to arrive before onRealLoad shows
// one.
void loding1::afterStart() { Monotization::LoadAds(); }
void loding1::onRealLoad() {
  FbLogger::Instance().logEvent("QK Loading2");
  Monotization::ShowAds();
}

void loding2::skip() { engine().scenes().loadScene(2); }

void firstcutsceen::onStart() { startSequence(Images()); }

cd::Sequence firstcutsceen::Images() {
  if (Image1) Image1->setActive(true);
  co_await cd::waitSeconds(6);
  if (Image1) Image1->setActive(false);
  if (Image2) Image2->setActive(true);
  co_await cd::waitSeconds(7);
  if (Image2) Image2->setActive(false);
  // The last slide stays up: the sequence ends here without changing scene, which is left to
  // skip().
  if (Image3) Image3->setActive(true);
}

void firstcutsceen::skip() { engine().scenes().loadScene(2); }

// The template's body can stay in this source file because its two uses are just below; a use from
// another source file would not link.
template <class T>
void LoadingScreen::reflectCommon(cd::TypeBuilder<T>& t) {
  t.field("slider", &LoadingScreen::slider)
      .field("progressText", &LoadingScreen::progressText)
      .op("Delay", &LoadingScreen::Delay)
      .op("LoadAsynchronouly", &LoadingScreen::LoadAsynchronouly)
      .op("LoadLevel", &LoadingScreen::LoadLevel);
}

void loding::reflect(cd::TypeBuilder<loding>& t) { reflectCommon(t); }
void loding1::reflect(cd::TypeBuilder<loding1>& t) { reflectCommon(t); }
void loding2::reflect(cd::TypeBuilder<loding2>& t) { t.op("skip", &loding2::skip); }

void firstcutsceen::reflect(cd::TypeBuilder<firstcutsceen>& t) {
  t.field("Image1", &firstcutsceen::Image1)
      .field("Image2", &firstcutsceen::Image2)
      .field("Image3", &firstcutsceen::Image3)
      .op("Images", &firstcutsceen::Images)
      .op("skip", &firstcutsceen::skip);
}

