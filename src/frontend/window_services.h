#pragma once
// The device services in a window. A vibration shakes the picture for a moment, links open in
// the desktop's browser through xdg-open, and shared text goes to the clipboard with a short note
// on screen saying so. A link the desktop cannot open (no opener, or one that gives up) goes to
// the clipboard the same way, so the player can still paste it into a browser. Plugged into the
// engine's Services while it lives.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace cd {

class Services;

// Starts a program with exactly these arguments, found on PATH, without a shell in between, and
// without waiting for it. Says why when it could not be started.
bool spawnProgram(const std::vector<std::string>& argv, pid_t& pid, std::string& error);

class WindowServices {
 public:
  static constexpr double kShakeSeconds = 0.3;
  static constexpr float kShakePixels = 8;
  static constexpr double kNoteSeconds = 2.0;

  // now: real seconds, any origin; the steady clock when empty.
  explicit WindowServices(Services& services, std::function<double()> now = {});
  ~WindowServices();
  WindowServices(const WindowServices&) = delete;
  WindowServices& operator=(const WindowServices&) = delete;

  std::string opener = "xdg-open";  // the program that is handed each link

  // How far the picture is pushed right and down now, in pixels.
  Vec2 shakeOffset() const;
  // The note to show now; empty when there is none.
  std::string note() const;
  // Collects the link openers that have finished, so none is left behind as a zombie.
  void reap();
  size_t openersRunning() const { return children_.size(); }

  static constexpr const char* kCopiedNote = "Copied to clipboard";
  static constexpr const char* kLinkCopiedNote = "Cannot open the link: copied to clipboard";

 private:
  void vibrate();
  void openUrl(const std::string& url);
  void share(const std::string& text);
  // Puts the text on the clipboard and shows `copied`, or says it could not.
  void copy(const std::string& text, const std::string& copied, const std::string& failed);

  Services& services_;
  std::function<double()> now_;
  double shakeStart_ = -1, noteUntil_ = -1;
  std::string note_;
  struct Opener {
    pid_t pid;
    std::string url;
  };
  std::vector<Opener> children_;
};

}  // namespace cd
