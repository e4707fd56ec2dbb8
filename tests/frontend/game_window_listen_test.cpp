// The window game with --driver-listen on the virtual display: it plays on its own, a client
// attaches over the socket, drives it and takes a screenshot, and the game outlives the client.
// Runs only with COMMANDO_XVFB_TESTS=1.
#ifdef COMMANDO_HAS_FRONTEND
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "frontend/virtual_display.h"
#include "platform/engine/type_info.h"

using namespace cd;

namespace {

// One connection: each command waits for its reply line.
class Connection {
 public:
  explicit Connection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      close(fd_);
      fd_ = -1;
    }
    timeval t{60, 0};
    if (fd_ >= 0) setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
  }
  ~Connection() {
    if (fd_ >= 0) close(fd_);
  }
  bool connected() const { return fd_ >= 0; }
  Json ask(const Json& command) {
    std::string line = command.dump() + "\n", got;
    if (send(fd_, line.data(), line.size(), MSG_NOSIGNAL) != ssize_t(line.size())) return nullptr;
    char ch;
    while (recv(fd_, &ch, 1, 0) == 1 && ch != '\n') got += ch;
    return Json::parse(got, nullptr, false);
  }

 private:
  int fd_ = -1;
};

TEST(GameWindowListen, AClientAttachesDrivesAndScreenshotsTheRunningWindow) {
  CD_NEED_VIRTUAL_DISPLAY();

  int out[2];
  ASSERT_EQ(pipe(out), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(COMMANDO_BINARY, COMMANDO_BINARY, "--memory-store", "--width", "640", "--height", "360",
          "--driver-listen", "0", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  FILE* from = fdopen(out[0], "r");
  int port = 0;
  char line[512];
  while (port == 0 && fgets(line, sizeof line, from)) sscanf(line, "Driver listening on 127.0.0.1:%d", &port);
  ASSERT_GT(port, 0);

  {
    Connection c(port);
    ASSERT_TRUE(c.connected());
    // The game booted by itself and is playing: its start-up scene hands over to the main menu.
    Json r = c.ask({{"do", "until"}, {"path", "scene.name"}, {"equals", "MainMenu"}, {"timeout", 30}});
    EXPECT_TRUE(r.value("ok", false)) << r;
    auto file = std::filesystem::temp_directory_path() / ("commando-listen-" + std::to_string(pid) + ".png");
    r = c.ask({{"do", "screenshot"}, {"file", file.string()}});
    ASSERT_TRUE(r.value("ok", false)) << r;
    EXPECT_EQ(r["value"]["width"], 640);
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    std::filesystem::remove(file);
  }
  // The first client has gone; the window still runs and takes the next.
  Connection again(port);
  Json sceneReply = again.ask({{"do", "get"}, {"path", "scene.name"}});
  EXPECT_EQ(sceneReply.value("value", std::string()), "MainMenu") << sceneReply;
  // Between commands the game plays on real time, as it does for a player.
  double before = again.ask({{"do", "get"}, {"path", "time.realtime"}}).value("value", 0.0);
  usleep(600 * 1000);
  double after = again.ask({{"do", "get"}, {"path", "time.realtime"}}).value("value", 0.0);
  EXPECT_GT(after - before, 0.4);

  kill(pid, SIGTERM);  // closes the window as a close button would
  int status = -1;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  fclose(from);
}

}  // namespace
#endif
