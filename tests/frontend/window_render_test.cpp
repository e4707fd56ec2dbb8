// The renderer in a real window on a virtual display with Mesa's software OpenGL. Slow and in
// need of Xvfb, so it runs only with COMMANDO_XVFB_TESTS=1.
#ifdef COMMANDO_HAS_FRONTEND
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unistd.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <nlohmann/json.hpp>

#include "frontend/gl_window.h"
#include "frontend/renderer.h"
#include "frontend/screenshot.h"
#include "frontend/virtual_display.h"
#include "frontend/window_app.h"
#include "frontend/window_services.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_system.h"
#include "progress/settings_keys.h"

using namespace cd;

namespace {

// A lit box on the left, a red panel in the middle and a white label at the top.
const char* kScene = R"({"objects":[
  {"name":"Camera","position":[0,0,-5],"components":[{"type":"Camera","backgroundColor":[0,0,0.5,1]}]},
  {"name":"Sun","rotation":[50,30,0],"components":[{"type":"Light","intensity":1}]},
  {"name":"Crate","position":[-2.2,0,0],"rotation":[20,30,0],"components":[{"type":"MeshRenderer","color":[0,1,0,1]}]},
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Panel","components":[{"type":"RectTransform","sizeDelta":[300,200]},
      {"type":"Image","color":[1,0,0,1]}]},
    {"name":"Title","components":[
      {"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[0,120]},
      {"type":"Text","text":"Commando Drop","fontSize":80,"color":[1,1,1,1],"alignment":"MiddleCenter"}]}]}]})";

struct WindowRender : ::testing::Test {
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    CD_NEED_VIRTUAL_DISPLAY();
    EngineOptions o;
    o.clock = std::make_shared<ManualClock>();
    engine = std::make_unique<Engine>(std::move(o));
    SceneBuilder b(engine->assets(), "window.json", Json::parse(kScene), "Window", -1);
    b.finish();
    ASSERT_TRUE(b.ok()) << b.errors().front();
    engine->replaceActiveScene(b.takeScene());
  }
};

struct Rgb {
  int r, g, b;
};
Rgb pixel(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const uint8_t* p = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
  return {p[0], p[1], p[2]};
}

}  // namespace

TEST_F(WindowRender, SceneAndWidgetsReachTheScreen) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  size_t cachedTexts = 0;
  {
    gfx::GlWindow window;
    std::string error;
    gfx::GlWindowOptions wo;
    wo.width = 640;
    wo.height = 360;
    wo.vsync = false;
    ASSERT_TRUE(window.open(wo, error)) << error;
    gfx::Renderer renderer;
    ASSERT_TRUE(renderer.init(error)) << error;
    for (int frame = 0; frame < 4; ++frame) {
      window.drawableSize(w, h);
      engine->system<UiSystem>()->setScreenSize(w, h);
      engine->step(1.0 / 60);
      renderer.draw(*engine, w, h);
      if (frame == 3) rgba = gfx::readPixels(w, h);
      window.swap();
    }
    cachedTexts = renderer.text().size();
  }
  TTF_Quit();
  SDL_Quit();

  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 360);
  ASSERT_EQ(rgba.size(), size_t(w * h * 4));
  std::set<int> colours;
  for (size_t i = 0; i < rgba.size(); i += 4) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
  EXPECT_GT(colours.size(), 10u) << "a blank or flat frame";

  // The corner shows the camera's background; rows come out top first.
  Rgb corner = pixel(rgba, w, 2, h - 3);
  EXPECT_EQ(corner.r, 0);
  EXPECT_EQ(corner.g, 0);
  EXPECT_NEAR(corner.b, 128, 2);
  // The panel covers the middle (300 x 200 units at 0.5 px a unit).
  Rgb middle = pixel(rgba, w, w / 2, h / 2);
  EXPECT_GT(middle.r, 250);
  EXPECT_LT(middle.g + middle.b, 5);
  // Lambert light on the green box: some of it lit, none of it brighter than its colour.
  int lit = 0, white = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w / 3; ++x)
      if (Rgb p = pixel(rgba, w, x, y); p.g > 60 && p.r < 10) ++lit;
  EXPECT_GT(lit, 500);
  // The title's glyphs, white on the background, in the top band only.
  int strayWhite = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (Rgb p = pixel(rgba, w, x, y); p.r > 240 && p.g > 240 && p.b > 240) ++(y < 60 ? white : strayWhite);
  EXPECT_GT(white, 100);
  EXPECT_EQ(strayWhite, 0);
  // The same label on every frame was rasterised once.
  EXPECT_EQ(cachedTexts, 1u);
}

TEST_F(WindowRender, ScreenshotAfterSecondsWritesThePictureAndCloses) {
  auto file = std::filesystem::temp_directory_path() / ("commando-front-window-" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(file);
  WindowOptions o;
  o.width = 320;
  o.height = 180;
  o.screenshotFile = file.string();
  o.screenshotAfterSeconds = 0.3;
  o.bootScene = false;
  ASSERT_EQ(runWindowed(*engine, o), 0);
  EXPECT_GT(engine->time().frameCount, 1u);  // it kept drawing until the time was up

  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  std::string error;
  auto shot = spriteFromPng(bytes, file.string(), error);
  ASSERT_TRUE(shot) << error;
  EXPECT_EQ(shot->width, 320);
  EXPECT_EQ(shot->height, 180);
  EXPECT_NEAR(shot->pixels[2], 128, 2);  // the background in the top-left corner
  EXPECT_GT(shot->pixels[(90 * 320 + 160) * 4], 250);  // the red panel in the middle
  std::filesystem::remove(file);
}
#endif

#ifdef COMMANDO_HAS_FRONTEND
namespace {
// White text pixels in the bottom third, where the window's own hint goes.
int whiteAtTheBottom(const cd::Sprite& shot) {
  int n = 0;
  for (int y = shot.height * 2 / 3; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (const uint8_t* p = shot.pixels.data() + (size_t(y) * size_t(shot.width) + size_t(x)) * 4;
          p[0] > 200 && p[1] > 200 && p[2] > 200)
        ++n;
  return n;
}
}  // namespace

TEST_F(WindowRender, TheControlsHintShowsTheFirstTimeOnly) {
  auto file = std::filesystem::temp_directory_path() / ("commando-front-hint-" + std::to_string(::getpid()) + ".png");
  WindowOptions o;
  o.width = 640;
  o.height = 360;
  o.screenshotFile = file.string();
  o.screenshotAfterSeconds = 0.2;
  o.bootScene = false;
  o.sound = false;
  int white[2] = {};
  for (int& w : white) {
    std::filesystem::remove(file);
    ASSERT_EQ(runWindowed(*engine, o), 0);
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto shot = spriteFromPng(bytes, file.string(), error);
    ASSERT_TRUE(shot) << error;
    w = whiteAtTheBottom(*shot);
    EXPECT_TRUE(engine->store().hasKey(setting::kControlsHintShown));
  }
  EXPECT_GT(white[0], 50) << "the hint on the first open";
  EXPECT_EQ(white[1], 0) << "and never again";
  std::filesystem::remove(file);
}

TEST_F(WindowRender, SharedTextGoesToTheClipboardWithANote) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    WindowServices window(engine->services());
    EXPECT_EQ(window.note(), "");
    engine->services().shareText("I cleared level 3 in Commando Drop");
    char* text = SDL_GetClipboardText();
    EXPECT_STREQ(text, "I cleared level 3 in Commando Drop");
    SDL_free(text);
    EXPECT_EQ(window.note(), "Copied to clipboard");
  }
  SDL_Quit();
}
#endif
