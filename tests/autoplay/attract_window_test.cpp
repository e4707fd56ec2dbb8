// The attract mode in a real window on the virtual display: the bot, left alone, gets from the
// start-up scene through the menus into the drop, its caption at the bottom, and the picture
// moves on as it goes. Slow and in need of Xvfb, so it runs only with COMMANDO_XVFB_TESTS=1.
#ifdef COMMANDO_HAS_FRONTEND
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "autoplay/autoplay_bot.h"
#include "autoplay/autoplay_cli.h"
#include "autoplay/fresh_install.h"
#include "frontend/virtual_display.h"
#include "frontend/window_app.h"
#include "platform/services/log.h"
#include "platform/store/settings_store.h"
#include "platform/ui/sprite.h"
#include "progress/settings_keys.h"

namespace {

// Light text in the bottom fifth, where the window puts the bot's caption.
int lightAtTheBottom(const cd::Sprite& shot) {
  int n = 0;
  for (int y = shot.height * 4 / 5; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (const uint8_t* p = shot.pixels.data() + (size_t(y) * size_t(shot.width) + size_t(x)) * 4;
          p[0] > 200 && p[1] > 200 && p[2] > 200)
        ++n;
  return n;
}

// The share of pixels that differ clearly between two pictures of one size.
double changed(const cd::Sprite& a, const cd::Sprite& b) {
  size_t n = 0, count = a.pixels.size() / 4;
  for (size_t i = 0; i < count; ++i) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d += std::abs(int(a.pixels[i * 4 + k]) - int(b.pixels[i * 4 + k]));
    n += d > 60;
  }
  return count ? double(n) / double(count) : 0;
}

}  // namespace

TEST(AttractWindow, TheBotVisiblyPlaysByItself) {
  CD_NEED_VIRTUAL_DISPLAY();
  cd::Log::setEcho(false);
  auto engine = cdtest::freshInstall(1);
  ASSERT_TRUE(engine);
  // The first-run hint has had its turn; this picture is of the caption.
  engine->store().setInt(setting::kControlsHintShown, 1);
  cd::AutoplayOptions options;
  options.loop = true;
  cd::AutoplayBot bot(*engine, options);

  auto file = std::filesystem::temp_directory_path() / ("commando-attract-" + std::to_string(::getpid()) + ".png");
  cd::WindowOptions o;
  o.width = 640;
  o.height = 360;
  o.sound = false;
  o.screenshotFile = file.string();
  o.screenshotAfterSeconds = 2;
  std::vector<cd::Sprite> shots;
  std::vector<std::string> scenes, captions;
  // A couple of seconds a look, until the bot has got itself into the drop (the start-up
  // screen alone takes some fifteen seconds).
  for (int look = 0; look < 20; ++look) {
    std::filesystem::remove(file);
    const int code = cd::runWindowed(*engine, cd::attractWindow(o, bot));
    // The virtual display is shared by every window test on the machine; it may go away.
    if (code == 2) GTEST_SKIP() << "the display went away";
    ASSERT_EQ(code, 0);
    o.bootScene = false;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto shot = cd::spriteFromPng(bytes, file.string(), error);
    ASSERT_TRUE(shot) << error;
    shots.push_back(*shot);
    scenes.push_back(engine->activeScene().name);
    captions.push_back(bot.caption());
    if (scenes.back() == "CutScene" || scenes.back() == "Gameplay") break;
  }
  std::filesystem::remove(file);
  cd::Log::setEcho(true);

  EXPECT_NE(scenes.front(), scenes.back()) << "the bot never left " << scenes.front();
  EXPECT_TRUE(scenes.back() == "CutScene" || scenes.back() == "Gameplay") << scenes.back() << ": " << captions.back();
  EXPECT_FALSE(bot.finished());
  for (size_t i = 0; i < shots.size(); ++i) {
    SCOPED_TRACE(captions[i]);
    EXPECT_NE(captions[i].find("AUTOPLAY  round 1  level 1 of 1-10"), std::string::npos);
    EXPECT_GT(lightAtTheBottom(shots[i]), 40) << "no caption on screen";
  }
  EXPECT_GT(changed(shots.front(), shots.back()), 0.2) << "the picture stood still";
}
#endif
