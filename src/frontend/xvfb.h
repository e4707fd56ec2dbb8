#pragma once
// A virtual X display of our own, for the window tests and the render benchmark on machines with
// no screen. It lives as long as this object and is stopped with it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace cd::gfx {

class Xvfb {
 public:
  // Starts Xvfb on display :n at 1280x720 unless that display's socket already exists; true when
  // the display is there afterwards (ours or one found running).
  bool start(int n) {
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    if (!std::filesystem::exists(socket)) {
      std::string name = ":" + std::to_string(n);
      pid_ = fork();
      if (pid_ == 0) {
        execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        _exit(127);
      }
      for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::filesystem::exists(socket);
  }
  bool ours() const { return pid_ > 0; }
  ~Xvfb() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

}  // namespace cd::gfx
