#pragma once
// PNG pictures to RGBA pixels: the game's own sprite files and pictures downloaded from the
// network go through the same decoder. The file's structure is checked chunk by chunk, and every
// size it claims is held against explicit limits before any pixel memory is taken, so a hostile
// or damaged picture costs an error message, never a crash or a huge allocation. Depends on
// libpng only, so that the fuzz build can take it alone.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace cd {

struct PictureLimits {
  size_t maxBytes = size_t(8) << 20;         // the encoded picture
  int maxSide = 4096;                        // pixels, either side
  size_t maxPixelBytes = size_t(64) << 20;   // the decoded RGBA pixels (4096 x 4096)
  size_t maxChunkBytes = size_t(8) << 20;    // the data of any one chunk
};

struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // RGBA, 8 bits a channel, rows from the top
};

// What the header chunk says, once it has been checked against the limits.
struct PngHeader {
  int width = 0;
  int height = 0;
  int bitDepth = 0;
  int colorType = 0;
};

// Walks the chunks from the signature to the end chunk, checking each one's length and CRC and
// the header's size, depth and colour type. On failure returns false and says what is wrong and
// at which byte.
bool checkPng(std::span<const uint8_t> bytes, const PictureLimits& limits, PngHeader& out, std::string& error);

// Checks as above, then decodes. On failure returns false, leaves `out` empty and says what is
// wrong in `error` (the caller adds which file or address).
bool decodePng(std::span<const uint8_t> bytes, const PictureLimits& limits, DecodedPicture& out, std::string& error);

}  // namespace cd
