#pragma once
// Pictures that come from outside (downloads): PNG bytes to RGBA pixels, with limits checked before
// any pixel memory is taken. Depends on libpng only, so that the fuzz build can take it alone.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cd {

struct PictureLimits {
  size_t maxBytes = size_t(8) << 20;  // the encoded picture
  int maxSide = 4096;                 // pixels, either side
};

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // RGBA, 8 bits a channel, rows from the top
};

// Decodes a PNG. On failure returns false, leaves `out` empty and says what is wrong in `error`.
bool decodePng(std::span<const uint8_t> bytes, const PictureLimits& limits, DecodedPicture& out, std::string& error);

}  // namespace cd
