#pragma once
// commando --autoplay: the flags, and the runs headless and in the window.
#include <string>

namespace CLI {
class App;
}

namespace cd {

class Engine;
struct WindowOptions;

struct AutoplayFlags {
  bool on = false;
  std::string levels = "1-10";
  std::string report;  // JSON file; empty: none
  uint64_t seed = 1;
};

void addAutoplayFlags(CLI::App& app, AutoplayFlags& flags);

// Headless on the manual clock as fast as the machine goes: one progress line per level on
// stderr, the report's table on stdout (and the JSON file). 0 when every level was completed.
int runAutoplay(Engine& engine, const AutoplayFlags& flags, double frameDt);

#ifdef COMMANDO_HAS_FRONTEND
class AutoplayBot;
// The window's options for the bot: it plays before every frame, its caption at the bottom, and
// the window closes when it is done. The controls hint of a first run shows as a player sees it.
WindowOptions attractWindow(const WindowOptions& window, AutoplayBot& bot);
// The attract mode: the bot plays in the window at real speed, the range over and over until the
// window is closed (exit 0 then), its caption at the bottom.
int runAutoplayWindowed(Engine& engine, const WindowOptions& window, const AutoplayFlags& flags);
#endif

}  // namespace cd
