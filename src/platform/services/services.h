#pragma once
// Device services the game calls: vibration, outward links, quitting, identifiers and the
// analytics sink. The window front end plugs in real backends; headless runs record the calls.
#include <functional>
#include <string>
#include <string_view>

namespace cd {

// Sees every service call; the driver attaches one to report them in `trace`.
class ServiceRecorder {
 public:
  virtual ~ServiceRecorder() = default;
  virtual void vibrated() {}
  virtual void urlOpened(const std::string& url) {}
  virtual void analyticsEvent(const std::string& name) {}
  virtual void shared(const std::string& text) {}
  virtual void quitRequested() {}
};

class Services {
 public:
  std::string applicationId = "io.commandodrop.game";
  std::string productName = "Commando Drop";

  void vibrate();
  int vibrationCount() const { return vibrations_; }

  // Only http and https links are opened, and never through a shell. Returns whether the link
  // was accepted.
  bool openUrl(std::string_view url);
  static bool isOpenableUrl(std::string_view url);

  void quit();
  bool quitRequested() const { return quit_; }

  // Analytics: recorded when a recorder is attached, dropped otherwise.
  void logEvent(std::string_view name);

  // Shared text (the share sheet stand-in).
  void shareText(std::string_view text);

  void setRecorder(ServiceRecorder* recorder) { recorder_ = recorder; }
  ServiceRecorder* recorder() const { return recorder_; }

  // Backends of the window front end; empty headless.
  std::function<void()> vibrateBackend;
  std::function<void(const std::string&)> urlBackend;
  std::function<void(const std::string&)> shareBackend;

 private:
  int vibrations_ = 0;
  bool quit_ = false;
  ServiceRecorder* recorder_ = nullptr;
};

}  // namespace cd
