#include "frontend/window_app.h"

#include <chrono>
#include <iostream>
#include <thread>

#include <SDL.h>
#include <SDL_ttf.h>

#include "driver/boot.h"
#include "frontend/gl_window.h"
#include "frontend/pointer_input.h"
#include "frontend/renderer.h"
#include "frontend/screenshot.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"

namespace cd {

namespace {

struct SdlSession {
  ~SdlSession() {
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
  }
};

}  // namespace

int runWindowed(Engine& engine, const WindowOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "Commando Drop cannot open its window: no display (" << SDL_GetError()
              << "). Run it headless instead: --headless, with --script FILE or --driver.\n";
    SDL_Quit();
    return 2;
  }
  SdlSession sdl;
  if (TTF_Init() != 0) std::cerr << "Text will not show: " << TTF_GetError() << '\n';

  gfx::GlWindowOptions wo;
  wo.width = options.width;
  wo.height = options.height;
  wo.fullscreen = options.fullscreen;
  gfx::GlWindow window;
  std::string error;
  if (!window.open(wo, error)) {
    std::cerr << "Commando Drop " << error << '\n';
    return 1;
  }
  gfx::Renderer renderer;
  if (!renderer.init(error)) {
    std::cerr << "Commando Drop cannot draw: " << error << '\n';
    return 1;
  }
  if (options.bootScene && !bootGame(engine, error)) {
    std::cerr << error << '\n';
    return 1;
  }

  UiSystem* ui = engine.system<UiSystem>();
  PointerInput pointers;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start, nextFrame = start;
  const bool wantShot = !options.screenshotFile.empty();

  for (;;) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    window.windowSize(ww, wh);
    window.drawableSize(dw, dh);
    SDL_Event e;
    bool quit = false;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE)) quit = true;
      if (ui) pointers.handle(e, *ui, {float(ww), float(wh)}, {float(dw), float(dh)});
    }
    if (quit || engine.services().quitRequested()) return 0;

    if (ui && dw > 0 && dh > 0) ui->setScreenSize(dw, dh);
    auto now = Clock::now();
    if (engine.clock().manual())
      engine.step(std::chrono::duration<double>(now - last).count());
    else
      engine.frame();
    last = now;
    renderer.draw(engine, dw, dh);

    if (wantShot && std::chrono::duration<double>(Clock::now() - start).count() >= options.screenshotAfterSeconds) {
      auto pixels = gfx::readPixels(dw, dh);
      if (!gfx::writePng(options.screenshotFile, dw, dh, pixels, error)) {
        std::cerr << "Commando Drop " << error << '\n';
        return 1;
      }
      return 0;
    }
    window.swap();
    if (!window.vsync()) {
      // Without vsync the swap returns at once; keep to 60 frames a second.
      nextFrame += std::chrono::microseconds(16667);
      if (nextFrame < Clock::now()) nextFrame = Clock::now();
      std::this_thread::sleep_until(nextFrame);
    }
  }
}

}  // namespace cd
