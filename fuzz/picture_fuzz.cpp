// Feeds arbitrary bytes to the picture decoder with the limits that downloads use, and checks
// that what comes out is what the sprite code expects.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/ui/picture_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cd::DecodedPicture picture;
  std::string error;
  cd::PictureLimits limits;
  if (cd::decodePng(std::span<const uint8_t>(data, size), limits, picture, error)) {
    if (picture.width < 1 || picture.height < 1 || picture.width > limits.maxSide || picture.height > limits.maxSide ||
        picture.pixels.size() != size_t(picture.width) * size_t(picture.height) * 4 ||
        picture.pixels.size() > limits.maxPixelBytes)
      __builtin_trap();
  } else if (error.empty() || !picture.pixels.empty()) {
    __builtin_trap();
  }
  return 0;
}
