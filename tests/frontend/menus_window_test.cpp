// The shipped main menu on a desktop, in process: the window's device services and its picture.
// Needs a display, so it runs only with COMMANDO_XVFB_TESTS=1.
#ifdef COMMANDO_HAS_FRONTEND
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include <SDL.h>

#include "frontend/virtual_display.h"
#include "frontend/window_app.h"
#include "frontend/window_services.h"
#include "platform/ui/sprite.h"
#include "support/game_session.h"

namespace {

struct WindowRenderMenus : cdtest::GameSession {
  void SetUp() override {
    CD_NEED_VIRTUAL_DISPLAY();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    GameSession::SetUp();
  }
  void TearDown() override {
    GameSession::TearDown();
    SDL_Quit();
  }
  static std::string clipboard() {
    char* text = SDL_GetClipboardText();
    std::string s = text ? text : "";
    SDL_free(text);
    return s;
  }
};

// A link the desktop cannot open still reaches the player: on the clipboard, with a note saying so.
TEST_F(WindowRenderMenus, ALinkTheDesktopCannotOpenIsCopiedWithANote) {
  struct Case {
    const char* button;
    const char* opener;
    bool opens;
  };
  const Case cases[] = {
      {"RateUs", "commando-no-such-opener", false},  // no opener at all
      {"MoreGames", "false", false},                 // an opener that gives up, as xdg-open without a browser
      {"Privacy", "true", true},
  };
  load(1);
  seconds(0.6);  // the main menu fades in
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    cd::WindowServices window(engine->services());
    window.opener = c.opener;
    SDL_SetClipboardText("before");
    trace();
    click("/Canvas/Menus/MainMenu/" + std::string(c.button));
    cd::Json urls = trace()["urls"];
    ASSERT_EQ(urls.size(), 1u);
    for (int i = 0; i < 200 && window.openersRunning() > 0; ++i) {
      window.reap();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(window.openersRunning(), 0u);
    if (c.opens) {
      EXPECT_EQ(clipboard(), "before");
      EXPECT_EQ(window.note(), "");
    } else {
      EXPECT_EQ(clipboard(), urls[0].get<std::string>()) << "the link itself, unchanged";
      EXPECT_EQ(window.note(), cd::WindowServices::kLinkCopiedNote);
    }
  }
}

// A button that does nothing is drawn greyed, its label too, beside a live one of the same colour.
TEST_F(WindowRenderMenus, AButtonThatDoesNothingIsDrawnGreyed) {
  load(1);
  seconds(0.6);
  click("/Canvas/Menus/MainMenu/Store");
  seconds(0.6);
  click("/Canvas/Menus/Store/StorePanel/FreeCashTab");
  seconds(0.3);
  auto file = std::filesystem::temp_directory_path() / ("commando-menus-greyed-" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(file);
  cd::WindowOptions o;
  o.screenshotFile = file.string();
  o.screenshotAfterSeconds = 0.05;
  o.bootScene = false;
  o.controlsHint = false;
  o.sound = false;
  ASSERT_EQ(cd::runWindowed(*engine, o), 0);
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::string error;
  auto shot = cd::spriteFromPng(bytes, file.string(), error);
  ASSERT_TRUE(shot) << error;
  std::filesystem::remove(file);

  struct Look {
    int corner[3];   // the button's own colour, just inside its top-left corner
    int brightest;   // the label's whitest pixel
  };
  auto look = [&](const std::string& path) {
    cd::UiRect r = engine->system<cd::UiSystem>()->screenRect(*engine->findByPath(path));
    Look l{};
    auto px = [&](int x, int y) { return shot->pixels.data() + (size_t(y) * size_t(shot->width) + size_t(x)) * 4; };
    const uint8_t* c = px(int(r.x) + 4, int(r.y) + 4);
    for (int i = 0; i < 3; ++i) l.corner[i] = c[i];
    for (int y = int(r.y); y < int(r.y + r.height); ++y)
      for (int x = int(r.x); x < int(r.x + r.width); ++x) l.brightest = std::max(l.brightest, int(px(x, y)[1]));
    return l;
  };
  const Look live = look("/Canvas/Menus/Store/StorePanel/FreeCash/CashVideo");
  const Look dead = look("/Canvas/Menus/Store/StorePanel/FreeCash/VideoTasks/WatchVideo");
  EXPECT_NEAR(live.corner[2], 0x8a, 4) << "the live button in its own blue";
  EXPECT_LT(dead.corner[2], live.corner[2] * 3 / 4) << "the dead one greyed";
  EXPECT_GT(live.brightest, 240);
  EXPECT_LT(dead.brightest, 200) << "and its label faded with it";
}

}  // namespace
#endif
