#pragma once
// Advertisements as the player sees them in the window: an interstitial is a full-screen overlay
// that closes by itself or by its button; a rewarded video counts down, with a skip button that
// forfeits the reward; a shown banner is a strip along the top. The overlays are ordinary widgets
// on a canvas above everything, kept over scene changes, so they draw and take touches like the
// rest of the game. Headless runs install none of this: a show there ends by the profile.
#include <functional>
#include <string>

#include "platform/adsdk/ad_sdk.h"
#include "platform/engine/object.h"

namespace cd {
class Engine;
class Text;
}  // namespace cd

namespace cd::adsdk {

// One advertisement on screen. It reports how it ended exactly once, then goes.
class AdScreen : public Component {
 public:
  double seconds = 5;  // how long it runs, in real time
  bool rewarded = false;
  Ref<Text> countdown;

  void onUpdate() override;
  void onDestroy() override;
  // The close button of an interstitial, the skip button of a video.
  void Close();

  std::function<void(ShowResult)> done;
  static void reflect(TypeBuilder<AdScreen>& t);

 private:
  void finish(ShowResult result);
  double elapsed_ = 0;
};

// Shows a strip at the top while any banner is shown; a tap on it is the banner's click.
class BannerStrip : public Component {
 public:
  static constexpr float kStripHeight = 50;  // reference units
  Ref<Object> strip;
  void onUpdate() override;
  void Tap();
  static void reflect(TypeBuilder<BannerStrip>& t);
};

// Makes shows on this engine appear on screen (the window calls it once).
void presentAdsOnScreen(Engine& engine, double interstitialSeconds = 5, double videoSeconds = 8);

}  // namespace cd::adsdk
