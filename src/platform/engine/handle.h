#pragma once
// Generational handles: the only way a component holds on to another object or component.
// A handle whose target was destroyed reads as empty, however long it is kept.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace cd {

class Object;
class Component;

struct Handle {
  uint32_t index = 0;  // 0 is the empty handle
  uint32_t generation = 0;
  friend bool operator==(Handle, Handle) = default;
  explicit operator bool() const { return index != 0; }
};

// One table for the whole process (everything runs on the main thread). Slots are reused with a
// new generation, so a stale handle never reaches the slot's next owner.
class HandleTable {
 public:
  static Handle acquire(void* target);
  static void release(Handle h);
  static void* resolve(Handle h) {
    auto& slots = table().slots_;
    if (h.index == 0 || h.index >= slots.size()) return nullptr;
    const Slot& s = slots[h.index];
    return s.generation == h.generation ? s.target : nullptr;
  }
  static size_t liveCount();

 private:
  struct Slot {
    void* target = nullptr;
    uint32_t generation = 1;
  };
  // Inline, as every Ref::get goes through it: a call out of line cost as much as the lookup.
  static HandleTable& table() {
    static HandleTable t;
    return t;
  }
  std::vector<Slot> slots_{1};
  std::vector<uint32_t> free_;
};

// A typed generational reference to an Object or to a Component of type T (or derived from it).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target);  // defined in object.h / component.h, where the handle is known
  Ref(T& target) : Ref(&target) {}
  template <class U>
    requires std::is_base_of_v<T, U>
  Ref(const Ref<U>& other) : handle_(other.handle()) {}

  static Ref fromHandle(Handle h) {
    Ref r;
    r.handle_ = h;
    return r;
  }

  T* get() const {
    if constexpr (std::is_same_v<T, Object>) {
      return static_cast<Object*>(HandleTable::resolve(handle_));
    } else {
      return static_cast<T*>(static_cast<Component*>(HandleTable::resolve(handle_)));
    }
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool empty() const { return get() == nullptr; }
  Handle handle() const { return handle_; }
  void reset() { handle_ = {}; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  Handle handle_;
};

}  // namespace cd
