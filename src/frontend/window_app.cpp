#include "frontend/window_app.h"

#include "platform/adsdk/ad_screens.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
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
#include "progress/settings_keys.h"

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

using Clock = std::chrono::steady_clock;

// One run of the game in its window: what it opens, what its frames share, and the steps of a
// frame. What it holds goes in the reverse of the order it was opened in.
class WindowRun {
 public:
  WindowRun(Engine& engine, const WindowOptions& options, DriverLink* link)
      : engine_(engine), options_(options), link_(link) {}
  ~WindowRun() { removeScreenshotCommand(); }

  // The window, the renderer, the sound and the game's first scene when asked for: 0 when all of
  // them are there, else the exit code, with the reason on stderr.
  int open();
  // Frames until the window is closed, the game quits, the driver is done or the screenshot of
  // the command line is taken; the exit code.
  int play();

 private:
  void startSound();
  // The window's own driver command: the picture as the player sees it, written to a PNG.
  void addScreenshotCommand();
  void removeScreenshotCommand();
  Json screenshot(const Json& command);
  // SDL's events to the keys and the pointers; false once the window is closed.
  bool takeEvents();
  // The driver's commands that have come in, each run before the frame so that its reply
  // describes what it did; false when the driver is done with the game.
  bool serveDriver();
  // Steps the game by the real time since the last frame and draws it; false when whatever plays
  // the game by itself is done.
  bool playFrame();
  // The picture as the player sees it: the scene, then the window's own notes on top.
  void drawFrame();
  std::string bottomNote();
  // The command line's screenshot, once its time has come: the exit code then.
  std::optional<int> screenshotWhenDue();
  // Without vsync the swap returns at once; keep to 60 frames a second.
  void keepPace();
  double secondsSince(Clock::time_point t) const { return std::chrono::duration<double>(Clock::now() - t).count(); }

  Engine& engine_;
  const WindowOptions& options_;
  DriverLink* link_;
  UiSystem* ui_ = nullptr;
  gfx::GlWindow window_;
  std::optional<gfx::Renderer> renderer_;  // made once the window gives it a context
  SoundSession sound_;
  std::optional<WindowServices> services_;
  PointerInput pointers_;
  KeyMouseInput keys_;
  SaveNotice saveNotice_;
  Clock::time_point start_, last_, nextFrame_;
  bool hint_ = false;
  int ww_ = 0, wh_ = 0;  // the window in screen coordinates
  int dw_ = 0, dh_ = 0;  // its drawable in pixels
};

int WindowRun::open() {
  if (TTF_Init() != 0) std::cerr << "Text will not show: " << TTF_GetError() << '\n';
  gfx::GlWindowOptions wo;
  wo.width = options_.width;
  wo.height = options_.height;
  wo.fullscreen = options_.fullscreen;
  std::string error;
  if (!window_.open(wo, error)) {
    std::cerr << "Commando Drop " << error << '\n';
    return 1;
  }
  renderer_.emplace();
  if (!renderer_->init(error)) {
    std::cerr << "Commando Drop cannot draw: " << error << '\n';
    return 1;
  }
  startSound();
  services_.emplace(engine_.services());
  // Players see advertisements on screen, and so does the bot of the attract mode, which closes
  // them as a player does; driven runs keep the scripted results of their networks.
  if (!link_ || link_->listener) adsdk::presentAdsOnScreen(engine_);

  if (options_.bootScene && !bootGame(engine_, error)) {
    std::cerr << error << '\n';
    return 1;
  }
  ui_ = engine_.system<UiSystem>();
  // A desktop without a touch screen is played with the mouse and the keyboard from the start.
  if (ui_ && SDL_GetNumTouchDevices() == 0) ui_->setInputInUse(InputKind::MouseAndKeyboard);
  start_ = last_ = nextFrame_ = Clock::now();
  hint_ = options_.controlsHint && !engine_.store().hasKey(setting::kControlsHintShown);
  if (hint_) engine_.store().setInt(setting::kControlsHintShown, 1);
  addScreenshotCommand();
  return 0;
}

void WindowRun::startSound() {
  AudioSystem* audio = engine_.system<AudioSystem>();
  if (!audio || !options_.sound) return;
  std::string error;
  if (auto output = SdlAudioOutput::open(error)) {
    audio->setBackend(std::move(output));
    sound_.audio = audio;
  } else {
    Log::info("No sound device (" + error + "); the game plays silent.");
  }
}

void WindowRun::addScreenshotCommand() {
  if (!link_) return;
  DriverCommand command = [this](const Json& c) { return screenshot(c); };
  if (link_->listener) link_->listener->addCommand("screenshot", std::move(command));
  else link_->driver->addCommand("screenshot", std::move(command));
}

