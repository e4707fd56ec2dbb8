/*
 * Writes JSON as a single line of text and reads checked numbers out of it through a JsonDoc.
 */
#include "driver/json_text.h"

#include <nlohmann/json.hpp>

#include "platform/engine/json_doc.h"

namespace cd {

std::string jsonText(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::optional<int> jsonInt(const Json& j) {
  // Text such as "3" is refused, not converted.
  if (!j.is_number()) return std::nullopt;
  return JsonDoc::fromJson(j).root().asInt();
}

std::optional<float> jsonFloat(const Json& j) {
  if (!j.is_number()) return std::nullopt;
  return JsonDoc::fromJson(j).root().asFloat();
}

}  // namespace cd
