#pragma once
// A profile folder whose settings file the game may read but not write. Root may write any file
// whatever its mode, so a test that opens it runs in a child (a death test) that first gives up
// root by calling asPlayerWhoCannotWrite().
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace cdtest {

// The folder readable by all, the file read-only for all; neither writable by anyone but root.
inline void makeReadOnly(const std::filesystem::path& dir, const std::filesystem::path& file) {
  namespace fs = std::filesystem;
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// In the child: become "nobody" when running as root; exits 4 when that is impossible.
inline void asPlayerWhoCannotWrite() {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
    std::fprintf(stderr, "cannot give up root\n");
    std::_Exit(4);
  }
}

}  // namespace cdtest
