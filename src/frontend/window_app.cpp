#include "frontend/window_app.h"

#include "platform/adsdk/ad_screens.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <thread>

#include <SDL.h>
#include <SDL_ttf.h>

#include "driver/boot.h"
#include "driver/driver.h"
#include "driver/listen_socket.h"
#include "frontend/audio_output.h"
#include "frontend/gl_window.h"
#include "frontend/key_mouse_input.h"
#include "frontend/line_reader.h"
#include "frontend/pointer_input.h"
#include "frontend/renderer.h"
#include "frontend/save_notice.h"
#include "frontend/screenshot.h"
#include "frontend/window_services.h"
#include "platform/audio/audio_system.h"
#include "platform/engine/engine.h"
#include "platform/services/log.h"
#include "platform/ui/ui_system.h"

namespace cd {

namespace {

struct SdlSession {
  ~SdlSession() {
    if (TTF_WasInit()) TTF_Quit();
    SDL_Quit();
  }
};

// The sound device goes before SDL does, whatever way the window closes.
struct SoundSession {
  AudioSystem* audio = nullptr;
  ~SoundSession() {
    if (audio) audio->setBackend(nullptr);
  }
};

// Where driver commands come from: a file descriptor read line by line, or a listening socket.
struct DriverLink {
  Driver* driver = nullptr;
  LineReader* reader = nullptr;
  std::ostream* out = nullptr;
  DriverListener* listener = nullptr;
};

int run(Engine& engine, const WindowOptions& options, DriverLink* link) {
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

  SoundSession sound;
  if (AudioSystem* audio = engine.system<AudioSystem>(); audio && options.sound) {
    if (auto output = SdlAudioOutput::open(error)) {
      audio->setBackend(std::move(output));
      sound.audio = audio;
    } else {
      Log::info("No sound device (" + error + "); the game plays silent.");
    }
  }
  WindowServices services(engine.services());
  // Players see advertisements on screen; driven runs keep the scripted results of their networks.
  if ((!link || link->listener) && !options.beforeFrame) adsdk::presentAdsOnScreen(engine);

  if (options.bootScene && !bootGame(engine, error)) {
    std::cerr << error << '\n';
    return 1;
  }

  UiSystem* ui = engine.system<UiSystem>();
  PointerInput pointers;
  KeyMouseInput keys;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto last = start, nextFrame = start;
  auto since = [&](Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); };
  const bool wantShot = !options.screenshotFile.empty();

  bool hint = options.controlsHint && !engine.store().hasKey(kControlsHintKey);
  if (hint) engine.store().setInt(kControlsHintKey, 1);

  SaveNotice saveNotice;
  int dw = 0, dh = 0;
  // The picture as the player sees it: the scene, then the window's own notes on top.
  auto drawFrame = [&] {
    Vec2 shake = services.shakeOffset();
    renderer.setOffset(int(shake.x), int(shake.y));
    renderer.draw(engine, dw, dh);
    std::string note = services.note();
    if (std::string save = saveNotice.note(engine.store().canSave(), since(start)); note.empty()) note = save;
    if (note.empty() && hint && since(start) < kControlsHintSeconds) note = kControlsHint;
    if (note.empty() && options.caption) note = options.caption();
    renderer.drawBanner(note, dw, dh);
  };

  if (link) {
    DriverCommand screenshot = [&](const Json& c) -> Json {
      auto file = c.find("file");
      if (file == c.end() || !file->is_string() || file->get<std::string>().empty())
        return Json{{"ok", false}, {"error", "needs \"file\", the PNG to write"}};
      drawFrame();
      auto pixels = gfx::readPixels(dw, dh);
      std::string why;
      if (!gfx::writePng(file->get<std::string>(), dw, dh, pixels, why)) return Json{{"ok", false}, {"error", why}};
      return Json{{"ok", true}, {"value", {{"file", *file}, {"width", dw}, {"height", dh}}}};
    };
    if (link->listener) link->listener->addCommand("screenshot", std::move(screenshot));
    else link->driver->addCommand("screenshot", std::move(screenshot));
  }
  // The command draws with this run's renderer: it goes when the window does.
  struct Unhook {
    DriverLink* link;
    ~Unhook() {
      if (link && link->listener) link->listener->removeCommand("screenshot");
      if (link && link->driver) link->driver->removeCommand("screenshot");
    }
  } unhook{link};

  for (;;) {
    int ww = 0, wh = 0;
    window.windowSize(ww, wh);
    window.drawableSize(dw, dh);
    SDL_Event e;
    bool quit = false;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) quit = true;
      if (keys.handle(e, engine)) continue;
      if (ui) pointers.handle(e, *ui, {float(ww), float(wh)}, {float(dw), float(dh)});
    }
    if (quit || engine.services().quitRequested()) return 0;
    if (ui && dw > 0 && dh > 0) ui->setScreenSize(dw, dh);

    const auto framesBefore = engine.time().frameCount;
    if (link && link->listener) {
      link->listener->serve();
      if (engine.services().quitRequested()) return 0;
    } else if (link) {
      // Every command that has come in, before the frame, so a reply describes what was just done.
      while (auto line = link->reader->next()) {
        auto first = line->find_first_not_of(" \t");
        if (first == std::string::npos || (*line)[first] == '#') continue;
        *link->out << jsonText(link->driver->executeLine(*line)) << '\n' << std::flush;
        if (link->driver->quitRequested()) return 0;
      }
      if (link->reader->finished()) return 0;
    }
    // The game plays on real time between commands, as it does for a player; the frames of a
    // command (frames, wait, until, click) ran on the driver's clock, and the time they took is
    // not played again.
    if (engine.time().frameCount != framesBefore) last = Clock::now();

    keys.apply(engine);
    if (options.beforeFrame) options.beforeFrame();
    if (options.done && options.done()) return 0;
    auto now = Clock::now();
    if (engine.clock().manual())
      engine.step(std::chrono::duration<double>(now - last).count());
    else
      engine.frame();
    last = now;
    services.reap();
    drawFrame();

    if (wantShot && since(start) >= options.screenshotAfterSeconds) {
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

}  // namespace

int runWindowed(Engine& engine, const WindowOptions& options) { return run(engine, options, nullptr); }

int runWindowedDriver(Engine& engine, const WindowOptions& options, int inputFd, std::ostream& out, double frameDt) {
  Driver driver(engine, frameDt);
  LineReader reader(inputFd);
  WindowOptions o = options;
  o.bootScene = false;
  o.controlsHint = false;
  DriverLink link{&driver, &reader, &out};
  return run(engine, o, &link);
}

int runWindowedListening(Engine& engine, const WindowOptions& options, DriverListener& listener) {
  DriverLink link;
  link.listener = &listener;
  return run(engine, options, &link);
}

}  // namespace cd
