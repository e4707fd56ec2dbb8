#pragma once
// Driver connections over TCP on 127.0.0.1, so that a QA tool can attach to a game that is
// already running (--driver-listen PORT) and speak the same JSON lines as --driver.
//
// Nothing here has a thread of its own: serve() is called between frames on the game's thread,
// takes whatever has arrived without waiting for more, runs each whole line and queues its reply.
// A quiet or slow client never holds up a frame. One client at a time: a second one is told so
// in one reply line and closed, and the first keeps its connection.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace cd {

class DriverListener {
 public:
  // Longest command line taken; a client that sends more without a line break is told so and
  // dropped, rather than growing the buffer without end.
  static constexpr size_t kMaxLine = size_t(1) << 20;

  // Every connection gets its own driver on this engine (so its trace starts when it connects);
  // the engine must run on a manual clock, as for any driver.
  DriverListener(Engine& engine, double frameDt = 1.0 / 60.0);
  ~DriverListener();
  DriverListener(const DriverListener&) = delete;
  DriverListener& operator=(const DriverListener&) = delete;

  // Listens on 127.0.0.1:port; port 0 takes any free port (see port()). False, with a reason that
  // names the port, when it cannot (a port in use, above all).
  bool listen(int port, std::string& error);
  int port() const { return port_; }

  // Accepts, reads, runs commands and writes replies: whatever can be done now, without blocking.
  void serve();
  // Sleeps until a client has something for serve(), at most `seconds`. The headless game waits
  // here between frames, so a command runs as soon as it comes instead of at the next frame.
  void waitForInput(double seconds);

  bool clientConnected() const { return client_ != nullptr; }

  // Commands of the front end (the window's "screenshot"): every connection's driver has them in
  // its table, the one connected now included.
  void addCommand(const std::string& name, DriverCommand run);
  void removeCommand(const std::string& name);

 private:
  struct Client;
  struct Refused {
    int fd;
    std::chrono::steady_clock::time_point until;
  };
  static constexpr size_t kMaxRefused = 8;
  void accept();
  void refuse(int fd);
  void drainRefused();
  void readClient();
  void runLines();
  bool flush();
  void drop(const std::string& why);

  Engine& engine_;
  double frameDt_;
  int listenFd_ = -1;
  int port_ = 0;
  std::unique_ptr<Client> client_;
  std::vector<Refused> refused_;
  std::map<std::string, DriverCommand> commands_;
};

// The game without a window, taking driver connections: boots as the game does, then steps its
// manual clock by frameDt once per real frame, serving the listener between frames, until stop()
// says so or the game quits. 1 when the start-up scene fails (said on stderr), else 0.
int runHeadlessListening(Engine& engine, DriverListener& listener, double frameDt,
                         const std::function<bool()>& stop);

}  // namespace cd
