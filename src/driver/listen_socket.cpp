#include "driver/listen_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/services/log.h"

namespace cd {

namespace {

// Per serve(), at most this much is read, so that a client pouring in commands cannot keep the
// game from its next frame for long.
constexpr size_t kReadPerServe = 256 * 1024;

constexpr const char* kBusy =
    "another driver client is connected to this game; one client at a time, try again once it "
    "has disconnected";

std::string peerName(const sockaddr_in& a) {
  char host[INET_ADDRSTRLEN] = "?";
  inet_ntop(AF_INET, &a.sin_addr, host, sizeof host);
  return std::string(host) + ":" + std::to_string(ntohs(a.sin_port));
}

// A reply can quote what the client sent, bytes that are not UTF-8 included; they go out as
// U+FFFD rather than making the reply fail to write.
std::string replyLine(const Json& reply) {
  return reply.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

bool skippable(const std::string& line) {
  auto first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}

}  // namespace

struct DriverListener::Client {
  int fd = -1;
  std::string peer;
  std::string in;   // what came after the last whole line
  std::string out;  // replies not written yet
  bool ended = false;    // the client has closed its side
  bool closing = false;  // close once `out` is written ("quit", or a line too long)
  std::unique_ptr<Driver> driver;
};

DriverListener::DriverListener(Engine& engine, double frameDt) : engine_(engine), frameDt_(frameDt) {}

DriverListener::~DriverListener() {
  if (client_) drop("the game is closing");
  for (const Refused& r : refused_) close(r.fd);
  if (listenFd_ >= 0) close(listenFd_);
}

bool DriverListener::listen(int port, std::string& error) {
  const std::string where = "127.0.0.1:" + std::to_string(port);
  if (port < 0 || port > 65535) {
    error = "cannot listen for driver connections on " + where + ": a port is 0 to 65535";
    return false;
  }
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = "cannot listen for driver connections: " + std::string(std::strerror(errno));
    return false;
  }
  // Lets a game restarted at once take the port back from its predecessor's closing connections;
  // on Linux it never lets two listeners share a port, so a port in use is still refused.
  int one = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // this machine only, never the network
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
    int why = errno;
    close(fd);
    error = "cannot listen for driver connections on " + where + ": " + std::strerror(why);
    if (why == EADDRINUSE) error += " (another program, or another game, listens there; pick another port)";
    return false;
  }
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = fd;
  port_ = ntohs(address.sin_port);
  return true;
}

void DriverListener::serve() {
  if (listenFd_ < 0) return;
  // The connected client first, so that one that has just closed makes room for the next.
  // A reply still waiting to be written holds back the next command: replies go out in order and
  // a client that does not read them cannot make us pile them up.
  if (client_ && flush() && client_) {
    readClient();
    runLines();
  }
  accept();
  drainRefused();
}

void DriverListener::waitForInput(double seconds) {
  if (listenFd_ < 0) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return;
  }
  pollfd fds[2] = {{listenFd_, POLLIN, 0}, {-1, 0, 0}};
  nfds_t count = 1;
  if (client_) {
    fds[1] = {client_->fd, short(client_->out.empty() ? POLLIN : POLLOUT), 0};
    count = 2;
  }
  int ms = seconds <= 0 ? 0 : int(seconds * 1000 + 0.5);
  poll(fds, count, ms);
}

void DriverListener::accept() {
  for (;;) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&from), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;  // nobody else waiting (or a transient failure: the next frame tries again)
    }
    // A client may close and the next connect within one serve (a reply goes out while the serve
    // runs): whether the connected one has gone is asked again before the newcomer is refused.
    if (client_ && flush() && client_) {
      readClient();
      runLines();
    }
    if (client_) {
      Log::warning("Driver: refused a second client from " + peerName(from) + "; " + client_->peer +
                   " is connected");
      refuse(fd);
      continue;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    client_ = std::make_unique<Client>();
    client_->fd = fd;
    client_->peer = peerName(from);
    Log::info("Driver: client connected from " + client_->peer);
    client_->driver = std::make_unique<Driver>(engine_, frameDt_);
    for (const auto& [name, run] : commands_) client_->driver->addCommand(name, run);
  }
}

