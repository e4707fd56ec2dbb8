// Parsing JSON text into a JsonDoc with simdjson's on-demand parser, which validates as it
// goes at several hundred megabytes a second. When the text is malformed, nlohmann's parser
// reads it again to say what is wrong and where, in the words level authors already know.
#include <simdjson.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/json_doc.h"

namespace cd {

namespace od = simdjson::ondemand;

namespace {

// Says what is wrong with text that simdjson refused, and where; empty if nlohmann finds nothing.
class ErrorFinder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit ErrorFinder(std::string_view text) : text_(text) {}
  std::string message;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) override {
    // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error …": keep the
    // last part, and give the place in the same words as every other message.
    std::string what = ex.what();
    if (auto bracket = what.find("] "); bracket != std::string::npos) what.erase(0, bracket + 2);
    if (what.rfind("parse error", 0) == 0)
      if (auto colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    // The place of the character that went wrong; a number too large is shown where it starts.
    size_t at = position > 0 ? position - 1 : 0;
    if (ex.id == 406 && token.size() <= position && text_.substr(position - token.size(), token.size()) == token)
      at = position - token.size();
    message = textPosition(text_, at) + ": " + what;
    return false;
  }

 private:
  std::string_view text_;
};

class Walker {
 public:
  Walker(JsonDoc& doc, const std::string& text) : doc_(doc), text_(text) {}

  simdjson::error_code error = simdjson::SUCCESS;
  std::string message;  // set for faults simdjson has no word for (duplicates, depth)
  uint32_t at = 0;      // where the last value started

  bool ok(simdjson::error_code e) {
    if (e == simdjson::SUCCESS) return true;
    error = e;
    return false;
  }

  bool document(od::document& d) {
    od::json_type type;
    if (!ok(d.type().get(type))) return false;
    if (type == od::json_type::array || type == od::json_type::object) {
      od::value v;
      if (!ok(d.get_value().get(v))) return false;
      if (!value(v, 1)) return false;
      // Anything after the root value is an error; at the end there is no location to give.
      const char* rest = nullptr;
      if (d.current_location().get(rest) == simdjson::SUCCESS) {
        at = offsetOf(rest);
        return ok(simdjson::TRAILING_CONTENT);
      }
      return true;
    }
    return scalar(d, type);
  }

 private:
  JsonDoc& doc_;
  const std::string& text_;

  uint32_t offsetOf(const char* p) const {
    return static_cast<uint32_t>(std::clamp<ptrdiff_t>(p - text_.data(), 0, static_cast<ptrdiff_t>(text_.size())));
  }
  bool fault(uint32_t offset, std::string what) {
    message = textPosition(text_, offset) + ": " + what;
    error = simdjson::TAPE_ERROR;
    return false;
  }

  template <class Source>
  bool scalar(Source& v, od::json_type type) {
    JsonDoc::Node n;
    n.offset = at;
    switch (type) {
      case od::json_type::number: {
        od::number_type nt;
        if (!ok(v.get_number_type().get(nt))) return false;
        if (nt == od::number_type::signed_integer) {
          n.kind = JsonKind::Int;
          if (!ok(v.get_int64().get(n.number.i))) return false;
        } else if (nt == od::number_type::unsigned_integer) {
          uint64_t u;
          if (v.get_uint64().get(u) == simdjson::SUCCESS) {
            n.kind = u <= static_cast<uint64_t>(INT64_MAX) ? JsonKind::Int : JsonKind::Uint;
            n.number.u = u;
          } else {
            // Wider than 64 bits: taken as a double, as nlohmann's parser does.
            n.kind = JsonKind::Float;
            if (!ok(v.get_double().get(n.number.d))) return false;
          }
        } else {
          n.kind = JsonKind::Float;
          if (!ok(v.get_double().get(n.number.d))) return false;
        }
        doc_.addScalar(n);
        return true;
      }
      case od::json_type::string: {
        std::string_view s;
        if (!ok(v.get_string().get(s))) return false;
        doc_.addString(s, at);
        return true;
      }
      case od::json_type::boolean:
        n.kind = JsonKind::Bool;
        if (!ok(v.get_bool().get(n.boolean))) return false;
        doc_.addScalar(n);
        return true;
      case od::json_type::null: {
        bool isNull = false;
        if (!ok(v.is_null().get(isNull))) return false;
        if (!isNull) return ok(simdjson::N_ATOM_ERROR);
        doc_.addScalar(n);
        return true;
      }
      default: return ok(simdjson::TAPE_ERROR);
    }
  }

