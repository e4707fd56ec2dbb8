#pragma once
// A map by name that is looked up with a view of the name: the bot asks for the same few
// paths many times a frame, mostly written as literals, and makes no string to ask.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace cd {

struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

template <class V>
using ViewMap = std::unordered_map<std::string, V, ViewHash, std::equal_to<>>;

// The entry for `name`, made empty on first asking.
template <class V>
V& entryFor(ViewMap<V>& map, std::string_view name) {
  auto it = map.find(name);
  if (it == map.end()) it = map.emplace(std::string(name), V{}).first;
  return it->second;
}

}  // namespace cd
