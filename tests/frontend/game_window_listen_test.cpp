// The window game with --driver-listen on the virtual display: it plays on its own, a client
// attaches over the socket, drives it and takes a screenshot, and the game outlives the client.
// Runs only with COMMANDO_XVFB_TESTS=1.
#ifdef COMMANDO_HAS_FRONTEND
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "frontend/virtual_display.h"
#include "support/listening_game.h"

using namespace cd;

namespace {

TEST(GameWindowListen, AClientAttachesDrivesAndScreenshotsTheRunningWindow) {
  CD_NEED_VIRTUAL_DISPLAY();

  cdtest::ListeningGame game({"--memory-store", "--width", "640", "--height", "360"}, {{"SDL_AUDIODRIVER", "dummy"}});
  const int port = game.port();
  ASSERT_GT(port, 0);

  {
    cdtest::Connection c(port);
    ASSERT_TRUE(c.connected());
    // The game booted by itself and is playing: its start-up scene hands over to the main menu.
    Json r = c.ask({{"do", "until"}, {"path", "scene.name"}, {"equals", "MainMenu"}, {"timeout", 30}});
    EXPECT_TRUE(r.value("ok", false)) << r;
    auto file = std::filesystem::temp_directory_path() / ("commando-listen-" + std::to_string(game.pid()) + ".png");
    r = c.ask({{"do", "screenshot"}, {"file", file.string()}});
    ASSERT_TRUE(r.value("ok", false)) << r;
    EXPECT_EQ(r["value"]["width"], 640);
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    std::filesystem::remove(file);
  }
  // The first client has gone; the window still runs and takes the next.
  cdtest::Connection again(port);
  Json sceneReply = again.ask({{"do", "get"}, {"path", "scene.name"}});
  EXPECT_EQ(sceneReply.value("value", std::string()), "MainMenu") << sceneReply;
  // Between commands the game plays on real time, as it does for a player.
  double before = again.ask({{"do", "get"}, {"path", "time.realtime"}}).value("value", 0.0);
  usleep(600 * 1000);
  double after = again.ask({{"do", "get"}, {"path", "time.realtime"}}).value("value", 0.0);
  EXPECT_GT(after - before, 0.4);

  int status = game.stop();  // closes the window as a close button would
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
#endif
