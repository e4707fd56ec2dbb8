/*
 * Turns labels into OpenGL textures and reuses them while they stay in use. A hit in get() only
 * stamps the entry with the current frame number, while a miss renders a surface, uploads it and
 * stores the result. endFrame() deletes stale entries, then advances the counter those stamps are
 * compared with. Uploads and deletions need the GL context current, so the cache must be destroyed
 * before the context is.
 */
#include "frontend/text_cache.h"

#include <epoxy/gl.h>

namespace cd::gfx {

TextCache::~TextCache() {
  for (auto& [key, e] : entries_) glDeleteTextures(1, &e.texture);
}

const TextTexture* TextCache::get(const std::string& text, int pixelSize, int wrapWidth, TextAlign align) {
  if (text.empty() || pixelSize <= 0) return nullptr;
  // The text comes last, so a slash inside it cannot be confused with the separators between the
  // numbers.
  std::string key = std::to_string(pixelSize) + '/' + std::to_string(wrapWidth) + '/' +
                    std::to_string(int(align)) + '/' + text;
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second;
  }
  SDL_Surface* raw = renderText(fonts_.font(pixelSize), text, wrapWidth, align);
  if (!raw) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!rgba) return nullptr;

  TextTexture t;
  t.width = rgba->w;
  t.height = rgba->h;
  t.lastUsed = frame_;
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_2D, t.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Pitch counts bytes and GL wants pixels, hence the 4; it is reset below because later uploads
  // would inherit it.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  // Map nodes do not move, so the pointer holds until endFrame() erases the entry.
  return &(entries_[key] = t);
}

void TextCache::endFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // An entry last used in frame 10 survives frame 130 and goes in frame 131.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      glDeleteTextures(1, &it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
  ++frame_;
}

}  // namespace cd::gfx
