#pragma once
// A read-only JSON tree for scene and prefab files: one flat array of nodes and one pool of
// characters, so that a file of thousands of objects costs a handful of allocations and frees in
// one go. Every node keeps the byte offset it came from, for messages that give a line and column.
// Values read by the type registry (scene fields, driver values, literal arguments) arrive as a
// JsonView into such a tree.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace cd {

enum class JsonKind : uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };

class JsonDoc;

class JsonView {
 public:
  JsonView() = default;
  JsonView(const JsonDoc* doc, uint32_t index) : doc_(doc), index_(index) {}

  // False for the view of a key that is not there (find) or an index past the end.
  explicit operator bool() const { return doc_ != nullptr; }
  JsonKind kind() const;
  bool isNull() const { return kind() == JsonKind::Null; }
  bool isBool() const { return kind() == JsonKind::Bool; }
  bool isNumber() const { auto k = kind(); return k == JsonKind::Int || k == JsonKind::Uint || k == JsonKind::Float; }
  bool isInteger() const { auto k = kind(); return k == JsonKind::Int || k == JsonKind::Uint; }
  bool isString() const { return kind() == JsonKind::String; }
  bool isArray() const { return kind() == JsonKind::Array; }
  bool isObject() const { return kind() == JsonKind::Object; }

  bool asBool() const;
  double asDouble() const;  // any number
  // Whole numbers, exactly: an integer or an integral float in range; nothing otherwise.
  std::optional<int64_t> asInt64() const;
  std::optional<int> asInt() const;
  // A finite number that fits a float (tiny ones round towards 0); nothing otherwise.
  std::optional<float> asFloat() const;
  std::string_view asString() const;  // empty unless a string

  size_t size() const;  // elements of an array, members of an object
  JsonView operator[](size_t i) const;  // walks the array: for loops, iterate instead
  JsonView find(std::string_view key) const;  // the first member named key

  // Elements of an array, values of an object's members: `for (JsonView e : list)`.
  class Iterator {
   public:
    Iterator(const JsonDoc* doc, uint32_t index, bool members) : doc_(doc), index_(index), members_(members) {}
    JsonView operator*() const { return {doc_, members_ ? index_ + 1 : index_}; }
    Iterator& operator++();
    bool operator!=(const Iterator& o) const { return index_ != o.index_; }
    std::string_view key() const;  // of an object's member

   private:
    const JsonDoc* doc_;
    uint32_t index_;
    bool members_;
  };
  Iterator begin() const;
  Iterator end() const;

  // Key and value of each member: `for (auto [key, value] : object.items())`.
  class Items;
  Items items() const;

  uint32_t offset() const;  // byte offset in the text it was parsed from
  const JsonDoc* doc() const { return doc_; }
  nlohmann::json toJson() const;

 private:
  const JsonDoc* doc_ = nullptr;
  uint32_t index_ = 0;
};

struct JsonMember {
  std::string_view key;
  JsonView value;
};

class JsonView::Items {
 public:
  class It {
   public:
    explicit It(Iterator i) : i_(i) {}
    JsonMember operator*() const { return {i_.key(), *i_}; }
    It& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const It& o) const { return i_ != o.i_; }

   private:
    Iterator i_;
  };
  explicit Items(JsonView v) : v_(v) {}
  It begin() const { return It(v_.begin()); }
  It end() const { return It(v_.end()); }

 private:
  JsonView v_;
};

inline JsonView::Items JsonView::items() const { return Items(*this); }

class JsonDoc {
 public:
  struct Node {
    JsonKind kind = JsonKind::Null;
    bool boolean = false;
    uint32_t offset = 0;
    uint32_t count = 0;  // elements, members, or a string's length
    uint32_t next = 0;   // the node after this one's subtree
    union {
      int64_t i;
      uint64_t u;  // also a string's start in the pool
      double d;
    } number{0};
  };

