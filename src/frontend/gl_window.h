#pragma once
// An SDL window with an OpenGL 3.3 core context, made current. The video subsystem must be up.
#include <string>

#include <SDL.h>

namespace cd::gfx {

struct GlWindowOptions {
  std::string title = "Commando Drop";
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool hidden = false;
  bool vsync = true;
};

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  bool open(const GlWindowOptions& options, std::string& error);
  SDL_Window* window() const { return window_; }
  // Whether the swap waits for the display; when it does not, the caller paces frames itself.
  bool vsync() const { return vsync_; }
  void drawableSize(int& width, int& height) const;
  void windowSize(int& width, int& height) const;
  void swap() { SDL_GL_SwapWindow(window_); }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool vsync_ = false;
};

}  // namespace cd::gfx
