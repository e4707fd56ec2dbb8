#pragma once
// Reading the promotion server's replies, and the one check that stands between a reply and a
// store link. Free of the engine, so that the fuzz build can take it alone.
#include <optional>
#include <string>
#include <string_view>

#include "ads/crosspromo/promo_models.h"

// Replies are capped before they get here; these are the caps the requests use.
inline constexpr size_t kPromoReplyCap = size_t(1) << 20;

// The list reply: a bare JSON array of records with "Package", "HeaderImage" and "icon". Anything
// else (another JSON value, a record of the wrong shape, broken text) gives nothing and says why.
std::optional<Rootobj> parsePromoList(std::string_view reply, std::string& error);

// The featured reply: one JSON object with "pakagenname", "header", "icon", "name" and "bit".
std::optional<AdModel> parseFeaturedGame(std::string_view reply, std::string& error);

// An application identifier that may go into a store link: letters, digits and underscores in
// dot-separated parts, none of them empty.
bool isPackageName(std::string_view id);
