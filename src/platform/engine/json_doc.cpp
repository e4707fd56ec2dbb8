/*
 * Builds the flat node array from nlohmann values, and reads nodes back as exact whole numbers, by
 * array index or as an nlohmann tree. Nodes are appended in document order: a container is opened,
 * its children follow, and closing it records how many there are and where its subtree ends.
 * Iteration steps by those ends, so a container must be closed before it is walked. Views hold a
 * pointer to the document, which must stay in place while they are used.
 */
#include "platform/engine/json_doc.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace cd {

std::optional<int64_t> JsonView::asInt64() const {
  if (!doc_) return std::nullopt;
  const auto& n = doc_->node(index_);
  switch (n.kind) {
    case JsonKind::Int: return n.number.i;
    case JsonKind::Uint:
      // Casting 2^63 or more would come out negative.
      if (n.number.u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
      return static_cast<int64_t>(n.number.u);
    // 3.0 passes and 3.5 does not; NaN differs even from itself and fails the first test, infinity
    // the second.
    case JsonKind::Float:
      // 2^63 itself is out of range; every double below it converts exactly.
      if (std::floor(n.number.d) != n.number.d || std::abs(n.number.d) >= 9223372036854775808.0) return std::nullopt;
      return static_cast<int64_t>(n.number.d);
    default: return std::nullopt;
  }
}

std::optional<int> JsonView::asInt() const {
  auto v = asInt64();
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*v);
}

JsonView JsonView::operator[](size_t i) const {
  if (!isArray() || i >= size()) return {};
  // Elements span as many nodes as their subtrees hold, so the i-th can only be reached by
  // stepping over those before it.
  auto it = begin();
  while (i--) ++it;
  return *it;
}

uint32_t JsonView::offset() const { return doc_ ? doc_->node(index_).offset : 0; }

nlohmann::json JsonView::toJson() const {
  switch (kind()) {
    case JsonKind::Null: return nullptr;
    case JsonKind::Bool: return asBool();
    case JsonKind::Int: return doc_->node(index_).number.i;
    case JsonKind::Uint: return doc_->node(index_).number.u;
    case JsonKind::Float: return doc_->node(index_).number.d;
    case JsonKind::String: return std::string(asString());
    case JsonKind::Array: {
      auto out = nlohmann::json::array();
      for (JsonView e : *this) out.push_back(e.toJson());
      return out;
    }
    case JsonKind::Object: {
      auto out = nlohmann::json::object();
      for (auto [key, value] : items()) out[std::string(key)] = value.toJson();
      return out;
    }
  }
  return nullptr;
}

// Returns an index, not a reference: adding the children may reallocate nodes_.
uint32_t JsonDoc::openContainer(JsonKind kind, uint32_t offset) {
  Node n;
  n.kind = kind;
  n.offset = offset;
  nodes_.push_back(n);
  return static_cast<uint32_t>(nodes_.size() - 1);
}

// For {"a":[1,2]} the nodes are object 0, key 1, array 2 and numbers 3 and 4. The array closes
// with count 2 and next 5, then the object with count 1 and next 5.
void JsonDoc::closeContainer(uint32_t index, uint32_t count) {
  nodes_[index].count = count;
  nodes_[index].next = static_cast<uint32_t>(nodes_.size());
}

void JsonDoc::addString(std::string_view s, uint32_t offset) {
  Node n;
  n.kind = JsonKind::String;
  n.offset = offset;
  n.count = static_cast<uint32_t>(s.size());
  // Taken before the append, while the pool's size is still where this string will start.
  n.number.u = pool_.size();
  pool_.append(s);
  addScalar(n);
}

JsonDoc JsonDoc::fromJson(const nlohmann::json& j) {
  JsonDoc doc;
  doc.addJson(j, 0);
  return doc;
}

// Values from the driver and from code. Nesting deeper than any field type is read as null
// (which no field type that needs more accepts), so that the walk stays on the stack.
void JsonDoc::addJson(const nlohmann::json& j, int depth) {
  Node n;
  // The null still fills one node, so the parent's count stays right.
  if (depth > kMaxDepth) return addScalar(n);
  switch (j.type()) {
    case nlohmann::json::value_t::boolean:
      n.kind = JsonKind::Bool;
      n.boolean = j.get<bool>();
      return addScalar(n);
    case nlohmann::json::value_t::number_integer:
      n.kind = JsonKind::Int;
      n.number.i = j.get<int64_t>();
      return addScalar(n);
    case nlohmann::json::value_t::number_unsigned:
      // Uint is kept for values above the int64_t maximum, as in the text parser; an unsigned 5
      // becomes Int.
      if (j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        n.kind = JsonKind::Int;
        n.number.i = j.get<int64_t>();
      } else {
        n.kind = JsonKind::Uint;
        n.number.u = j.get<uint64_t>();
      }
      return addScalar(n);
    case nlohmann::json::value_t::number_float:
      n.kind = JsonKind::Float;
      n.number.d = j.get<double>();
      return addScalar(n);
    case nlohmann::json::value_t::string: return addString(j.get_ref<const std::string&>(), 0);
    case nlohmann::json::value_t::array: {
      uint32_t at = openContainer(JsonKind::Array, 0);
      for (const auto& e : j) addJson(e, depth + 1);
      return closeContainer(at, static_cast<uint32_t>(j.size()));
    }
    case nlohmann::json::value_t::object: {
      uint32_t at = openContainer(JsonKind::Object, 0);
      for (const auto& [key, value] : j.items()) {
        // The value must directly follow its key: iterators look for it at the key's index plus
        // one.
        addString(key, 0);
        addJson(value, depth + 1);
      }
      return closeContainer(at, static_cast<uint32_t>(j.size()));
    }
    default: return addScalar(n);  // null, discarded, binary
  }
}

std::string textPosition(std::string_view text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

}  // namespace cd
