// Feeds arbitrary bytes to the promotion server's reply readers, as both kinds of reply, and runs
// every identifier that comes out through the store-link check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/crosspromo/promo_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view reply(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto list = parsePromoList(reply, error)) {
    for (const auto& game : list->apps) (void)isPackageName(game.Package);
  } else if (error.empty()) {
    __builtin_trap();  // a refused reply always says why
  }
  error.clear();
  if (auto featured = parseFeaturedGame(reply, error)) (void)isPackageName(featured->pakagenname);
  else if (error.empty()) __builtin_trap();
  (void)isPackageName(reply);
  return 0;
}
