// The real game in a window on the virtual display, driven through its driver on stdin and
// clicked with real X pointer events. Needs Xvfb and xdotool; runs only with COMMANDO_XVFB_TESTS=1.
#ifdef COMMANDO_HAS_FRONTEND
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "frontend/virtual_display.h"
#include "platform/engine/type_info.h"
#include "platform/ui/sprite.h"

using namespace cd;

namespace {

// commando --driver with its window open, talked to over pipes.
class Game {
 public:
  Game() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], STDIN_FILENO);
      dup2(out[1], STDOUT_FILENO);
      close(in[1]);
      close(out[0]);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      execl(COMMANDO_BINARY, COMMANDO_BINARY, "--driver", "--memory-store", "--width", "1280", "--height", "720",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toGame_ = in[1];
    fromGame_ = out[0];
  }
  ~Game() {
    if (pid_ <= 0) return;
    send(Json{{"do", "quit"}});
    close(toGame_);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

  // One command and its reply; a reply that does not come within the timeout reads as a failure.
  Json send(const Json& command, int timeoutMs = 60000) {
    std::string line = command.dump() + "\n";
    if (write(toGame_, line.data(), line.size()) != ssize_t(line.size())) return Json{{"ok", false}, {"error", "write"}};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      if (auto end = buffer_.find('\n'); end != std::string::npos) {
        Json reply = Json::parse(buffer_.substr(0, end), nullptr, false);
        buffer_.erase(0, end + 1);
        return reply;
      }
      int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      pollfd p{fromGame_, POLLIN, 0};
      char chunk[4096];
      ssize_t n = left > 0 && poll(&p, 1, left) > 0 ? read(fromGame_, chunk, sizeof chunk) : 0;
      if (n <= 0) return Json{{"ok", false}, {"error", "no reply to " + command.dump()}};
      buffer_.append(chunk, size_t(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int toGame_ = -1, fromGame_ = -1;
  std::string buffer_;
};

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* at(int x, int y) const { return rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
  // Pixels of the title's yellow (#e8d27a) in a band of rows.
  int yellowIn(int top, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < width; ++x)
        if (const uint8_t* p = at(x, y); p[0] > 200 && p[1] > 180 && p[2] < 160 && p[2] > 80) ++n;
    return n;
  }
  size_t colours() const {
    std::set<uint32_t> seen;
    for (size_t i = 0; i < rgba.size(); i += 4) seen.insert(uint32_t(rgba[i]) << 16 | uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    return seen.size();
  }
};

Picture shoot(Game& game, const std::string& name) {
  auto file = std::filesystem::temp_directory_path() / ("commando-game-" + name + ".png");
  std::filesystem::remove(file);
  Json reply = game.send(Json{{"do", "screenshot"}, {"file", file.string()}});
  Picture pic;
  if (!reply.value("ok", false)) {
    ADD_FAILURE() << reply.dump();
    return pic;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::string error;
  auto sprite = spriteFromPng(bytes, file.string(), error);
  if (!sprite) {
    ADD_FAILURE() << error;
    return pic;
  }
  pic.width = sprite->width;
  pic.height = sprite->height;
  pic.rgba = std::move(sprite->pixels);
  std::filesystem::remove(file);
  return pic;
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

}  // namespace

TEST(GameWindow, StartUpAndMainMenuShowWhatTheirScenesHoldAndARealClickOpensAMenu) {
  CD_NEED_VIRTUAL_DISPLAY();
  if (!windowtest::onPath("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  Game game;
  ASSERT_GT(game.pid(), 0);
  Json probe = game.send(Json{{"do", "screenshot"}});
  if (probe.value("error", "").find("unknown command") != std::string::npos)
    GTEST_SKIP() << "this build's commando runs --driver without its window";
  ASSERT_NE(probe.value("error", ""), "") << "a screenshot needs a file";

  ASSERT_TRUE(game.send(Json{{"do", "start"}}).value("ok", false));
  ASSERT_TRUE(game.send(Json{{"do", "frames"}, {"n", 5}}).value("ok", false));
  Picture boot = shoot(game, "startup");
  ASSERT_EQ(boot.width, 1280);
  ASSERT_EQ(boot.height, 720);
  // The start-up scene: its dark green background everywhere around, the title in yellow
  // 160 units above the middle and nowhere near the bottom.
  const uint8_t* corner = boot.at(5, 5);
  EXPECT_NEAR(corner[0], 0x16, 3);
  EXPECT_NEAR(corner[1], 0x24, 3);
  EXPECT_NEAR(corner[2], 0x1a, 3);
  EXPECT_GT(boot.yellowIn(150, 250), 1000) << "the title";
  EXPECT_EQ(boot.yellowIn(600, 720), 0);

  ASSERT_TRUE(game.send(Json{{"do", "load"}, {"scene", "MainMenu"}}).value("ok", false));
  ASSERT_TRUE(game.send(Json{{"do", "wait"}, {"seconds", 3}}).value("ok", false));  // the menu fades in
  Picture menu = shoot(game, "menu");
  EXPECT_GT(menu.colours(), 20u) << "a blank or flat frame";
  // The main menu's title, 220 units above the middle (its glyphs from about 110 to 175 down).
  EXPECT_GT(menu.yellowIn(95, 145), 1000) << "the main menu's title";
  const Json current = Json{{"do", "get"}, {"path", "/UIManager:UIManager.currentMenu"}};
  ASSERT_EQ(game.send(current).value("value", Json()), "MainMenu");

  // PLAY sits 40 units above the middle; at 1280 x 720 a unit is a pixel.
  std::string window = run("xdotool search --sync --onlyvisible --pid " + std::to_string(game.pid()) + " 2>/dev/null");
  if (window.empty()) window = run("xdotool search --sync --onlyvisible --name 'Commando Drop' 2>/dev/null");
  window = window.substr(0, window.find('\n'));
  ASSERT_FALSE(window.empty()) << "the game's window is not on the display";
  ASSERT_EQ(std::system(("xdotool mousemove --window " + window + " 640 320 click 1").c_str()), 0);
  // The click comes in through X while the window runs its own frames between commands.
  Json menuNow;
  for (int i = 0; i < 100; ++i) {
    menuNow = game.send(current).value("value", Json());
    if (menuNow == "LevelSelection") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(menuNow, "LevelSelection");
  Picture levels = shoot(game, "levels");
  EXPECT_LT(levels.yellowIn(95, 145), menu.yellowIn(95, 145) / 4) << "the main menu's title is gone";
}
// Between commands the window plays on in real time, as it does for a player: menus fade in and
// game time moves on while the script waits.
TEST(GameWindow, GameTimeRunsOnBetweenCommands) {
  CD_NEED_VIRTUAL_DISPLAY();
  Game game;
  ASSERT_GT(game.pid(), 0);
  Json probe = game.send(Json{{"do", "screenshot"}});
  if (probe.value("error", "").find("unknown command") != std::string::npos)
    GTEST_SKIP() << "this build's commando runs --driver without its window";
  ASSERT_TRUE(game.send(Json{{"do", "start"}}).value("ok", false));
  const Json now = Json{{"do", "get"}, {"path", "time.time"}};
  double before = game.send(now).value("value", -1.0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  double after = game.send(now).value("value", -1.0);
  EXPECT_GT(after - before, 0.6) << before << " then " << after;
}
#endif
