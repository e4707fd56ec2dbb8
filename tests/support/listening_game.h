#pragma once
// The commando binary started with --driver-listen 0 (any free port), and plain connections to
// it: for the tests that attach to a game running on its own.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/type_info.h"

namespace cdtest {

// A connected socket to 127.0.0.1:port, or -1.
inline int connectToGame(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// One client connection; each command waits (a minute at most) for its reply line.
class Connection {
 public:
  explicit Connection(int port) : fd_(connectToGame(port)) {
    timeval t{60, 0};
    if (fd_ >= 0) setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  }
  ~Connection() {
    if (fd_ >= 0) close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  bool connected() const { return fd_ >= 0; }
  // The reply, parsed; a failure reply of its own when none came.
  cd::Json ask(const cd::Json& command) {
    std::string line = command.dump() + "\n", got;
    if (send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size()))
      return {{"ok", false}, {"error", "could not send " + command.dump()}};
    char ch;
    while (recv(fd_, &ch, 1, 0) == 1 && ch != '\n') got += ch;
    cd::Json reply = cd::Json::parse(got, nullptr, false);
    if (!reply.is_object()) return {{"ok", false}, {"error", "no reply line to " + command.dump() + ": " + got}};
    return reply;
  }

 private:
  int fd_;
};

// `commando ARGS --driver-listen 0` with ENV set, its stderr thrown away; port() is 0 when it did
// not say where it listens.
class ListeningGame {
 public:
  ListeningGame(std::vector<std::string> args, std::vector<std::pair<std::string, std::string>> env = {}) {
    args.insert(args.begin(), COMMANDO_BINARY);
    args.push_back("--driver-listen");
    args.push_back("0");
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      if (FILE* quiet = freopen("/dev/null", "w", stderr)) (void)quiet;
      for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(out[1]);
    // Log lines may come first in a window; the game's stdout is read up to the line that counts.
    from_ = fdopen(out[0], "r");
    char line[512];
    while (port_ == 0 && from_ && fgets(line, sizeof line, from_))
      if (sscanf(line, "Driver listening on 127.0.0.1:%d", &port_) != 1) port_ = 0;
  }
  ~ListeningGame() {
    if (pid_ > 0 && !stopped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (from_) fclose(from_);
  }
  ListeningGame(const ListeningGame&) = delete;
  ListeningGame& operator=(const ListeningGame&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // SIGTERM, as a desktop closing the game sends it; the wait status.
  int stop() {
    int status = -1;
    kill(pid_, SIGTERM);
    waitpid(pid_, &status, 0);
    stopped_ = true;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  bool stopped_ = false;
  FILE* from_ = nullptr;
};

}  // namespace cdtest
