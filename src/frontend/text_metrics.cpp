/*
 * Opens the font on demand and renders labels with it, either into a surface for the caller or
 * just to learn their size. measure() uses the same renderText() that produces the surfaces, so
 * its wrapping matches theirs. Fonts and sizes are both cached, failures included.
 */
#include "frontend/text_metrics.h"

namespace cd::gfx {

// The fonts must be closed before TTF_Quit() runs, so their owner has to go first.
FontSet::~FontSet() {
  for (auto& [size, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

TTF_Font* FontSet::font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    if (error_.empty()) error_ = std::string("cannot start the font renderer: ") + TTF_GetError();
    // The stored null stops later calls from retrying this size.
    return fonts_[pixelSize] = nullptr;
  }
  TTF_Font* f = TTF_OpenFont(kFontFile, pixelSize);
  if (!f && error_.empty()) error_ = std::string("cannot open the font ") + kFontFile + ": " + TTF_GetError();
  return fonts_[pixelSize] = f;
}

SDL_Surface* renderText(TTF_Font* font, const std::string& text, int wrapWidth, TextAlign align) {
  if (!font || text.empty()) return nullptr;
  // Alignment is state of the shared font, so it is set before each render; the previous label may
  // have left another.
  TTF_SetFontWrappedAlign(font, align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                : align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                             : TTF_WRAPPED_ALIGN_RIGHT);
  return TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                        wrapWidth > 0 ? uint32_t(wrapWidth) : 0);
}

TextSize TextMetrics::measure(const std::string& text, int pixelSize, int wrapWidth) {
  if (text.empty() || pixelSize <= 0) return {};
  std::string key = std::to_string(pixelSize) + '/' + std::to_string(wrapWidth) + '/' + text;
  if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
  // Alignment moves lines within the surface, never its size.
  SDL_Surface* s = renderText(fonts_.font(pixelSize), text, wrapWidth, TextAlign::Left);
  TextSize size;
  if (s) {
    size = {s->w, s->h};
    SDL_FreeSurface(s);
  }
  // A failed render is remembered as {0, 0} too.
  return sizes_[key] = size;
}

}  // namespace cd::gfx
