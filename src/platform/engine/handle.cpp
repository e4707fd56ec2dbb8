/*
 * Takes and returns handle slots, with a new generation at each release to outdate old handles.
 */
#include "platform/engine/handle.h"

namespace cd {

Handle HandleTable::acquire(void* target) {
  auto& t = table();
  uint32_t index;
  if (!t.free_.empty()) {
    index = t.free_.back();
    t.free_.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots_.size());
    t.slots_.emplace_back();
  }
  t.slots_[index].target = target;
  return {index, t.slots_[index].generation};
}

void HandleTable::release(Handle h) {
  auto& t = table();
  if (h.index == 0 || h.index >= t.slots_.size()) return;
  Slot& s = t.slots_[h.index];
  // A repeated release stops here; otherwise the index would enter the free list twice and go to
  // two owners.
  if (s.generation != h.generation) return;
  s.target = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;
  t.free_.push_back(h.index);
}

size_t HandleTable::liveCount() {
  auto& t = table();
  // Slot 0 is the empty handle: 5 slots with 1 free mean 3 live.
  return t.slots_.size() - 1 - t.free_.size();
}

}  // namespace cd
