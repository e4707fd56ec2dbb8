// Driver connections over a socket: the same lines as --driver, one client at a time, and no
// client (quiet, cut off mid-line, a second one, one that sends too much) stops the game.
#include "driver/listen_socket.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/services/log.h"
#include "support/listening_game.h"

using namespace cd;

namespace {

void sendAll(int fd, const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    ssize_t n = send(fd, text.data() + at, text.size() - at, MSG_NOSIGNAL);
    ASSERT_GT(n, 0);
    at += size_t(n);
  }
}

struct ListenFixture : ::testing::Test {
  std::unique_ptr<Engine> engine;
  std::unique_ptr<DriverListener> listener;

  void SetUp() override {
    Log::setEcho(false);
    BootOptions o;
    o.memoryStore = true;
    o.manualClock = true;
    o.assetRoot = std::string(COMMANDO_TEST_DATA) + "/plain";
    std::string error;
    engine = makeEngine(o, error);
    ASSERT_TRUE(engine) << error;
    ASSERT_TRUE(bootGame(*engine, error)) << error;
    listener = std::make_unique<DriverListener>(*engine);
    ASSERT_TRUE(listener->listen(0, error)) << error;
    ASSERT_GT(listener->port(), 0);
  }
  void TearDown() override {
    listener.reset();
    engine.reset();
    Log::setEcho(true);
  }

  // One game frame and its serve, as the game loop does them.
  void frame() {
    engine->step(1.0 / 60);
    listener->serve();
  }

  // The next reply line on fd, running frames until it comes (at most two seconds); "" when the
  // connection closed without one.
  std::string reply(int fd) {
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::chrono::steady_clock::now() < until) {
      frame();
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 5) <= 0) continue;
      char ch;
      ssize_t n;
      while ((n = recv(fd, &ch, 1, MSG_DONTWAIT)) == 1) {
        if (ch == '\n') return line;
        line += ch;
      }
      if (n == 0) return line;
    }
    ADD_FAILURE() << "no reply within two seconds";
    return line;
  }
  Json ask(int fd, const std::string& line) {
    sendAll(fd, line + "\n");
    return Json::parse(reply(fd), nullptr, false);
  }
  bool closedByGame(int fd) {
    for (int i = 0; i < 200; ++i) {
      frame();
      char ch;
      ssize_t n = recv(fd, &ch, 1, MSG_DONTWAIT);
      if (n == 0) return true;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return true;
      usleep(1000);
    }
    return false;
  }
};

TEST_F(ListenFixture, SpeaksTheDriverProtocolLineForLine) {
  int fd = cdtest::connectToGame(listener->port());
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ask(fd, R"({"do":"get","path":"scene.name"})"), Json::parse(R"({"ok":true,"value":"Plain"})"));

  // Several lines in one packet, one line over two packets, CRLF, blanks and comments: each whole
  // command gets exactly one reply, in order.
  sendAll(fd, "{\"do\":\"frames\",\"n\":3}\r\n\n# note\n{\"do\":\"get\",\"path\":\"time.frameCount\"}\n{\"do\":\"get\",");
  EXPECT_EQ(Json::parse(reply(fd)), Json::parse(R"({"ok":true})"));
  Json count = Json::parse(reply(fd));
  sendAll(fd, "\"path\":\"/Panel.childCount\"}\n");
  EXPECT_EQ(Json::parse(reply(fd)), Json::parse(R"({"ok":true,"value":1})"));
  EXPECT_GE(count.value("value", 0), 4);

  // A malformed line is an error reply and the connection carries on; bytes that are not UTF-8,
  // quoted back in the error, come back replaced.
  for (const char* line : {"{not json", "\xff\xfe{\"do\""}) {
    Json bad = ask(fd, line);
    EXPECT_EQ(bad.value("ok", true), false) << line;
    EXPECT_NE(bad.value("error", std::string()).find("not a JSON object"), std::string::npos) << bad;
  }
  EXPECT_EQ(ask(fd, R"({"do":"fly"})").value("error", std::string()), "unknown command \"fly\"");
  EXPECT_EQ(ask(fd, R"({"do":"get","path":"scene.index"})").value("value", -1), 0);

  // quit ends this connection only: the game goes on and takes the next client.
  EXPECT_EQ(ask(fd, R"({"do":"quit"})"), Json::parse(R"({"ok":true})"));
  EXPECT_TRUE(closedByGame(fd));
  close(fd);
  EXPECT_FALSE(engine->services().quitRequested());
  int next = cdtest::connectToGame(listener->port());
  EXPECT_EQ(ask(next, R"({"do":"get","path":"scene.name"})").value("value", std::string()), "Plain");
  close(next);
}

