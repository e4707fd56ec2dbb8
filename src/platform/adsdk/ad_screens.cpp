/*
 * Draws advertisements with the engine's own widgets and reports how each show ended.
 * presentAdsOnScreen installs a presenter in the ad system, which builds a full-screen canvas for
 * interstitials and rewarded videos, and it also builds one lasting banner strip. An AdScreen
 * counts down and passes its result to the callback it was given, once, whether it runs out, is
 * closed or is destroyed. BannerStrip follows the state of the banners each frame and passes taps
 * on to them.
 */
#include "platform/adsdk/ad_screens.h"

#include <cmath>

#include "platform/adsdk/networks.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace cd::adsdk {

namespace {

// Above every canvas of the game, and above the immediate-mode buttons.
constexpr int kOverlayOrder = 30000;
static_assert(kOverlayOrder >= Canvas::kOverGuiOrder);

// Equal anchors pin the widget to a point of its parent and size is its full size; anchors set
// apart stretch it, and size is added to the stretch. The backdrop's {0, 0} to {1, 1} with zero
// size thus fills the canvas.
Object& widget(Engine& engine, Object& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax,
               Vec2 position, Vec2 size) {
  Object& o = engine.createObject(name, &parent);
  auto& rt = o.addComponent<RectTransform>();
  rt.anchorMin = anchorMin;
  rt.anchorMax = anchorMax;
  rt.anchoredPosition = position;
  rt.sizeDelta = size;
  return o;
}

Text& label(Engine& engine, Object& parent, const std::string& name, const std::string& text, Vec2 position,
            Vec2 size, int fontSize, Color color) {
  Object& o = widget(engine, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  auto& t = o.addComponent<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.alignment = TextAlignment::MiddleCenter;
  // Text lets touches through, so a label lying over a button does not take the button's taps.
  t.raycastTarget = false;
  return t;
}

Object& overlayCanvas(Engine& engine, const std::string& name) {
  Object& root = engine.createObject(name);
  // Kept across scene changes, so loading another scene removes neither a running ad nor the
  // banner strip.
  engine.makeSurvivor(root);
  root.addComponent<Canvas>().sortOrder = kOverlayOrder;
  return root;
}

void showScreen(Engine& engine, AdNetwork network, AdKind kind, double seconds, std::function<void(ShowResult)> done) {
  bool rewarded = kind == AdKind::Rewarded;
  Object& root = overlayCanvas(engine, "Advertisement");
  // The backdrop takes every touch, so nothing of the game under it can be pressed.
  Object& backdrop = widget(engine, root, "Backdrop", {0, 0}, {1, 1}, {}, {});
  backdrop.addComponent<Image>().color = {0.04f, 0.05f, 0.07f, 0.96f};
  label(engine, backdrop, "Network", std::string("Advertisement from ") + std::string(networkName(network)), {0, 150},
        {1000, 60}, 40, {0.91f, 0.82f, 0.48f, 1});
  label(engine, backdrop, "Body", rewarded ? "Watch to the end for your reward" : "Thanks for playing Commando Drop",
        {0, 60}, {1000, 50}, 30, Color::white());
  Text& countdown = label(engine, backdrop, "Countdown", "", {0, -20}, {600, 50}, 30, {0.8f, 0.85f, 0.8f, 1});

  Object& button = widget(engine, backdrop, rewarded ? "Skip" : "Close", {1, 1}, {1, 1}, {-110, -60}, {180, 64});
  button.addComponent<Image>().color = {0.5f, 0.12f, 0.12f, 1};
  auto& b = button.addComponent<Button>();
  label(engine, button, "Label", rewarded ? "Skip" : "Close  X", {}, {180, 64}, 28, Color::white());

  auto& screen = root.addComponent<AdScreen>();
  screen.seconds = seconds;
  screen.rewarded = rewarded;
  screen.countdown = &countdown;
  screen.done = std::move(done);
  // The listener holds a Ref and tests it, so a tap that arrives once the screen is gone does
  // nothing.
  Ref<AdScreen> ref = &screen;
  b.onClick.addListener([ref] {
    if (ref) ref->Close();
  });
}

}  // namespace

void AdScreen::onUpdate() {
  // Unscaled time keeps the countdown running while the game is paused with a time scale of 0.
  elapsed_ += engine().time().unscaledDeltaTime;
  double left = std::max(0.0, seconds - elapsed_);
  if (countdown)
    countdown->text = (rewarded ? "Reward in " : "Closes in ") + std::to_string(static_cast<int>(std::ceil(left))) + " s";
  // The tolerance absorbs rounding in the summed frame times: ten steps of 0.1 add up to slightly
  // less than 1 and would otherwise cost an extra frame.
  if (elapsed_ + 1e-9 >= seconds) finish(ShowResult::Finished);
}

// Leaving a rewarded video early counts as skipped, while closing an interstitial counts as a
// completed show.
void AdScreen::Close() { finish(rewarded ? ShowResult::Skipped : ShowResult::Finished); }

// The callback is moved out and cleared before the object is destroyed, so onDestroy finds nothing
// to report and the result is given only once. The call comes last and uses the local copy, so it
// no longer depends on this screen's members.
void AdScreen::finish(ShowResult result) {
  auto report = std::move(done);
  done = nullptr;
  engine().destroy(object());
  if (report) report(result);
}

void AdScreen::onDestroy() {
  // Gone before it ended (the game quit): the show did not complete.
  if (auto report = std::move(done)) {
    done = nullptr;
    report(ShowResult::Failed);
  }
}

void AdScreen::reflect(TypeBuilder<AdScreen>& t) {
  t.field("seconds", &AdScreen::seconds).field("rewarded", &AdScreen::rewarded).op("Close", &AdScreen::Close);
}

void BannerStrip::onUpdate() {
  auto* sdk = AdSdkSystem::current();
  bool any = false;
  if (sdk)
    for (const auto& banner : sdk->facebook().banners()) any = any || banner->shown();
  // Touches the strip only when its state changes, though the reserved space below is set every
  // frame.
  if (strip && strip->activeSelf() != any) strip->setActive(any);
  // The immediate-mode buttons flow on below the strip rather than over the advertisement.
  if (auto* ui = UiSystem::current()) ui->reserveTop(any ? kStripHeight : 0);
}

// Only the first banner shown receives the tap, even if several are up.
void BannerStrip::Tap() {
  if (auto* sdk = AdSdkSystem::current())
    for (const auto& banner : sdk->facebook().banners())
      if (banner->shown()) return banner->click();
}

void BannerStrip::reflect(TypeBuilder<BannerStrip>& t) { t.field("strip", &BannerStrip::strip).op("Tap", &BannerStrip::Tap); }

// Without an ad system neither the presenter nor the strip is created. The presenter keeps a
// pointer to the engine, so the engine must outlive it.
void presentAdsOnScreen(Engine& engine, double interstitialSeconds, double videoSeconds) {
  auto* sdk = engine.system<AdSdkSystem>();
  if (!sdk) return;
  Engine* e = &engine;
  sdk->setPresenter([e, interstitialSeconds, videoSeconds](AdNetwork n, AdKind k, std::function<void(ShowResult)> done) {
    // A banner is the strip along the top (below) and nothing more: it takes no screen of its own.
    if (k == AdKind::Banner) return done(ShowResult::Finished);
    showScreen(*e, n, k, k == AdKind::Rewarded ? videoSeconds : interstitialSeconds, std::move(done));
  });

  // The banner strip: 50 units tall along the top, over the game's canvases but under the
  // immediate-mode buttons and the full-screen ads.
  Object& root = overlayCanvas(engine, "Banner");
  root.getComponent<Canvas>()->sortOrder = Canvas::kOverGuiOrder - 1;
  // Anchored across the whole top edge, with its centre half its height below, so the strip's
  // upper side meets the edge of the screen.
  Object& strip = widget(engine, root, "Strip", {0, 1}, {1, 1}, {0, -BannerStrip::kStripHeight / 2},
                         {0, BannerStrip::kStripHeight});
  strip.addComponent<Image>().color = {0.12f, 0.2f, 0.45f, 1};
  label(engine, strip, "Label", "Ad  -  Tap to find out more", {}, {800, 50}, 24, Color::white());
  auto& tap = strip.addComponent<Button>();
  // Placed on the root rather than on the strip: the strip gets switched off, and this component
  // has to keep updating to switch it on again.
  auto& banner = root.addComponent<BannerStrip>();
  banner.strip = &strip;
  Ref<BannerStrip> ref = &banner;
  tap.onClick.addListener([ref] {
    if (ref) ref->Tap();
  });
  // Starts hidden; BannerStrip::onUpdate turns it on once a banner is shown.
  strip.setActive(false);
}

}  // namespace cd::adsdk