void DriverListener::addCommand(const std::string& name, DriverCommand run) {
  if (client_) client_->driver->addCommand(name, run);
  commands_[name] = std::move(run);
}

void DriverListener::removeCommand(const std::string& name) {
  if (client_) client_->driver->removeCommand(name);
  commands_.erase(name);
}

void DriverListener::refuse(int fd) {
  // One line, so that a client reading replies sees why; a fresh socket's buffer takes it whole.
  std::string line = replyLine(Json{{"ok", false}, {"error", kBusy}});
  [[maybe_unused]] ssize_t sent = send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  // Closing a socket with unread input resets it, and a reset can reach the client before the
  // line does; so the refused socket is only half closed, and whatever the client still sends is
  // read and thrown away for a moment before it goes.
  if (refused_.size() >= kMaxRefused || shutdown(fd, SHUT_WR) != 0) {
    close(fd);
    return;
  }
  refused_.push_back({fd, std::chrono::steady_clock::now() + std::chrono::seconds(2)});
}

void DriverListener::drainRefused() {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(refused_, [&](const Refused& r) {
    char sink[4096];
    ssize_t n;
    while ((n = recv(r.fd, sink, sizeof sink, MSG_DONTWAIT)) > 0) {
    }
    bool done = n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) || now >= r.until;
    if (done) close(r.fd);
    return done;
  });
}

void DriverListener::readClient() {
  char buffer[16384];
  size_t taken = 0;
  while (taken < kReadPerServe) {
    ssize_t n = recv(client_->fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      client_->in.append(buffer, size_t(n));
      taken += size_t(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // Closed by the client (or reset): the whole lines already here still run.
    client_->ended = true;
    return;
  }
}

void DriverListener::runLines() {
  Client& c = *client_;
  size_t start = 0;
  while (!c.closing && c.out.empty()) {
    size_t end = c.in.find('\n', start);
    if (end == std::string::npos) break;
    std::string line = c.in.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (skippable(line)) continue;
    c.out += replyLine(c.driver->executeLine(line));
    if (c.driver->quitRequested()) c.closing = true;  // ends this connection, not the game
    // Written at once, so that the client has it before the next frame runs.
    if (!flush()) break;
  }
  if (!client_) return;
  c.in.erase(0, start);
  if (!c.closing && c.in.size() > kMaxLine && c.in.find('\n') == std::string::npos) {
    c.out += replyLine({{"ok", false},
                        {"error", "a command line longer than " + std::to_string(kMaxLine) +
                                      " bytes without a line break; closing the connection"}});
    c.in.clear();
    c.closing = true;
  }
  if (!flush() || !client_) return;
  if (c.closing) {
    drop("the session ended");
  } else if (c.ended && c.in.find('\n') == std::string::npos) {
    // Anything left is a line cut off mid-way: never run half a command.
    drop(skippable(c.in) ? "the client disconnected"
                         : "the client disconnected in the middle of a line, which was not run");
  }
}

bool DriverListener::flush() {
  Client& c = *client_;
  while (!c.out.empty()) {
    ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      c.out.erase(0, size_t(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    drop("the client went away before reading its reply");
    return false;
  }
  return true;
}

void DriverListener::drop(const std::string& why) {
  std::string peer = client_->peer;
  client_->driver.reset();
  close(client_->fd);
  client_.reset();
  Log::info("Driver: client " + peer + " disconnected (" + why + ")");
}

int runHeadlessListening(Engine& engine, DriverListener& listener, double frameDt,
                         const std::function<bool()>& stop) {
  std::string error;
  if (!bootGame(engine, error)) {
    std::cerr << error << '\n';
    return 1;
  }
  using Clock = std::chrono::steady_clock;
  const auto dt = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameDt));
  auto next = Clock::now();
  while (!stop() && !engine.services().quitRequested()) {
    engine.step(frameDt);
    listener.serve();
    next += dt;
    if (next < Clock::now()) next = Clock::now();  // a long command does not make frames race
    // Between frames, a command is run as soon as it comes.
    while (!stop() && Clock::now() < next) {
      listener.waitForInput(std::chrono::duration<double>(next - Clock::now()).count());
      listener.serve();
    }
  }
  return 0;
}

}  // namespace cd
