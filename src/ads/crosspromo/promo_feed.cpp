/*
 * Turns the server's replies into model records and checks application identifiers. Both parsers
 * take the same path: size cap, depth-limited JSON parse, check of the outer shape, then the
 * fields one by one. The first failure ends the parse with an empty result and the reason in the
 * error string, so callers do not see a half-filled record.
 */
#include "ads/crosspromo/promo_feed.h"

#include "platform/net/json_fields.h"

namespace {

// Our replies are one array of flat records; anything deeper is not ours.
constexpr int kMaxDepth = 4;

bool readGame(const nlohmann::json& j, inappmodel& out, std::string& error) {
  using cd::jsonfields::readField;
  if (!j.is_object()) {
    error = "an entry of the list is not a JSON object";
    return false;
  }
  return readField(j, "Package", out.Package, error) && readField(j, "HeaderImage", out.HeaderImage, error) &&
         readField(j, "icon", out.icon, error);
}

}  // namespace

std::optional<Rootobj> parsePromoList(std::string_view reply, std::string& error) {
  // A reply of exactly 1048576 bytes still passes; the check comes before parsing, so an oversized
  // one costs no parse.
  if (reply.size() > kPromoReplyCap) {
    error = "the list reply is over " + std::to_string(kPromoReplyCap) + " bytes";
    return std::nullopt;
  }
  auto json = cd::jsonfields::parse(reply, kMaxDepth, error);
  if (!json) return std::nullopt;
  if (!json->is_array()) {
    error = "the list reply is not a JSON array";
    return std::nullopt;
  }
  Rootobj root;
  root.apps.reserve(json->size());
  for (const auto& entry : *json) {
    inappmodel game;
    // One bad entry discards the whole list, including the games already read. An empty array is
    // not a failure and gives a list without games.
    if (!readGame(entry, game, error)) return std::nullopt;
    root.apps.push_back(std::move(game));
  }
  return root;
}

std::optional<AdModel> parseFeaturedGame(std::string_view reply, std::string& error) {
  using cd::jsonfields::readField;
  if (reply.size() > kPromoReplyCap) {
    error = "the featured reply is over " + std::to_string(kPromoReplyCap) + " bytes";
    return std::nullopt;
  }
  auto json = cd::jsonfields::parse(reply, kMaxDepth, error);
  if (!json) return std::nullopt;
  if (!json->is_object()) {
    error = "the featured reply is not a JSON object";
    return std::nullopt;
  }
  AdModel model;
  if (!readField(*json, "pakagenname", model.pakagenname, error) || !readField(*json, "header", model.header, error) ||
      !readField(*json, "icon", model.icon, error) || !readField(*json, "name", model.name, error) ||
      !readField(*json, "bit", model.bit, error))
    return std::nullopt;
  return model;
}

// partStart means that the current part has no character yet. In "a..b" the first dot sets it and
// the second finds it still set, so the identifier is refused; a single part without dots passes.
bool isPackageName(std::string_view id) {
  if (id.empty() || id.size() > 255) return false;
  bool partStart = true;
  for (char c : id) {
    if (c == '.') {
      if (partStart) return false;  // a leading dot or two in a row
      partStart = true;
      continue;
    }
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!plain) return false;
    partStart = false;
  }
  return !partStart;  // no trailing dot
}
