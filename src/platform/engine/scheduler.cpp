/*
 * Keeps two lists, delayed method calls and suspended coroutines, and advances each when its pass
 * is called with the frame's clock. A sequence enters through start(), which runs it to its first
 * wait; step() stamps that wait with a frame and a deadline, and resumeDue() steps it again once
 * waitOver() agrees. Code run by a pass may add, cancel or stop entries, so these are only marked
 * at first and erased later. Owners are held as handles and resolved before use, so the entries of
 * a destroyed component are dropped, not run.
 */
#include "platform/engine/scheduler.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/services/log.h"

namespace cd {

namespace {
// Deadlines are sums of frame times; a hair of tolerance keeps "5 s" from slipping a frame.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

// Logs the exception and lets it go no further. The coroutine then reaches its final suspend,
// which sets `done`, so a parent awaiting a failed child goes on as if the child had ended
// normally.
void Sequence::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::error(std::string("timed sequence failed: ") + e.what());
  } catch (...) {
    Log::error("timed sequence failed");
  }
}

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
  for (auto& r : running_)
    if (r.handle && r.handle != current_) r.handle.destroy();
  running_.clear();
  delayed_.clear();
}

void Scheduler::invoke(Component& owner, std::string_view method, double delay, double interval,
                       const Time& now) {
  const OpInfo* op = owner.type().op(method);
  if (!op || !op->call0) {
    Log::error("delayed call: " + std::string(owner.typeName()) + " has no method '" + std::string(method) +
               "' without arguments");
    return;
  }
  // `due` is absolute scaled time: a delay of 2 asked for at time 10 gives 12. The name is kept
  // beside `op` because cancelInvoke() and isInvoking() match by it.
  delayed_.push_back(Delayed{owner.handle(), std::string(method), op, now.time + delay, interval, false});
}

void Scheduler::cancelInvoke(const Component& owner, std::string_view method) {
  for (auto& d : delayed_)
    if (d.owner == owner.handle() && (method.empty() || d.method == method)) d.cancelled = true;
}

bool Scheduler::isInvoking(const Component& owner, std::string_view method) const {
  return std::any_of(delayed_.begin(), delayed_.end(), [&](const Delayed& d) {
    return !d.cancelled && d.owner == owner.handle() && (method.empty() || d.method == method);
  });
}

void Scheduler::runDueCalls(const Time& now) {
  // Calls scheduled by the calls themselves wait for the next pass, so index, not iterators.
  const size_t n = delayed_.size();
  for (size_t i = 0; i < n; ++i) {
    if (delayed_[i].cancelled || now.time + kTimeEpsilon < delayed_[i].due) continue;
    auto* owner = static_cast<Component*>(HandleTable::resolve(delayed_[i].owner));
    const OpInfo* op = delayed_[i].op;
    // Rearmed or marked before the call, so a cancelInvoke() made by the method itself holds. The
    // next due time counts from the last one, not from now: due 1.0 with interval 0.5, reached at
    // 2.2, becomes 1.5 and runs again in the next pass.
    if (delayed_[i].interval >= 0) {
      delayed_[i].due += std::max(delayed_[i].interval, 1e-4);
    } else {
      delayed_[i].cancelled = true;
    }
    if (owner) op->call0(*owner);
  }
  std::erase_if(delayed_, [](const Delayed& d) {
    return d.cancelled || !HandleTable::resolve(d.owner);
  });
}

void Scheduler::start(Component& owner, Sequence sequence, const Time& now) {
  if (!sequence.valid()) return;
  running_.push_back(Running{sequence.release(), owner.handle(), false});
  step(running_.back(), now);
}

bool Scheduler::waitOver(const Sequence::Wait& w, const Time& now) const {
  switch (w.kind) {
    case WaitKind::None: return true;
    // The frame test makes even waitSeconds(0) last until a later frame.
    case WaitKind::ScaledSeconds: return now.frameCount > w.frame && now.time + kTimeEpsilon >= w.deadline;
    case WaitKind::RealSeconds:
      return now.frameCount > w.frame && now.realtimeSinceStartup + kTimeEpsilon >= w.deadline;
    case WaitKind::NextFrame: return now.frameCount > w.frame;
    case WaitKind::Async: return !w.operation || w.operation->isDone();
    case WaitKind::Until: return !w.until || w.until();
    // A parent stands before its child in running_, so when the child ends during resumeDue() the
    // parent sees it only in the next pass.
    case WaitKind::Child: return !w.childDone || *w.childDone;
  }
  return true;
}

