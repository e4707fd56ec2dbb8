#pragma once
// Delayed calls by method name and the running timed sequences, both owned by components.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/sequence.h"
#include "platform/engine/time.h"

namespace cd {

struct OpInfo;

class Scheduler {
 public:
  ~Scheduler();

  // Delayed calls. An unknown method name is logged and ignored, as the engine would.
  void invoke(Component& owner, std::string_view method, double delay, double interval, const Time& now);
  void cancelInvoke(const Component& owner, std::string_view method);  // empty name: all of them
  bool isInvoking(const Component& owner, std::string_view method) const;
  void runDueCalls(const Time& now);

  // Sequences.
  void start(Component& owner, Sequence sequence, const Time& now);
  void stopAll(const Component& owner);
  void resumeDue(const Time& now);
  size_t runningCount() const;
  size_t pendingCallCount() const;

  // Drops everything whose owner is gone (end of frame, after destruction).
  void sweep();
  void clear();

 private:
  struct Running {
    Sequence::HandleType handle;
    Handle owner;
    bool stopped = false;
  };
  struct Delayed {
    Handle owner;
    std::string method;
    const OpInfo* op = nullptr;
    double due = 0;
    double interval = -1;  // < 0: once
    bool cancelled = false;
  };

  // Runs a sequence up to its next wait and records when that wait ends.
  void step(Running& r, const Time& now);
  bool waitOver(const Sequence::Wait& w, const Time& now) const;
  void stopAtIndex(size_t i);

  std::vector<Running> running_;
  std::vector<Delayed> delayed_;
  Sequence::HandleType current_{};  // the sequence being resumed right now
  bool currentStopped_ = false;
};

}  // namespace cd
