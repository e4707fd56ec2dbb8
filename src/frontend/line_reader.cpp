/*
 * A background thread polls the descriptor, cuts its bytes into lines and queues them for next(),
 * while finished() tells when the input has ended and the queue is drained. One mutex guards the
 * queue and the end flag; the stop flag is atomic, so the destructor sets it without the lock.
 */
#include "frontend/line_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace cd {

// thread_ is declared last in the class, so everything run() uses is built first.
LineReader::LineReader(int fd) : thread_([this, fd] { run(fd); }) {}

LineReader::~LineReader() {
  stop_ = true;
  thread_.join();
}

void LineReader::run(int fd) {
  std::string partial;
  char buffer[4096];
  while (!stop_) {
    // Waiting in short slices lets the destructor end the thread even while no input comes.
    pollfd p{fd, POLLIN, 0};
    int ready = poll(&p, 1, 50);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    ssize_t n = ready < 0 ? -1 : read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    std::lock_guard lock(mutex_);
    if (n <= 0) {
      // A last line without a line break still counts.
      if (!partial.empty()) lines_.push_back(std::move(partial));
      ended_ = true;
      return;
    }
    partial.append(buffer, size_t(n));
    // "a\r\nb" queues "a" and leaves "b" waiting for the next read.
    for (size_t end; (end = partial.find('\n')) != std::string::npos;) {
      std::string line = partial.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(std::move(line));
      partial.erase(0, end + 1);
    }
  }
}

std::optional<std::string> LineReader::next() {
  std::lock_guard lock(mutex_);
  if (lines_.empty()) return std::nullopt;
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

bool LineReader::finished() {
  std::lock_guard lock(mutex_);
  return ended_ && lines_.empty();
}

}  // namespace cd
