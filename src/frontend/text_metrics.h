#pragma once
// Labels as SDL2_ttf lays them out: the one font the window draws in, opened once per pixel size,
// and the rendering of a label into a surface. The window turns those surfaces into textures;
// the layout check and the tools only read their sizes, which needs no window nor OpenGL, so
// what they measure is exactly what the window draws.
#include <map>
#include <string>

#include <SDL_ttf.h>

namespace cd::gfx {

enum class TextAlign { Left, Center, Right };

// The font at each pixel size, opened on first use.
class FontSet {
 public:
  static constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  FontSet() = default;
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Null when the font renderer cannot start or the file cannot be opened (error() says why).
  TTF_Font* font(int pixelSize);
  // Says why text cannot be laid out; empty while all is well.
  const std::string& error() const { return error_; }

 private:
  std::map<int, TTF_Font*> fonts_;
  std::string error_;
};

// White glyphs, coverage in alpha, wrapped at wrapWidth pixels (0: only at line breaks), each
// line aligned within the widest. The caller frees the surface. Null for empty text or a render
// that failed.
SDL_Surface* renderText(TTF_Font* font, const std::string& text, int wrapWidth, TextAlign align);

struct TextSize {
  int width = 0, height = 0;
};

// The size a label takes on screen, for code that only needs to know where it ends.
class TextMetrics {
 public:
  // {0, 0} for empty text or when the font is missing (fonts().error() then says why).
  TextSize measure(const std::string& text, int pixelSize, int wrapWidth);
  FontSet& fonts() { return fonts_; }

 private:
  FontSet fonts_;
  std::map<std::string, TextSize> sizes_;
};

}  // namespace cd::gfx
