/*
 * Copies the current framebuffer into memory and writes such a copy out as a PNG. readPixels
 * returns tightly packed RGBA bytes with the top row first, which is the layout writePng expects.
 * writePng reports failure through its result and the error text, and closes the file on every
 * path.
 */
#include "frontend/screenshot.h"

#include <cstdio>
#include <cstring>

#include <epoxy/gl.h>
#include <png.h>

namespace cd::gfx {

std::vector<uint8_t> readPixels(int width, int height) {
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  if (pixels.empty()) return pixels;
  // Rows without padding, as the offsets below assume.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  size_t row = size_t(width) * 4;
  std::vector<uint8_t> swap(row);
  // GL delivers the bottom row first, so rows are swapped end for end: of five, 0 with 4 and 1
  // with 3, while the middle one stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = pixels.data() + size_t(y) * row;
    uint8_t* b = pixels.data() + size_t(height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return pixels;
}

bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  // Checked before the file is opened, so a bad call does not truncate an existing picture.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    error = "no picture to write to " + file.string();
    return false;
  }
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(f);
    error = "cannot write " + file.string() + ": out of memory";
    return false;
  }
  // libpng reports errors by jumping back here, so this must be set before the first call that
  // writes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = "cannot write " + file.string() + ": the PNG encoder failed";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * size_t(width) * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only on closing, so a full disk can first show here.
  bool ok = std::fclose(f) == 0;
  if (!ok) error = "cannot write " + file.string() + ": " + std::strerror(errno);
  return ok;
}

}  // namespace cd::gfx
