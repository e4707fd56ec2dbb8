// commando: the game, its automation driver and its scene checker.
#include <cmath>
#include <csignal>
#include <fstream>
#include <iostream>
#include <thread>

#include <unistd.h>

#include <CLI/CLI.hpp>

#include "ads/crosspromo/crosspromo_helper.h"
#include "autoplay/autoplay_cli.h"
#include "driver/boot.h"
#include "driver/driver.h"
#include "driver/listen_socket.h"
#include "game/register_types.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/scene_manager.h"
#include "platform/services/log.h"

#ifdef COMMANDO_HAS_FRONTEND
#include "frontend/window_app.h"
#endif

namespace {

// Seconds from the command line: CLI11's own number checks let "nan" and "inf" through.
CLI::Validator secondsBetween(double lo, double hi) {
  // The lambda runs later, during parsing, so it keeps its own copies of lo and hi. CLI11 takes an
  // empty string as success and any other as the error to show. Both bounds are allowed: from 1e-6
  // to 10, "10" passes while "0" and "10.5" are refused.
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        double v = 0;
        // NaN is neither below lo nor above hi, so the range tests alone would let it pass;
        // isfinite stops it.
        if (!CLI::detail::lexical_cast(text, v) || !std::isfinite(v) || v < lo || v > hi)
          return "must be a number of seconds from " + CLI::detail::to_string(lo) + " to " +
                 CLI::detail::to_string(hi) + ", not " + text;
        return {};
      },
      "SECONDS");
}

// A signal handler may write a volatile sig_atomic_t, so it only sets this flag. The loops poll it
// between frames, which lets the frame in progress finish and the engine be destroyed on the way
// out.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

// Goes on after a bad file, so that one run reports the errors of them all. The engine is needed
// for its assets and build list; its settings stay in memory, so a check saves nothing.
int validate(const std::vector<std::string>& files) {
  std::string error;
  cd::BootOptions boot;
  boot.memoryStore = true;
  boot.manualClock = true;
  cd::Log::setEchoLevel(cd::LogLevel::Error);
  auto engine = cd::makeEngine(boot, error);
  if (!engine) {
    std::cerr << error << '\n';
    return 1;
  }
  std::vector<std::filesystem::path> paths;
  if (files.empty()) {
    // Build list entries are relative to the asset root, while files named on the command line are
    // passed on as typed.
    for (const auto& e : engine->scenes().buildList()) paths.push_back(engine->assets().root() / e.file);
  } else {
    for (const auto& f : files) paths.emplace_back(f);
  }
  int bad = 0;
  for (const auto& p : paths) {
    auto errors = cd::validateFile(engine->assets(), p);
    if (errors.empty()) {
      std::cout << p.string() << ": ok\n";
    } else {
      ++bad;
      for (const auto& e : errors) std::cout << e << '\n';
    }
  }
  // The count is reduced to 0 or 1 because an exit status keeps only its low eight bits: 256 bad
  // files would otherwise read as success.
  return bad == 0 ? 0 : 1;
}