TEST_F(ListenFixture, OneClientAtATimeAndAQuietOneHoldsNothingUp) {
  int quiet = cdtest::connectToGame(listener->port());
  ASSERT_GE(quiet, 0);
  int frameBefore = engine->time().frameCount;
  for (int i = 0; i < 5; ++i) frame();  // serve() returns at once though the client says nothing
  EXPECT_EQ(engine->time().frameCount, frameBefore + 5);
  EXPECT_TRUE(listener->clientConnected());

  int second = cdtest::connectToGame(listener->port());
  ASSERT_GE(second, 0);
  sendAll(second, "{\"do\":\"get\",\"path\":\"scene.name\"}\n");  // what it sends is never run
  Json refusal = Json::parse(reply(second), nullptr, false);
  EXPECT_EQ(refusal.value("ok", true), false);
  EXPECT_NE(refusal.value("error", std::string()).find("one client at a time"), std::string::npos) << refusal;
  EXPECT_TRUE(closedByGame(second));
  close(second);

  // The first keeps its connection; once it closes, the next client is taken at once.
  EXPECT_EQ(ask(quiet, R"({"do":"get","path":"scene.name"})").value("value", std::string()), "Plain");
  close(quiet);
  int third = cdtest::connectToGame(listener->port());
  EXPECT_EQ(ask(third, R"({"do":"get","path":"scene.name"})").value("value", std::string()), "Plain");
  close(third);
}

TEST_F(ListenFixture, AClientCutOffMidLineHasNothingRun) {
  int fd = cdtest::connectToGame(listener->port());
  sendAll(fd, R"({"do":"get","path":"scene.name"})" "\n" R"({"do":"set","path":"time.timeScale","value":0.25)");
  EXPECT_EQ(Json::parse(reply(fd)).value("value", std::string()), "Plain");
  close(fd);
  for (int i = 0; i < 20 && listener->clientConnected(); ++i) frame();
  EXPECT_FALSE(listener->clientConnected());
  EXPECT_EQ(engine->time().timeScale, 1.0);  // the half line never ran

  int next = cdtest::connectToGame(listener->port());
  EXPECT_EQ(ask(next, R"({"do":"get","path":"time.timeScale"})").value("value", 0.0), 1.0);
  close(next);
}

TEST_F(ListenFixture, ALineWithoutEndIsRefusedAndDropped) {
  int fd = cdtest::connectToGame(listener->port());
  std::string flood(DriverListener::kMaxLine + 1, 'x');
  // The game reads as it goes, so the flood cannot fill the socket and block the sender.
  for (size_t at = 0; at < flood.size();) {
    ssize_t n = send(fd, flood.data() + at, flood.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) at += size_t(n);
    frame();
  }
  Json r = Json::parse(reply(fd), nullptr, false);
  EXPECT_NE(r.value("error", std::string()).find("longer than"), std::string::npos) << r;
  EXPECT_TRUE(closedByGame(fd));
  close(fd);
  EXPECT_FALSE(listener->clientConnected());
}

TEST_F(ListenFixture, APortInUseIsAClearError) {
  DriverListener other(*engine);
  std::string error;
  EXPECT_FALSE(other.listen(listener->port(), error));
  EXPECT_NE(error.find("127.0.0.1:" + std::to_string(listener->port())), std::string::npos) << error;
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
}

// The binary itself: headless with --driver-listen it boots the game, runs on its own, outlives
// its clients and stops cleanly on SIGTERM; a port in use stops it at once with the reason.
TEST(DriverListenBinary, HeadlessGameTakesClientsAndKeepsRunning) {
  cdtest::ListeningGame game({"--headless", "--memory-store"},
                             {{"COMMANDO_ASSETS", std::string(COMMANDO_TEST_DATA) + "/plain"}});
  ASSERT_GT(game.port(), 0);
  auto askOnce = [&](const Json& command) { return cdtest::Connection(game.port()).ask(command); };
  EXPECT_EQ(askOnce({{"do", "get"}, {"path", "scene.name"}}).value("value", std::string()), "Plain");
  int first = askOnce({{"do", "get"}, {"path", "time.frameCount"}}).value("value", -1);
  usleep(200 * 1000);
  // Still running, and on its own clock between the two connections.
  EXPECT_GT(askOnce({{"do", "get"}, {"path", "time.frameCount"}}).value("value", -1), first + 3);

  std::string taken = "COMMANDO_ASSETS=" + std::string(COMMANDO_TEST_DATA) + "/plain " + COMMANDO_BINARY +
                      " --headless --memory-store --driver-listen " + std::to_string(game.port()) + " 2>&1";
  std::string said;
  int status = -1;
  if (FILE* p = popen(taken.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) said += buffer;
    status = pclose(p);
  }
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(said.find("in use"), std::string::npos) << said;

  int exitStatus = game.stop();
  EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0) << exitStatus;
}

}  // namespace