  bool value(od::value v, int depth) {
    at = offsetOf(v.raw_json_token().data());
    od::json_type type;
    if (!ok(v.type().get(type))) return false;
    if (type != od::json_type::array && type != od::json_type::object) return scalar(v, type);
    if (depth > JsonDoc::kMaxDepth)
      return fault(at, "nests deeper than " + std::to_string(JsonDoc::kMaxDepth) + " levels");
    uint32_t index = doc_.openContainer(type == od::json_type::array ? JsonKind::Array : JsonKind::Object, at);
    uint32_t count = 0;
    if (type == od::json_type::array) {
      od::array a;
      if (!ok(v.get_array().get(a))) return false;
      for (auto element : a) {
        od::value e;
        if (!ok(element.get(e)) || !value(e, depth + 1)) return false;
        ++count;
      }
    } else {
      od::object o;
      if (!ok(v.get_object().get(o))) return false;
      size_t firstKey = keys_.size();
      for (auto member : o) {
        std::string_view key;
        od::raw_json_string raw;
        od::value v;
        if (!ok(member.key().get(raw)) || !ok(member.unescaped_key().get(key)) || !ok(member.value().get(v)))
          return false;
        uint32_t keyAt = offsetOf(raw.raw()) - 1;  // the opening quote
        keys_.push_back(Key{doc_.nodeCount(), keyAt});
        doc_.addString(key, keyAt);
        if (!value(v, depth + 1)) return false;
        ++count;
      }
      if (!uniqueKeys(firstKey)) return false;
      keys_.resize(firstKey);
    }
    doc_.closeContainer(index, count);
    return true;
  }

  struct Key {
    uint32_t node;
    uint32_t offset;
  };
  std::vector<Key> keys_;  // keys of the objects being walked, innermost last
  std::vector<Key> sorted_;

  // A key written twice in one object is almost always a slip; nlohmann would keep the last.
  bool uniqueKeys(size_t first) {
    auto name = [&](const Key& k) { return JsonView(&doc_, k.node).asString(); };
    size_t n = keys_.size() - first;
    const Key* twice = nullptr;
    if (n <= 16) {
      for (size_t i = first + 1; i < keys_.size() && !twice; ++i)
        for (size_t j = first; j < i && !twice; ++j)
          if (name(keys_[i]) == name(keys_[j])) twice = &keys_[i];
    } else {
      sorted_.assign(keys_.begin() + static_cast<ptrdiff_t>(first), keys_.end());
      std::sort(sorted_.begin(), sorted_.end(), [&](const Key& a, const Key& b) {
        auto an = name(a), bn = name(b);
        return an != bn ? an < bn : a.offset < b.offset;
      });
      for (size_t i = 1; i < sorted_.size(); ++i)
        if (name(sorted_[i]) == name(sorted_[i - 1]) && (!twice || sorted_[i].offset < twice->offset))
          twice = &sorted_[i];
    }
    if (!twice) return true;
    return fault(twice->offset, "duplicate key \"" + std::string(name(*twice)) + "\"");
  }
};

}  // namespace

bool JsonDoc::parse(std::string& text, std::string& error) {
  clear();
  if (text.capacity() < text.size() + simdjson::SIMDJSON_PADDING) text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
  // The parser keeps its buffers between files: scenes load one after another on one thread.
  thread_local od::parser parser;
  // About one node for every eight bytes of a scene file, and fewer characters than the text.
  reserve(text.size() / 8 + 16, text.size() / 2 + 16);
  Walker walker(*this, text);
  od::document d;
  bool good = walker.ok(parser.iterate(text.data(), text.size(), text.capacity()).get(d)) && walker.document(d);
  if (good) return true;
  clear();
  if (!walker.message.empty()) {
    error = walker.message;
    return false;
  }
  ErrorFinder finder(text);
  nlohmann::json::sax_parse(text, &finder, nlohmann::json::input_format_t::json, true, false);
  error = !finder.message.empty() ? finder.message
                                  : textPosition(text, walker.at) + ": " + simdjson::error_message(walker.error);
  return false;
}

}  // namespace cd
