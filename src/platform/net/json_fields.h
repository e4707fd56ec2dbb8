#pragma once
// Reading JSON replies of web services by field name. Replies are untrusted: the text is parsed
// with a cap on nesting, and each record is read key by key, where a missing key (or a null) keeps
// the field's default, a key of the wrong type fails the record, and keys we do not know are
// ignored, so that a server may add fields without breaking older clients.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace cd::jsonfields {

struct TooDeep {};

// Parses a whole reply. On failure returns nothing and says why.
inline std::optional<nlohmann::json> parse(std::string_view text, int maxDepth, std::string& error) {
  try {
    auto guard = [maxDepth](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
      if ((event == nlohmann::json::parse_event_t::object_start ||
           event == nlohmann::json::parse_event_t::array_start) && depth >= maxDepth)
        throw TooDeep{};
      return true;
    };
    return nlohmann::json::parse(text.begin(), text.end(), guard);
  } catch (const TooDeep&) {
    error = "the JSON nests deeper than " + std::to_string(maxDepth) + " levels";
  } catch (const nlohmann::json::exception& e) {
    error = std::string("not valid JSON (") + e.what() + ")";
  }
  return std::nullopt;
}

inline bool readField(const nlohmann::json& record, const char* key, std::string& out, std::string& error) {
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" is not a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

inline bool readField(const nlohmann::json& record, const char* key, int32_t& out, std::string& error) {
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return true;
  bool fits = false;
  if (it->is_number_unsigned()) fits = it->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
  else if (it->is_number_integer())
    fits = it->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
           it->get<int64_t>() <= std::numeric_limits<int32_t>::max();
  if (!fits) {
    error = std::string("\"") + key + "\" is not a 32-bit whole number";
    return false;
  }
  out = int32_t(it->get<int64_t>());
  return true;
}

}  // namespace cd::jsonfields
