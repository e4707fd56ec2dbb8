/*
 * Keeps one shared logger and sends events, store links and the share text to the engine's
 * services. Instance() returns the registered logger or creates one, whose onCreate() fills the
 * static reference that later calls find. The store and share operations build on
 * storeListingLink(), so a changed prefix reaches them all.
 */
#include "ads/fb_logger.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"

cd::Ref<FbLogger> FbLogger::local;

void FbLogger::onCreate() {
  // A logger placed in a scene (to set other links) takes the place of the one made on demand;
  // either way the first one stays for the rest of the run.
  if (local) return;
  // Only the first logger gets this far. A later one still exists as a component, but Instance()
  // does not return it and it is not made a survivor.
  local = this;
  engine().makeSurvivor(object());
}

FbLogger& FbLogger::Instance() {
  // The reference is tested through get() on each call, so a null one leads to a new logger
  // instead of a null dereference.
  if (FbLogger* existing = local.get()) return *existing;
  cd::Engine& engine = cd::Engine::current();
  cd::Object& holder = engine.createObject("FbLogger");
  // Its on-create registers it and makes it a survivor.
  return engine.addComponent<FbLogger>(holder);
}

void FbLogger::logEvent(std::string eventName) { engine().services().logEvent(eventName); }

// Uses this game's own identifier, unlike the cross-promotion links, which join the same prefix to
// another game's.
std::string FbLogger::storeListingLink() const { return storeListingPrefix + engine().services().applicationId; }

void FbLogger::MoreApps() { engine().services().openUrl(storeListingLink()); }
void FbLogger::RateUS() { engine().services().openUrl(storeListingLink()); }

void FbLogger::PrivacyPolicy() {
  if (privacyLink.empty()) {
    cd::Log::info("FbLogger: no privacy policy link is set");
    return;
  }
  engine().services().openUrl(privacyLink);
}

std::string FbLogger::shareText() const {
  return "Check out " + engine().services().productName + "? \n" + storeListingLink();
}

// Only builds the chooser, so the intent can be inspected without opening anything; ShareAapp() is
// what starts it.
ShareChooser FbLogger::shareChooser() const {
  ShareIntent intent;
  intent.setAction(ShareIntent::ACTION_SEND);
  intent.putExtra(ShareIntent::EXTRA_TEXT, shareText());
  intent.setType("text/plain");
  return ShareIntent::createChooser(std::move(intent), "Share");
}

void FbLogger::ShareAapp() { shareChooser().startActivity(engine().services()); }

void FbLogger::reflect(cd::TypeBuilder<FbLogger>& t) {
  t.field("storeListingPrefix", &FbLogger::storeListingPrefix)
      .field("privacyLink", &FbLogger::privacyLink)
      .classField("local", &FbLogger::local)
      .op("Instance", &FbLogger::opInstance)
      .op("ini", &FbLogger::ini)
      .op("logEvent", &FbLogger::logEvent)
      .op("MoreApps", &FbLogger::MoreApps)
      .op("RateUS", &FbLogger::RateUS)
      .op("PrivacyPolicy", &FbLogger::PrivacyPolicy)
      .op("ShareAapp", &FbLogger::ShareAapp);
}

void AndroidUtills::reflect(cd::TypeBuilder<AndroidUtills>& t) { t.op("ShowMessage", &AndroidUtills::opShowMessage); }