  // Deeper nesting is refused by the parser: no file needs it, and walks stay on the stack.
  static constexpr int kMaxDepth = 512;

  JsonDoc() = default;
  JsonDoc(JsonDoc&&) = default;
  JsonDoc& operator=(JsonDoc&&) = default;

  // Parses text (which may be any bytes); on failure returns false and says where and why in
  // `error` ("line 3, column 14: …"). Text gets spare capacity for the parser if it has none.
  bool parse(std::string& text, std::string& error);
  static JsonDoc fromJson(const nlohmann::json& j);

  JsonView root() const { return nodes_.empty() ? JsonView() : JsonView(this, 0); }
  bool empty() const { return nodes_.empty(); }
  uint32_t nodeCount() const { return static_cast<uint32_t>(nodes_.size()); }
  const Node& node(uint32_t i) const { return nodes_[i]; }
  std::string_view chars(uint32_t start, uint32_t length) const { return {pool_.data() + start, length}; }

  // For the parser: values in document order; containers are opened, filled, then closed.
  uint32_t openContainer(JsonKind kind, uint32_t offset);
  void closeContainer(uint32_t index, uint32_t count);
  void addString(std::string_view s, uint32_t offset);
  void addScalar(const Node& n) { nodes_.push_back(n); nodes_.back().next = static_cast<uint32_t>(nodes_.size()); }
  void reserve(size_t nodes, size_t chars) { nodes_.reserve(nodes); pool_.reserve(chars); }
  void clear() { nodes_.clear(); pool_.clear(); }

 private:
  void addJson(const nlohmann::json& j, int depth);
  std::vector<Node> nodes_;
  std::string pool_;
};

// The accessors that every walk over a tree calls for each node, inline so that a scene's load
// does not make a call for each key, number and step.
inline JsonKind JsonView::kind() const { return doc_ ? doc_->node(index_).kind : JsonKind::Null; }

inline bool JsonView::asBool() const { return doc_ && doc_->node(index_).boolean; }

inline double JsonView::asDouble() const {
  if (!doc_) return 0;
  const auto& n = doc_->node(index_);
  switch (n.kind) {
    case JsonKind::Int: return static_cast<double>(n.number.i);
    case JsonKind::Uint: return static_cast<double>(n.number.u);
    case JsonKind::Float: return n.number.d;
    default: return 0;
  }
}

inline std::optional<float> JsonView::asFloat() const {
  if (!isNumber()) return std::nullopt;
  double d = asDouble();
  if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
  return static_cast<float>(d);
}

inline std::string_view JsonView::asString() const {
  if (!isString()) return {};
  const auto& n = doc_->node(index_);
  return doc_->chars(static_cast<uint32_t>(n.number.u), n.count);
}

inline size_t JsonView::size() const {
  if (!doc_) return 0;
  const auto& n = doc_->node(index_);
  return n.kind == JsonKind::Array || n.kind == JsonKind::Object ? n.count : 0;
}

inline JsonView::Iterator& JsonView::Iterator::operator++() {
  // A member is its key node, then its value's subtree.
  index_ = members_ ? doc_->node(index_ + 1).next : doc_->node(index_).next;
  return *this;
}

inline std::string_view JsonView::Iterator::key() const { return JsonView(doc_, index_).asString(); }

inline JsonView::Iterator JsonView::begin() const {
  bool container = isArray() || isObject();
  return Iterator(doc_, container ? index_ + 1 : 0, isObject());
}
inline JsonView::Iterator JsonView::end() const {
  bool container = isArray() || isObject();
  return Iterator(doc_, container ? doc_->node(index_).next : 0, isObject());
}

inline JsonView JsonView::find(std::string_view key) const {
  if (!isObject()) return {};
  for (auto it = begin(), e = end(); it != e; ++it)
    if (it.key() == key) return *it;
  return {};
}

// Line and column (from 1) of a byte offset in text, as "line 3, column 14".
std::string textPosition(std::string_view text, size_t offset);

}  // namespace cd