// The command draws with this run's renderer: it goes when the window does.
void WindowRun::removeScreenshotCommand() {
  if (link_ && link_->listener) link_->listener->removeCommand("screenshot");
  if (link_ && link_->driver) link_->driver->removeCommand("screenshot");
}

Json WindowRun::screenshot(const Json& c) {
  auto file = c.find("file");
  if (file == c.end() || !file->is_string() || file->get<std::string>().empty())
    return Json{{"ok", false}, {"error", "needs \"file\", the PNG to write"}};
  drawFrame();
  auto pixels = gfx::readPixels(dw_, dh_);
  std::string why;
  if (!gfx::writePng(file->get<std::string>(), dw_, dh_, pixels, why)) return Json{{"ok", false}, {"error", why}};
  return Json{{"ok", true}, {"value", {{"file", *file}, {"width", dw_}, {"height", dh_}}}};
}

int WindowRun::play() {
  for (;;) {
    if (!takeEvents() || engine_.services().quitRequested()) return 0;
    if (ui_ && dw_ > 0 && dh_ > 0) ui_->setScreenSize(dw_, dh_);

    const auto framesBefore = engine_.time().frameCount;
    if (!serveDriver()) return 0;
    // The game plays on real time between commands, as it does for a player; the frames of a
    // command (frames, wait, until, click) ran on the driver's clock, and the time they took is
    // not played again.
    if (engine_.time().frameCount != framesBefore) last_ = Clock::now();

    if (!playFrame()) return 0;
    if (auto code = screenshotWhenDue()) return *code;
    window_.swap();
    keepPace();
  }
}

bool WindowRun::takeEvents() {
  window_.windowSize(ww_, wh_);
  window_.drawableSize(dw_, dh_);
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (keys_.handle(e, engine_)) continue;
    if (ui_) pointers_.handle(e, *ui_, {float(ww_), float(wh_)}, {float(dw_), float(dh_)});
  }
  return open;
}

bool WindowRun::serveDriver() {
  if (!link_) return true;
  if (link_->listener) {
    link_->listener->serve();
    return !engine_.services().quitRequested();
  }
  while (auto line = link_->reader->next()) {
    auto first = line->find_first_not_of(" \t");
    if (first == std::string::npos || (*line)[first] == '#') continue;
    *link_->out << jsonText(link_->driver->executeLine(*line)) << '\n' << std::flush;
    if (link_->driver->quitRequested()) return false;
  }
  return !link_->reader->finished();
}

bool WindowRun::playFrame() {
  keys_.apply(engine_);
  if (options_.beforeFrame) options_.beforeFrame();
  if (options_.done && options_.done()) return false;
  auto now = Clock::now();
  if (engine_.clock().manual())
    engine_.step(std::chrono::duration<double>(now - last_).count());
  else
    engine_.frame();
  last_ = now;
  services_->reap();
  drawFrame();
  return true;
}

void WindowRun::drawFrame() {
  Vec2 shake = services_->shakeOffset();
  renderer_->setOffset(int(shake.x), int(shake.y));
  renderer_->draw(engine_, dw_, dh_);
  renderer_->drawBanner(bottomNote(), dw_, dh_);
}

// The services' note first, then the store's trouble saving, the controls hint of a first run,
// and the caption of whatever plays the game by itself.
std::string WindowRun::bottomNote() {
  std::string note = services_->note();
  if (std::string save = saveNotice_.note(engine_.store().canSave(), secondsSince(start_)); note.empty()) note = save;
  if (note.empty() && hint_ && secondsSince(start_) < kControlsHintSeconds) note = kControlsHint;
  if (note.empty() && options_.caption) note = options_.caption();
  return note;
}

std::optional<int> WindowRun::screenshotWhenDue() {
  if (options_.screenshotFile.empty() || secondsSince(start_) < options_.screenshotAfterSeconds) return std::nullopt;
  auto pixels = gfx::readPixels(dw_, dh_);
  std::string error;
  if (!gfx::writePng(options_.screenshotFile, dw_, dh_, pixels, error)) {
    std::cerr << "Commando Drop " << error << '\n';
    return 1;
  }
  return 0;
}

void WindowRun::keepPace() {
  if (window_.vsync()) return;
  nextFrame_ += std::chrono::microseconds(16667);
  if (nextFrame_ < Clock::now()) nextFrame_ = Clock::now();
  std::this_thread::sleep_until(nextFrame_);
}

int run(Engine& engine, const WindowOptions& options, DriverLink* link) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "Commando Drop cannot open its window: no display (" << SDL_GetError()
              << "). Run it headless instead: --headless, with --script FILE or --driver.\n";
    SDL_Quit();
    return 2;
  }
  SdlSession sdl;
  WindowRun window(engine, options, link);
  if (int failed = window.open()) return failed;
  return window.play();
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
