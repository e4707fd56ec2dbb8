#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence runs at once up to its first
// wait; the engine resumes it once the wait is over, in the frame's sequence phase.
//
//   cd::Sequence Delay() {
//     co_await cd::waitSeconds(5);        // scaled game time: the pause holds it
//     co_await cd::waitRealSeconds(3);    // real time: the slow motion does not stretch it
//     co_await cd::nextFrame();
//     co_await someAsyncOperation;        // e.g. a scene load
//     co_await Other();                   // another sequence, run to its end
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace cd {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
  virtual float progress() const = 0;
};

enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame, Async, Until, Child };

class Sequence {
 public:
  struct promise_type;
  using HandleType = std::coroutine_handle<promise_type>;

  struct Wait {
    WaitKind kind = WaitKind::None;
    double seconds = 0;  // relative, as asked; the scheduler turns it into a deadline
    double deadline = 0;
    uint64_t frame = 0;
    std::shared_ptr<AsyncOperation> operation;
    std::function<bool()> until;
    HandleType child;
    std::shared_ptr<bool> childDone;
  };

  struct promise_type {
    Wait wait;
    std::shared_ptr<bool> done = std::make_shared<bool>(false);
    Sequence get_return_object() { return Sequence(HandleType::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      *done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };

  Sequence() = default;
  explicit Sequence(HandleType h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Sequence() { reset(); }

  HandleType release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a sequence runs it as a child of the awaiting one, on the same owner.
  bool await_ready() const noexcept { return !handle_; }
  void await_suspend(HandleType parent) {
    parent.promise().wait = Wait{};
    parent.promise().wait.kind = WaitKind::Child;
    parent.promise().wait.childDone = handle_.promise().done;
    parent.promise().wait.child = release();
  }
  void await_resume() const noexcept {}

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  HandleType handle_;
};

namespace detail {
struct WaitAwaiter {
  Sequence::Wait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::HandleType h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::WaitAwaiter waitSeconds(double seconds) {
  return {{.kind = WaitKind::ScaledSeconds, .seconds = seconds}};
}
inline detail::WaitAwaiter waitRealSeconds(double seconds) {
  return {{.kind = WaitKind::RealSeconds, .seconds = seconds}};
}
inline detail::WaitAwaiter nextFrame() { return {{.kind = WaitKind::NextFrame}}; }
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
  return {{.kind = WaitKind::Until, .until = std::move(condition)}};
}
inline detail::WaitAwaiter operator co_await(std::shared_ptr<AsyncOperation> op) {
  return {{.kind = WaitKind::Async, .operation = std::move(op)}};
}
template <class T>
  requires std::is_base_of_v<AsyncOperation, T>
detail::WaitAwaiter operator co_await(std::shared_ptr<T> op) {
  return {{.kind = WaitKind::Async, .operation = std::move(op)}};
}

}  // namespace cd
