#pragma once
// A map by name that is looked up with a view of the name: the bot asks for the same few
// paths many times a frame, mostly written as literals, and makes no string to ask.
//
// A few dozen names, asked for some thirty times a frame and added to only the first time each
// is asked for: an open table with a power-of-two size and the names' hashes kept beside them
// finds one in a probe or two, where a standard hash map's division and list walk cost more than
// the rest of the asking.
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cd {

// Word at a time: the names are paths of twenty-odd characters. The last word is read where
// the name ends, overlapping the one before it, so that no byte past the name is read.
inline uint64_t nameHash(std::string_view s) {
  constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t h = 1469598103934665603ull ^ s.size();
  if (s.size() < 8) {
    for (char c : s) h = (h ^ uint8_t(c)) * kPrime;
  } else {
    uint64_t w;
    for (size_t i = 0; i + 8 < s.size(); i += 8) {
      std::memcpy(&w, s.data() + i, 8);
      h = (h ^ w) * kPrime;
    }
    std::memcpy(&w, s.data() + s.size() - 8, 8);
    h = (h ^ w) * kPrime;
  }
  return h ^ (h >> 29);
}

template <class V>
class ViewMap {
 public:
  // The entry for `name`, made empty on first asking. Entries stay where they are as others are
  // added.
  V& operator[](std::string_view name) {
    const uint64_t h = nameHash(name);
    if (slots_.empty()) slots_.resize(kFirstSize);
    for (size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& s = slots_[i];
      if (!s.entry) break;
      if (s.hash == h && s.entry->first == name) return s.entry->second;
    }
    entries_.emplace_back(std::string(name), V{});
    if (entries_.size() * 2 > slots_.size()) {
      rehash(slots_.size() * 2);
    } else {
      place(h, &entries_.back());
    }
    return entries_.back().second;
  }
  size_t size() const { return entries_.size(); }

 private:
  using Entry = std::pair<std::string, V>;
  struct Slot {
    uint64_t hash = 0;
    Entry* entry = nullptr;
  };
  static constexpr size_t kFirstSize = 64;

  void place(uint64_t h, Entry* e) {
    size_t i = h & (slots_.size() - 1);
    while (slots_[i].entry) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = {h, e};
  }
  void rehash(size_t size) {
    slots_.assign(size, Slot{});
    for (Entry& e : entries_) place(nameHash(e.first), &e);
  }

  std::deque<Entry> entries_;  // a deque keeps each entry where it is as more come
  std::vector<Slot> slots_;
};

template <class V>
V& entryFor(ViewMap<V>& map, std::string_view name) {
  return map[name];
}

}  // namespace cd
