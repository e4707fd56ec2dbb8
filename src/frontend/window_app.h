#pragma once
// The game in a window: SDL2 for the window and input, OpenGL 3.3 for the picture.
#include <string>

namespace cd {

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
};

// Opens the window and runs the engine's frames on its clock until the window is closed, Escape
// is pressed or the game asks to quit. Returns the process exit code: 0 on a normal close, 1 when
// the window, the graphics or the start-up scene fail, 2 when there is no display at all (a line
// on stderr then points at the headless modes).
int runWindowed(Engine& engine, const WindowOptions& options);

}  // namespace cd
