/*
 * Carries out vibration, link and share requests for a game in a window. The constructor plugs
 * callbacks into Services, and these start a shake, spawn an opener or fill the clipboard. The
 * frame loop then polls: shakeOffset() and note() work out from the clock what shows now, and
 * reap() collects finished openers. A link that fails, at once or later, ends in copy(), which
 * also sets the note.
 */
#include "frontend/window_services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include <SDL.h>

#include "platform/services/log.h"
#include "platform/services/services.h"

extern char** environ;

namespace cd {

// On success the child belongs to the caller, who must collect the pid with waitpid.
bool spawnProgram(const std::vector<std::string>& argv, pid_t& pid, std::string& error) {
  if (argv.empty()) {
    error = "no program to start";
    return false;
  }
  std::vector<char*> args;
  // The pointers borrow from argv, which outlives the call; the null after them marks the end of
  // the list.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    // posix_spawnp returns the error number itself, so errno is not consulted.
    error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  return true;
}

WindowServices::WindowServices(Services& services, std::function<double()> now)
    : services_(services), now_(std::move(now)) {
  if (!now_) {
    now_ = [] {
      return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
  }
  // These callbacks capture this, which is why the destructor clears them and the object must not
  // outlive the Services.
  services_.vibrateBackend = [this] { vibrate(); };
  services_.urlBackend = [this](const std::string& url) { openUrl(url); };
  services_.shareBackend = [this](const std::string& text) { share(text); };
}

WindowServices::~WindowServices() {
  services_.vibrateBackend = nullptr;
  services_.urlBackend = nullptr;
  services_.shareBackend = nullptr;
  reap();
}

void WindowServices::vibrate() { shakeStart_ = now_(); }

Vec2 WindowServices::shakeOffset() const {
  // A negative start means nothing has vibrated yet.
  if (shakeStart_ < 0) return {};
  double t = now_() - shakeStart_;
  if (t < 0 || t >= kShakeSeconds) return {};
  // A buzz that dies away: a few quick swings, smaller each time, never the same on both axes.
  float fade = float(1 - t / kShakeSeconds);
  // Halfway, at 0.15 of 0.3 seconds, the fade is 0.5 and the swing reaches at most 4 pixels.
  float a = kShakePixels * fade;
  return {std::round(a * float(std::sin(t * 90))), std::round(a * float(std::cos(t * 70)))};
}

void WindowServices::openUrl(const std::string& url) {
  pid_t pid = 0;
  std::string error;
  // The link is one argument of its own: whatever it holds, nothing reads it as a command.
  if (!spawnProgram({opener, url}, pid, error)) {
    Log::warning("The link " + url + " cannot be opened: " + error);
    copy(url, kLinkCopiedNote, "Cannot open " + url);
    return;
  }
  // The URL is kept with the pid because the opener may fail only later, when reap() needs the
  // link to copy it.
  children_.push_back({pid, url});
}

void WindowServices::reap() {
  std::erase_if(children_, [this](const Opener& child) {
    int status = 0;
    // WNOHANG keeps the frame from waiting; 0 means the child still runs, so its entry stays.
    pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == 0) return false;
    // xdg-open says with its exit status when no browser took the link.
    if (done == child.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
      Log::warning("The link " + child.url + " did not open: " + opener + " gave up");
      copy(child.url, kLinkCopiedNote, "Cannot open " + child.url);
    }
    return true;
  });
}

void WindowServices::share(const std::string& text) { copy(text, kCopiedNote, "Could not copy to the clipboard"); }

void WindowServices::copy(const std::string& text, const std::string& copied, const std::string& failed) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    Log::warning(std::string("The text cannot be put on the clipboard: ") + SDL_GetError());
    note_ = failed;
  } else {
    note_ = copied;
  }
  // A newer note replaces the old one and restarts the two seconds.
  noteUntil_ = now_() + kNoteSeconds;
}

std::string WindowServices::note() const { return now_() < noteUntil_ ? note_ : std::string(); }

}  // namespace cd
