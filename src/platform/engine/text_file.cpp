/*
 * Reads through one descriptor: the type check and the size come from the file actually opened,
 * then the loop gathers partial reads until that size is reached or the data ends.
 */
#include "platform/engine/text_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cd {

bool readTextFile(const std::filesystem::path& file, std::string& out, std::string& error) {
  out.clear();
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = errno == EISDIR ? "is a folder, not a file" : "cannot open the file";
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && S_ISDIR(st.st_mode)) {
    error = "is a folder, not a file";
    ok = false;
  } else if (ok && !S_ISREG(st.st_mode)) {
    error = "is not a regular file";
    ok = false;
  }
  if (ok) {
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < out.size()) {
      ssize_t n = ::read(fd, out.data() + got, out.size() - got);
      // A signal may interrupt the read before any byte arrives; that is retried, not reported.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = std::string("cannot read the file: ") + std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;  // shrank while being read: taken as it was found
      got += static_cast<size_t>(n);
    }
    // Cuts the buffer to the bytes received, so no zero padding stays behind.
    out.resize(got);
  }
  ::close(fd);
  return ok;
}

}  // namespace cd
