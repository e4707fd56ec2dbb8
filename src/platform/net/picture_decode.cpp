/*
 * Decodes PNG bytes to RGBA with libpng's simplified API. The checks run from cheap to dear (byte
 * count, signature, header, pixels), and the result is filled in only after the last one passes.
 */
#include "platform/net/picture_decode.h"

#include <png.h>

#include <cstring>

namespace cd {

bool decodePng(std::span<const uint8_t> bytes, const PictureLimits& limits, DecodedPicture& out, std::string& error) {
  out = {};
  if (bytes.size() > limits.maxBytes) {
    error = "the picture is " + std::to_string(bytes.size()) + " bytes, more than the " +
            std::to_string(limits.maxBytes) + " allowed";
    return false;
  }
  // The signature check reads 8 bytes, so shorter input has to be refused first.
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    error = "not a PNG picture";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("the PNG header is damaged (") + image.message + ")";
    png_image_free(&image);
    return false;
  }
  // The header alone decides how much memory the pixels take: refuse before asking for it.
  if (image.width == 0 || image.height == 0 || image.width > png_uint_32(limits.maxSide) ||
      image.height > png_uint_32(limits.maxSide)) {
    error = "the picture is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " pixels; at most " + std::to_string(limits.maxSide) + " a side are accepted";
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  // Four bytes a pixel: at the default limit of 4096 a side, at most 64 MiB.
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A stride of 0 means tightly packed rows. On success this call also releases what the image
  // holds, so no png_image_free follows.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = std::string("the PNG data is damaged (") + image.message + ")";
    png_image_free(&image);
    return false;
  }
  out.width = int(image.width);
  out.height = int(image.height);
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace cd
