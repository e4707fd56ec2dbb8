#pragma once
// The device services in a window. A vibration shakes the picture for a moment, links open in
// the desktop's browser through xdg-open, and shared text goes to the clipboard with a short note
// on screen saying so. Plugged into the engine's Services while it lives.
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

 private:
  void vibrate();
  void openUrl(const std::string& url);
  void share(const std::string& text);

  Services& services_;
  std::function<double()> now_;
  double shakeStart_ = -1, noteUntil_ = -1;
  std::string note_;
  std::vector<pid_t> children_;
};

}  // namespace cd
