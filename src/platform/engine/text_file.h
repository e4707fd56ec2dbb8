#pragma once
// Reads a whole file from outside (scenes, prefabs, sprites) without ever throwing: a folder, a
// device or an unreadable file is an error that says so.
#include <filesystem>
#include <string>

namespace cd {

// The file's bytes into `out`; false with `error` set ("cannot open the file", "is a folder") when
// it is not a readable regular file.
bool readTextFile(const std::filesystem::path& file, std::string& out, std::string& error);

}  // namespace cd
