#pragma once
// Our own virtual display (:97 unless COMMANDO_XVFB_DISPLAY names another) for the whole test
// run, with Mesa's software OpenGL, stopped when the tests end. Only the window tests
// (COMMANDO_XVFB_TESTS=1) bring it up.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "frontend/xvfb.h"

namespace cd::windowtest {

inline bool onPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string p = path ? path : "/usr/bin:/bin";
  for (size_t start = 0; start <= p.size();) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    if (access((p.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// Our own virtual display for the whole run (:97, or the number in COMMANDO_XVFB_DISPLAY so that
// several runs side by side keep out of each other's way), stopped when the tests end.
class VirtualDisplay {
 public:
  static bool ensure(std::string& why) {
    static VirtualDisplay display;
    why = display.why_;
    return display.up_;
  }

 private:
  VirtualDisplay() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (!onPath("Xvfb")) {
      up_ = std::getenv("DISPLAY") != nullptr;
      why_ = "Xvfb is not installed and there is no DISPLAY";
      return;
    }
    int number = 97;
    if (const char* chosen = std::getenv("COMMANDO_XVFB_DISPLAY")) {
      const int asked = std::atoi(chosen);
      if (asked > 0 && asked < 1000) number = asked;
    }
    const std::string name = ":" + std::to_string(number);
    up_ = xvfb_.start(number);
    setenv("DISPLAY", name.c_str(), 1);
    why_ = "Xvfb " + name + " did not come up";
  }
  gfx::Xvfb xvfb_;
  bool up_ = false;
  std::string why_;
};

// Skips the calling test unless the window tests are asked for and a display can be had.
#define CD_NEED_VIRTUAL_DISPLAY()                                                                   \
  do {                                                                                              \
    const char* flag_ = std::getenv("COMMANDO_XVFB_TESTS");                                         \
    if (!flag_ || std::string(flag_) != "1") GTEST_SKIP() << "set COMMANDO_XVFB_TESTS=1 to draw under Xvfb"; \
    std::string why_;                                                                               \
    if (!::cd::windowtest::VirtualDisplay::ensure(why_)) GTEST_SKIP() << why_;                      \
  } while (0)

}  // namespace cd::windowtest
