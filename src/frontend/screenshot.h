#pragma once
// Reading back what was drawn, for screenshots and for the window tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace cd::gfx {

// The current framebuffer's colour as RGBA, rows from the top (OpenGL reads them from the bottom).
std::vector<uint8_t> readPixels(int width, int height);

// An RGBA picture, rows from the top, as a PNG file. Says what went wrong and where.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace cd::gfx
