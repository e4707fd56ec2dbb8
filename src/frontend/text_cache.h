#pragma once
// Labels rendered by SDL2_ttf into textures, kept while they are still being drawn: a label that
// says the same thing frame after frame is rasterised once, and a countdown that changes every
// frame leaves nothing behind once its old values have gone unused for a while.
#include <cstdint>
#include <map>
#include <string>

#include "frontend/text_metrics.h"

namespace cd::gfx {

struct TextTexture {
  unsigned texture = 0;  // white glyphs, coverage in alpha; tinted when drawn
  int width = 0, height = 0;
  uint64_t lastUsed = 0;
};

class TextCache {
 public:
  static constexpr uint64_t kKeepFrames = 120;

  TextCache() = default;
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The texture for text at a pixel size, wrapped at wrapWidth pixels (0: only at line breaks).
  // Null when the font cannot be opened or the text is empty.
  const TextTexture* get(const std::string& text, int pixelSize, int wrapWidth, TextAlign align);
  // Drops what has not been drawn for kKeepFrames frames.
  void endFrame();
  size_t size() const { return entries_.size(); }
  // Says once why text cannot be drawn; empty while all is well.
  const std::string& error() const { return fonts_.error(); }

 private:
  std::map<std::string, TextTexture> entries_;
  FontSet fonts_;
  uint64_t frame_ = 0;
};

}  // namespace cd::gfx
