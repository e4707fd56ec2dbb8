// The sky and the terrain in a real window on a virtual display (COMMANDO_XVFB_TESTS=1): the sky
// runs from its horizon colour up to its zenith colour, the ground is drawn where the collider
// has it, steep faces in rock colour, and a changed height field is drawn as it now is.
#ifdef COMMANDO_HAS_FRONTEND
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <nlohmann/json.hpp>

#include "frontend/gl_window.h"
#include "frontend/renderer.h"
#include "frontend/screenshot.h"
#include "frontend/virtual_display.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "platform/physics/colliders.h"
#include "platform/ui/ui_system.h"

using namespace cd;

namespace {

// A field of 40 x 40 m with one steep spike in the middle of the far half, seen from 3 m up.
const char* kScene = R"({"objects":[
  {"name":"Camera","position":[20,3,-5],"components":[{"type":"Camera","backgroundColor":[0,0,0,1]}]},
  {"name":"Sun","rotation":[50,30,0],"components":[{"type":"Light","intensity":0.8}]},
  {"name":"Look","components":[{"type":"RenderSettings","ambientColor":[0.3,0.3,0.3,1]},
    {"type":"Sky","zenithColor":[1,0,0,1],"horizonColor":[0,0,1,1]}]},
  {"name":"Ground","components":[
    {"type":"TerrainCollider","width":40,"length":40,"heights":[[0,0,0,0,0],[0,0,0,0,0],[0,0,0,0,0],[0,0,15,0,0],[0,0,0,0,0]]},
    {"type":"TerrainRenderer","color":[0,1,0,1],"steepColor":[1,1,0,1],"variation":0}]}]})";

struct Rgb {
  int r, g, b;
};

struct SceneryRender : ::testing::Test {
  std::unique_ptr<Engine> engine;
  int w = 0, h = 0;

  void SetUp() override {
    CD_NEED_VIRTUAL_DISPLAY();
    EngineOptions o;
    o.clock = std::make_shared<ManualClock>();
    engine = std::make_unique<Engine>(std::move(o));
    SceneBuilder b(engine->assets(), "scenery.json", Json::parse(kScene), "Scenery", -1);
    b.finish();
    ASSERT_TRUE(b.ok()) << b.errors().front();
    engine->replaceActiveScene(b.takeScene());
  }
  Rgb at(const std::vector<uint8_t>& rgba, int x, int y) {
    const uint8_t* p = rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
    return {p[0], p[1], p[2]};
  }
};

TEST_F(SceneryRender, SkyGroundAndRockAreDrawnAndFollowTheHeights) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  std::vector<uint8_t> before, after;
  {
    gfx::GlWindow window;
    std::string error;
    gfx::GlWindowOptions wo;
    wo.width = 320;
    wo.height = 240;
    wo.vsync = false;
    ASSERT_TRUE(window.open(wo, error)) << error;
    gfx::Renderer renderer;
    ASSERT_TRUE(renderer.init(error)) << error;
    auto frame = [&] {
      window.drawableSize(w, h);
      engine->system<UiSystem>()->setScreenSize(w, h);
      engine->step(1.0 / 60);
      renderer.draw(*engine, w, h);
      auto pixels = gfx::readPixels(w, h);
      window.swap();
      return pixels;
    };
    before = frame();
    // The whole field sinks far out of sight.
    auto* ground = engine->findByName("Ground")->getComponent<TerrainCollider>();
    for (auto& row : ground->heights)
      for (float& v : row) v = -200;
    after = frame();
  }
  TTF_Quit();
  SDL_Quit();

  // Rows come out top first. Straight ahead is the horizon; the top row looks 30 degrees up.
  Rgb top = at(before, w / 4, 1), low = at(before, w / 4, h / 2 - 6);
  EXPECT_GT(top.r, top.b) << "toward the zenith";
  EXPECT_GT(low.b, low.r) << "near the horizon";
  Rgb near = at(before, w / 2, h - 3);
  EXPECT_GT(near.g, 60);
  EXPECT_LT(near.r + near.b, 10) << "grass under the feet";
  int rock = 0;
  for (int y = 0; y < h / 2; ++y)
    for (int x = w / 3; x < 2 * w / 3; ++x)
      if (Rgb p = at(before, x, y); p.r > 60 && p.g > 60 && p.b < 10) ++rock;
  EXPECT_GT(rock, 50) << "the spike's steep faces, above the horizon";

  Rgb gone = at(after, w / 2, h - 3);
  EXPECT_LT(gone.g, 10) << "the sunken field is no longer under the feet";
}

}  // namespace
#endif