void Scheduler::step(Running& r, const Time& now) {
  // Resume until the sequence waits on something that is not over yet, or ends. The entry may
  // move while children are pushed, so keep the handle, not the reference.
  Sequence::HandleType h = r.handle;
  Handle owner = r.owner;
  for (;;) {
    h.promise().wait = Sequence::Wait{};
    // Saved and put back because step() nests, for a child or for a sequence started from inside
    // another.
    Sequence::HandleType previous = current_;
    bool previousStopped = currentStopped_;
    current_ = h;
    currentStopped_ = false;
    h.resume();
    bool stopped = currentStopped_;
    current_ = previous;
    currentStopped_ = previousStopped;
    if (stopped || h.done()) {
      // Stopped from inside (stopAllSequences on its own owner) or finished.
      for (auto& e : running_)
        if (e.handle == h) e.handle = {};
      h.destroy();
      return;
    }
    auto& w = h.promise().wait;
    w.frame = now.frameCount;
    if (w.kind == WaitKind::ScaledSeconds) w.deadline = now.time + w.seconds;
    if (w.kind == WaitKind::RealSeconds) w.deadline = now.realtimeSinceStartup + w.seconds;
    if (w.kind == WaitKind::Child && w.child) {
      Sequence::HandleType child = std::exchange(w.child, {});
      running_.push_back(Running{child, owner, false});
      // Copied out because the child may destroy this sequence, and `w` with it; after the nested
      // step only locals can be read until the entry is found again.
      std::shared_ptr<bool> childDone = w.childDone;
      Running copy = running_.back();
      step(copy, now);
      // The child may have stopped all of its owner's sequences, this one among them.
      bool stillRunning = std::any_of(running_.begin(), running_.end(),
                                      [h](const Running& e) { return e.handle == h; });
      if (!stillRunning) return;
      if (*childDone) continue;  // the child ended at once: go on without waiting a frame
    }
    return;
  }
}

void Scheduler::resumeDue(const Time& now) {
  const size_t n = running_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!running_[i].handle || running_[i].stopped) continue;
    if (!HandleTable::resolve(running_[i].owner)) {
      stopAtIndex(i);
      continue;
    }
    if (!waitOver(running_[i].handle.promise().wait, now)) continue;
    Running copy = running_[i];
    step(copy, now);
  }
  sweep();
}

// Empties the entry but leaves it in the vector, so the indexes resumeDue() is walking do not
// shift; sweep() erases it.
void Scheduler::stopAtIndex(size_t i) {
  auto& r = running_[i];
  if (!r.handle) return;
  if (r.handle == current_) {
    currentStopped_ = true;  // destroyed by step() once it regains control
  } else {
    r.handle.destroy();
  }
  r.handle = {};
  r.stopped = true;
}

void Scheduler::stopAll(const Component& owner) {
  for (size_t i = 0; i < running_.size(); ++i)
    if (running_[i].owner == owner.handle()) stopAtIndex(i);
}

void Scheduler::sweep() {
  for (size_t i = 0; i < running_.size(); ++i)
    if (running_[i].handle && !HandleTable::resolve(running_[i].owner)) stopAtIndex(i);
  std::erase_if(running_, [](const Running& r) { return !r.handle; });
}

// A parent waiting on a child counts as well as the child; stopped entries not yet swept do not.
size_t Scheduler::runningCount() const {
  return std::count_if(running_.begin(), running_.end(), [](const Running& r) { return r.handle; });
}
size_t Scheduler::pendingCallCount() const {
  return std::count_if(delayed_.begin(), delayed_.end(), [](const Delayed& d) { return !d.cancelled; });
}

}  // namespace cd
