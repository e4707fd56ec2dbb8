#pragma once
// Lines from a file descriptor (the driver's standard input), read on a thread of their own so
// that the window never waits for a command: the thread queues whole lines, and the main thread
// takes them between frames.
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace cd {

class LineReader {
 public:
  explicit LineReader(int fd);
  ~LineReader();  // stops the thread within a twentieth of a second
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next whole line, without its line break; nothing when none has arrived yet.
  std::optional<std::string> next();
  // The input has ended (or failed) and every line of it has been taken.
  bool finished();

 private:
  void run(int fd);
  std::mutex mutex_;
  std::deque<std::string> lines_;
  bool ended_ = false;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace cd
