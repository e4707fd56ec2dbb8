/*
 * Checks a PNG held in memory and decodes it to RGBA pixels. checkPng walks the chunks from the
 * signature to IEND, testing lengths, checksums and the header against the caller's limits, before
 * decodePng hands the bytes to libpng. Size limits are therefore applied before the pixel buffer
 * is allocated. Failures return false with a message in `error`.
 */
#include "platform/ui/picture_decode.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace cd {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The format's own bound on a chunk's length.
constexpr uint32_t kLongestChunk = 0x7fffffffu;

// The bytes 00 00 01 02 give 258; widening before the shift keeps the top byte out of the sign
// bit.
uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// CRC-32 as the format defines it, over a chunk's type and data.
uint32_t crc32(const uint8_t* data, size_t size) {
  // Built once, on the first call. Each entry is the effect of eight single-bit steps: for 128,
  // seven shifts leave 1 and the eighth step gives 0xedb88320.
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

bool validDepth(int colorType, int depth) {
  switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;  // grey
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;                 // palette
    case 2: case 4: case 6: return depth == 8 || depth == 16;                            // RGB, grey+alpha, RGBA
    default: return false;
  }
}

// Anything but an ASCII letter becomes '?', so damaged type bytes cannot put control characters
// into an error message.
std::string chunkName(const uint8_t* type) {
  std::string name;
  for (int i = 0; i < 4; ++i) {
    char c = char(type[i]);
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    name += letter ? c : '?';
  }
  return name;
}

// Reads 13 bytes at `d`, so the caller must have checked the chunk's length first. `out` is
// written only when every test has passed.
bool readHeader(const uint8_t* d, const PictureLimits& limits, PngHeader& out, std::string& error) {
  uint32_t w = bigEndian32(d), h = bigEndian32(d + 4);
  std::string size = std::to_string(w) + "x" + std::to_string(h);
  if (w == 0 || h == 0) {
    error = "the PNG header gives a size of " + size + " pixels";
    return false;
  }
  if (w > uint32_t(limits.maxSide) || h > uint32_t(limits.maxSide)) {
    error = "the PNG picture is " + size + " pixels; at most " + std::to_string(limits.maxSide) +
            " a side are accepted";
    return false;
  }
  // The product is taken in 64 bits: 65536x65536 needs 17179869184 bytes, which would wrap to 0 in
  // 32 bits.
  if (uint64_t(w) * h * 4 > limits.maxPixelBytes) {
    error = "the PNG picture is " + size + " pixels, more than the " + std::to_string(limits.maxPixelBytes) +
            " bytes of pixels accepted";
    return false;
  }
  int depth = d[8], type = d[9];
  if (!validDepth(type, depth)) {
    error = "the PNG header gives colour type " + std::to_string(type) + " with bit depth " + std::to_string(depth);
    return false;
  }
  if (d[10] != 0 || d[11] != 0 || d[12] > 1) {
    error = "the PNG header gives an unknown compression, filter or interlace method";
    return false;
  }
  out = {int(w), int(h), depth, type};
  return true;
}

}  // namespace

bool checkPng(std::span<const uint8_t> bytes, const PictureLimits& limits, PngHeader& out, std::string& error) {
  if (bytes.size() > limits.maxBytes) {
    error = "the picture is " + std::to_string(bytes.size()) + " bytes, more than the " +
            std::to_string(limits.maxBytes) + " allowed";
    return false;
  }
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) {
    error = "not a PNG picture (the PNG signature is missing)";
    return false;
  }
  bool sawHeader = false, sawData = false;
  size_t at = 8;
  for (;;) {
    // Twelve bytes are the least a chunk takes: length, type and CRC, four each. The subtraction
    // cannot wrap, since `at` only moves past chunks found to fit.
    if (bytes.size() - at < 12) {
      error = sawHeader ? "the PNG file is cut short at byte " + std::to_string(bytes.size()) + ", before its IEND chunk"
                        : "the PNG file ends before its IHDR header";
      return false;
    }
    const uint8_t* chunk = bytes.data() + at;
    uint32_t length = bigEndian32(chunk);
    std::string where = "chunk " + chunkName(chunk + 4) + " at byte " + std::to_string(at);
    // Tested before the general length limit, because readHeader relies on exactly 13 bytes of
    // data.
    if (!sawHeader && (std::memcmp(chunk + 4, "IHDR", 4) != 0 || length != 13)) {
      error = "the first chunk of the PNG file is not a 13-byte IHDR header";
      return false;
    }
    if (length > kLongestChunk || length > limits.maxChunkBytes) {
      error = where + " claims " + std::to_string(length) + " bytes, more than the " +
              std::to_string(std::min<size_t>(kLongestChunk, limits.maxChunkBytes)) + " a chunk may hold";
      return false;
    }
    // Comparing with what remains, rather than adding `length` to `at`, avoids an overflow, and it
    // must come before the CRC reads that far.
    if (bytes.size() - at - 12 < length) {
      error = "the PNG file is cut short: " + where + " claims " + std::to_string(length) + " bytes and only " +
              std::to_string(bytes.size() - at - 12) + " follow";
      return false;
    }
    // The CRC covers the type and the data but not the length field, hence the start at 4 and the
    // four extra bytes.
    if (crc32(chunk + 4, size_t(length) + 4) != bigEndian32(chunk + 8 + length)) {
      error = "the PNG data is damaged: the CRC of " + where + " does not match";
      return false;
    }
    if (!sawHeader) {
      if (!readHeader(chunk + 8, limits, out, error)) return false;
      sawHeader = true;
    } else if (std::memcmp(chunk + 4, "IHDR", 4) == 0) {
      error = "the PNG file has a second IHDR header, " + where;
      return false;
    } else if (std::memcmp(chunk + 4, "IDAT", 4) == 0) {
      sawData = true;
    } else if (std::memcmp(chunk + 4, "IEND", 4) == 0) {
      // The walk succeeds only here, at an IEND that follows at least one IDAT.
      if (sawData) return true;
      error = "the PNG file has no pixel data (IDAT) before its IEND chunk at byte " + std::to_string(at);
      return false;
    }
    at += 12 + size_t(length);
  }
}

// `out` is emptied first and filled only after libpng has finished, so a failure leaves an empty
// picture rather than half of one.
bool decodePng(std::span<const uint8_t> bytes, const PictureLimits& limits, DecodedPicture& out, std::string& error) {
  out = {};
  PngHeader header;
  if (!checkPng(bytes, limits, header, error)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("the PNG header is damaged (") + image.message + ")";
    png_image_free(&image);
    return false;
  }
  // libpng converts every colour type and depth to this format, four bytes a pixel, the same
  // figure readHeader used for its limit.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which matches the size of the buffer.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = std::string("the PNG data is damaged (") + image.message + ")";
    png_image_free(&image);
    return false;
  }
  out.width = header.width;
  out.height = header.height;
  out.pixels = std::move(pixels);
  return true;
}

}  // namespace cd