// The game on the system clock with nothing to draw to: frames at 60 Hz until asked to stop.
int runHeadlessGame(std::unique_ptr<cd::Engine> engine) {
  std::string error;
  if (!cd::bootGame(*engine, error)) {
    std::cerr << error << '\n';
    return 1;
  }
  // Installed only after the boot has succeeded; until then Ctrl+C ends the process in the default
  // way.
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  auto next = std::chrono::steady_clock::now();
  while (!g_stop && !engine->services().quitRequested()) {
    engine->frame();
    // Each deadline follows from the last one, not from the present time, so the work of a frame
    // adds no drift. After a 50 ms frame the deadline lies about 33 ms in the past, sleep_until
    // returns at once, and short frames run back to back until they have caught up.
    next += std::chrono::microseconds(16667);
    std::this_thread::sleep_until(next);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  cd::registerAllTypes();
  CLI::App app{"Commando Drop: a first-person shooter for touch screens"};
  app.set_version_flag("--version", std::string("commando ") + COMMANDO_VERSION);

  cd::BootOptions boot;
  std::string profileDir, script;
  bool headless = false, driver = false, memoryStore = false;
  double frameDt = 1.0 / 60.0;
  auto* profileOpt = app.add_option("--profile-dir", profileDir, "Folder of the saved settings (default: $XDG_DATA_HOME/commando-drop)");
  auto* memOpt = app.add_flag("--memory-store", memoryStore, "Keep settings in memory only; nothing is saved");
  profileOpt->excludes(memOpt);
  app.add_flag("--headless", headless, "Run without a window, on a manual clock (scripts, QA); --driver without it drives the window");
  app.add_option("--seed", boot.seed, "Seed of the random numbers (default 1)");
  app.add_option("--frame-dt", frameDt, "Real seconds per headless frame (default 1/60)")->check(secondsBetween(1e-6, 10));
  auto* scriptOpt = app.add_option("--script", script, "Run driver commands from FILE; exit 1 at the first failure")->check(CLI::ExistingFile);
  auto* driverOpt = app.add_flag("--driver", driver, "Read driver commands from stdin, one JSON object a line");
  scriptOpt->excludes(driverOpt);
  int listenPort = -1;
  auto* listenOpt = app.add_option("--driver-listen", listenPort,
                                   "Take driver connections on 127.0.0.1:PORT, one client at a time (0: any free port)")
                        ->check(CLI::Range(0, 65535));
  // An exclusion in CLI11 works both ways, so these two and the one above cover all three pairs:
  // at most one of --script, --driver and --driver-listen gets past the parser.
  listenOpt->excludes(scriptOpt);
  listenOpt->excludes(driverOpt);

#ifdef COMMANDO_HAS_FRONTEND
  cd::WindowOptions window;
  app.add_flag("--fullscreen", window.fullscreen, "Fill the desktop (the window's size is the game's screen size)");
  app.add_option("--width", window.width, "Window width (default 1280)")->check(CLI::Range(320, 16384));
  app.add_option("--height", window.height, "Window height (default 720)")->check(CLI::Range(240, 16384));
  auto* shotOpt = app.add_option("--screenshot", window.screenshotFile, "Write a PNG of the window to FILE, then quit");
  app.add_option("--screenshot-after", window.screenshotAfterSeconds, "Seconds to run before --screenshot (default 0)")
      ->check(secondsBetween(0, 1e6))
      ->needs(shotOpt);
#endif

  std::string promoApi;
  auto* promoOpt = app.add_option("--promo-api", promoApi,
                                  "Base address of the cross-promotion server, http or https (default: none)");

  cd::AutoplayFlags autoplay;
  cd::addAutoplayFlags(app, autoplay);

  std::vector<std::string> validateFiles;
  auto* validateCmd = app.add_subcommand("validate", "Check scene and prefab files (default: every scene of the build list)");
  validateCmd->add_option("files", validateFiles, "Scene or prefab files");

  // The macro returns from main on a parse error and after --help or --version, so the code below
  // sees only values that passed their checks.
  CLI11_PARSE(app, argc, argv);

  // Validation builds its own BootOptions, so --seed, --profile-dir and the like have no effect on
  // it.
  if (*validateCmd) return validate(validateFiles);

  if (!profileDir.empty()) boot.profileDir = profileDir;
  boot.memoryStore = memoryStore;
  bool scripted = !script.empty() || driver;
  // Asks whether the option was given, not which port it holds, because 0 is a valid request.
  const bool listening = listenOpt->count() > 0;
  // Any driven run gets the manual clock, with or without a window. A plain windowed game and
  // windowed autoplay stay off it.
  boot.manualClock = headless || scripted || listening;
  // Replies go to stdout; what goes wrong still reaches stderr, where a user or a script sees it.
  if (scripted) cd::Log::setEchoLevel(cd::LogLevel::Warning);

  std::string error;
  auto engine = cd::makeEngine(boot, error);
  if (!engine) {
    std::cerr << error << '\n';
    return 1;
  }
  // After the engine is made: a new engine starts every class-wide setting afresh.
  if (*promoOpt) setPromoApi(promoApi);

  if (autoplay.on) {
    // Autoplay shares the engine's seed, so --seed alone sets both.
    autoplay.seed = boot.seed;
    if (scripted || listening) {
      std::cerr << "--autoplay plays by itself: it takes neither --script, --driver nor --driver-listen\n";
      return 1;
    }
#ifdef COMMANDO_HAS_FRONTEND
    // In a build without the front end this branch is gone, and autoplay runs headless even when
    // --headless was not given.
    if (!headless) return cd::runAutoplayWindowed(*engine, window, autoplay);
#endif
    return cd::runAutoplay(*engine, autoplay, frameDt);
  }

  if (listening) {
    cd::DriverListener listener(*engine, frameDt);
    // Listening starts before any loop, so a failure ends the run with status 1, and the port
    // printed next is the listener's own. That line is flushed because output to a pipe is
    // buffered, and a tool waiting for the port might not see it.
    if (!listener.listen(listenPort, error)) {
      std::cerr << error << '\n';
      return 1;
    }
    // Tools that asked for any free port (0) read it from here.
    std::cout << "Driver listening on 127.0.0.1:" << listener.port() << '\n' << std::flush;
#ifdef COMMANDO_HAS_FRONTEND
    if (!headless) return cd::runWindowedListening(*engine, window, listener);
#endif
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    return cd::runHeadlessListening(*engine, listener, frameDt, [] { return g_stop != 0; });
  }

  if (scripted) {
#ifdef COMMANDO_HAS_FRONTEND
    // The driver on the window: the same commands, plus screenshots.
    if (driver && !headless) return cd::runWindowedDriver(*engine, window, STDIN_FILENO, std::cout, frameDt);
#endif
    // --script comes here even without --headless, since only --driver has a windowed form. The
    // driver's result becomes the exit status.
    cd::Driver d(*engine, frameDt);
    if (driver) return d.runInteractive(std::cin, std::cout);
    std::ifstream in(script);
    return d.runScript(in, std::cout, std::cerr);
  }

#ifdef COMMANDO_HAS_FRONTEND
  if (!headless) return cd::runWindowed(*engine, window);
#else
  if (!headless)
    std::cout << "This build has no window: running headless from its start-up scene. "
                 "Press Ctrl+C to stop; --driver and --script drive it.\n"
              << std::flush;
#endif
  if (headless) {
    // Headless without a script: the manual clock still steps once per real frame.
    std::string bootError;
    if (!cd::bootGame(*engine, bootError)) {
      std::cerr << bootError << '\n';
      return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    while (!g_stop && !engine->services().quitRequested()) {
      // Game time moves by frameDt and the sleep lasts as long again, so the work of the step
      // comes on top: at 1/60 s with 4 ms of work, 16.7 ms of game time takes about 20.7 ms.
      engine->step(frameDt);
      std::this_thread::sleep_for(std::chrono::duration<double>(frameDt));
    }
    return 0;
  }
  // Reached only in a build without the front end and without --headless. The engine is handed
  // over and destroyed when the function returns.
  return runHeadlessGame(std::move(engine));
}
