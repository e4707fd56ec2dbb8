#pragma once
// The game in a window: SDL2 for the window and input, OpenGL 3.3 for the picture, SDL2_mixer
// for the sound.
#include <functional>
#include <iosfwd>
#include <string>

namespace cd {

class DriverListener;
class Engine;

struct WindowOptions {
  int width = 1280;   // window size in screen coordinates; the drawable may be larger on high-DPI
  int height = 720;
  bool fullscreen = false;
  // With a file: once screenshotAfterSeconds of real time have passed, the frame just drawn is
  // written there as a PNG and the window closes (exit code 0, or 1 when the file cannot be
  // written).
  std::string screenshotFile;
  double screenshotAfterSeconds = 0;
  // Load build index 0 first, as the game does on start-up. Off when the caller has loaded a
  // scene itself.
  bool bootScene = true;
  // The first time the game opens in a window (the settings store has no "ControlsHintShown"
  // yet), a line at the bottom lists the keys for a while.
  bool controlsHint = true;
  bool sound = true;
  // Something that plays the game by itself (the autoplay bot): called before every frame, its
  // caption shown at the bottom, and the window closes once it says it is done.
  std::function<void()> beforeFrame;
  std::function<std::string()> caption;
  std::function<bool()> done;
};

inline constexpr double kControlsHintSeconds = 10;
inline constexpr const char* kControlsHint =
    "W A S D or arrows: move    Right mouse button: look    Space: jump    Esc: pause / back";

// Opens the window and runs the engine's frames on its clock until the window is closed or the
// game asks to quit. Returns the process exit code: 0 on a normal close, 1 when the window, the
// graphics or the start-up scene fail, 2 when there is no display at all (a line on stderr then
// points at the headless modes).
int runWindowed(Engine& engine, const WindowOptions& options);

// The automation driver with the window open: commands come one JSON object a line from
// inputFd and replies go to out, as with --driver headless, read on a thread of their own and run
// between frames so the window keeps drawing while it waits. Nothing is loaded until a command
// asks ("start" or "load"), and no controls hint is shown. One more command exists here:
// {"do":"screenshot","file":"shot.png"} writes the picture as it stands to a PNG.
// The engine must run on a manual clock; the window advances it by the real time between
// frames, the driver's own commands by frameDt a frame. The window closes on "quit", at the end
// of the input, or when it is closed; the return value is runWindowed's.
int runWindowedDriver(Engine& engine, const WindowOptions& options, int inputFd, std::ostream& out,
                      double frameDt = 1.0 / 60.0);

// The game in its window as runWindowed plays it, also taking driver connections from listener
// between frames (--driver-listen). The window's "screenshot" command is there too.
int runWindowedListening(Engine& engine, const WindowOptions& options, DriverListener& listener);

}  // namespace cd
