#pragma once
// The game's event sink and its outward links: rating the game and more games (both the game's
// own store page), the privacy policy, and sharing the game through the share sheet. Reached
// through one instance, made on first use, that lives for the rest of the run.
#include <string>

#include "ads/share_intent.h"
#include "platform/engine/object.h"

class FbLogger : public cd::Component {
 public:
  static cd::Ref<FbLogger> local;

  // The store's page for an app is this prefix followed by the app's identifier.
  std::string storeListingPrefix = "https://play.google.com/store/apps/details?id=";
  // Empty: the game has no privacy page of its own to show.
  std::string privacyLink;

  static FbLogger& Instance();

  void ini() {}
  // Hands the event to the engine's analytics sink, which records it when anyone listens.
  void logEvent(std::string eventName);
  void MoreApps();
  void RateUS();
  void PrivacyPolicy();
  void ShareAapp();

  std::string storeListingLink() const;
  // "Check out <product>? " and a line break, then the game's store page.
  std::string shareText() const;
  ShareChooser shareChooser() const;

  void onCreate() override;

  static void reflect(cd::TypeBuilder<FbLogger>& t);

 private:
  cd::Ref<FbLogger> opInstance() { return cd::Ref<FbLogger>(&Instance()); }
};

// The sink for on-device messages; nothing is shown.
class AndroidUtills : public cd::Component {
 public:
  static void ShowMessage(std::string message) {}
  static void reflect(cd::TypeBuilder<AndroidUtills>& t);

 private:
  void opShowMessage(std::string message) { ShowMessage(std::move(message)); }
};
