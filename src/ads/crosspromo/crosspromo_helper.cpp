/*
 * Finds the promotion server's address, rotates through the fetched games, opens their store pages
 * and keeps downloaded pictures. The list, counter and address are static, so the components share
 * one rotation and one server. Both request builders go through apiBase(), which loads the config
 * file on first need. Pictures sit in a list ordered from least to most recently used:
 * promoPicture() reorders it and keepPromoPicture() trims it.
 */
#include "ads/crosspromo/crosspromo_helper.h"

#include <fstream>
#include <list>
#include <sstream>

#include "ads/crosspromo/promo_feed.h"
#include "ads/fb_logger.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/net/json_fields.h"
#include "platform/net/web_request.h"
#include "platform/services/log.h"
#include "platform/ui/sprite.h"

std::vector<inappmodel> crosspromoHelper::allapps;
int32_t crosspromoHelper::counter = 0;
std::string crosspromoHelper::Api;
float crosspromoHelper::swipedelay = 7.0f;

namespace {

bool apiFromCommandLine = false;
bool configRead = false;

// Trailing slashes go because the request builders append paths that begin with one. A non-web
// address is logged and becomes empty, which turns promotions off.
std::string cleanAddress(std::string url, const char* where) {
  while (!url.empty() && url.back() == '/') url.pop_back();
  if (!url.empty() && !cd::isWebUrl(url)) {
    cd::Log::warning(std::string("cross-promotion: ") + where + ": \"" + url +
                     "\" is not an http or https address; no promotions will be fetched");
    return {};
  }
  return url;
}

// Decoded pictures take up to 64 MiB each at the largest size we accept; a handful of games fits.
constexpr size_t kPictureBudget = size_t(96) << 20;

struct CachedPicture {
  std::string url;
  float pixelsPerUnit;
  std::shared_ptr<cd::Sprite> sprite;
  size_t bytes() const { return sprite->pixels.size(); }
};
std::list<CachedPicture>& pictures() {
  static std::list<CachedPicture> p;
  return p;
}

}  // namespace

// The remainder takes the counter's sign: with 3 games, counter 7 gives 1, while -1 gives -1 and
// then 2.
int crosspromoHelper::Index() {
  if (allapps.empty()) return 0;
  int n = int(allapps.size());
  int i = counter % n;
  return i < 0 ? i + n : i;  // a counter set negative from outside still picks a game
}

// Adds as unsigned because signed overflow would be undefined once the counter reaches its
// maximum.
void crosspromoHelper::Next() { counter = int32_t(uint32_t(counter) + 1u); }

inappmodel crosspromoHelper::Model() {
  if (allapps.empty()) return {};
  inappmodel game = allapps[size_t(Index())];
  Next();
  return game;
}

void setPromoApi(std::string url) {
  crosspromoHelper::Api = cleanAddress(std::move(url), "--promo-api");
  // Set even when the address was refused, so a bad command line address does not fall back to the
  // config file.
  apiFromCommandLine = true;
}

void loadPromoConfig(const std::string& file) {
  // Marked before anything can fail, so apiBase() does not retry a missing or broken file on each
  // request.
  configRead = true;
  if (apiFromCommandLine) return;
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  auto json = cd::jsonfields::parse(text.str(), 4, error);
  std::string api;
  if (json && !json->is_object()) error = "expected a JSON object like {\"Api\": \"https://...\"}";
  if (json && error.empty()) cd::jsonfields::readField(*json, "Api", api, error);
  if (!error.empty()) {
    cd::Log::warning("cross-promotion: " + file + ": " + error);
    return;
  }
  crosspromoHelper::Api = cleanAddress(api, file.c_str());
}

std::string crosspromoHelper::apiBase() {
  // Without an engine there is no asset folder to read; the flag stays unset and a later call
  // tries again.
  if (!configRead)
    if (cd::Engine* engine = cd::Engine::currentOrNull())
      loadPromoConfig((engine->assets().root() / "config" / "promo.json").string());
  // The class field may have been set by hand since; hold it to the same rules.
  std::string api = Api;
  while (!api.empty() && api.back() == '/') api.pop_back();
  return api.empty() || cd::isWebUrl(api) ? api : std::string();
}

std::string crosspromoHelper::listAddress() {
  std::string api = apiBase();
  return api.empty() ? api : api + "/inapp/" + cd::Engine::current().services().applicationId;
}

std::string crosspromoHelper::featuredAddress() {
  std::string api = apiBase();
  return api.empty() ? api : api + "/scrapee/" + cd::Engine::current().services().applicationId;
}

void crosspromoHelper::openStoreListing(std::string_view package) {
  if (package.empty()) return;
  if (!isPackageName(package)) {
    cd::Log::warning("cross-promotion: not opening a store page for \"" + std::string(package.substr(0, 80)) +
                     "\", which is not an application identifier");
    return;
  }
  // The prefix is read from the shared logger, so changing it there changes these links too.
  FbLogger& logger = FbLogger::Instance();
  cd::Engine::current().services().openUrl(logger.storeListingPrefix + std::string(package));
}

void crosspromoHelper::resetSharedState() {
  allapps.clear();
  counter = 0;
  Api.clear();
  swipedelay = 7.0f;
  apiFromCommandLine = false;
  configRead = false;
  pictures().clear();
}

// The scale is part of the key: one address wanted at two scales takes two entries and two shares
// of the budget.
std::shared_ptr<cd::Sprite> promoPicture(const std::string& url, float pixelsPerUnit) {
  auto& all = pictures();
  for (auto it = all.begin(); it != all.end(); ++it)
    if (it->url == url && it->pixelsPerUnit == pixelsPerUnit) {
      all.splice(all.end(), all, it);  // the most recently used go last
      return all.back().sprite;
    }
  return nullptr;
}

void keepPromoPicture(const std::string& url, float pixelsPerUnit, std::shared_ptr<cd::Sprite> sprite) {
  if (!sprite || promoPicture(url, pixelsPerUnit)) return;
  auto& all = pictures();
  size_t used = 0;
  for (auto& p : all) used += p.bytes();
  // Make room from the least recently used, never taking away a picture that is on show.
  for (auto it = all.begin(); it != all.end() && used + sprite->pixels.size() > kPictureBudget;) {
    // A count of 1 means the cache is the sole owner; a slot showing the picture holds another
    // reference.
    if (it->sprite.use_count() == 1) {
      used -= it->bytes();
      it = all.erase(it);
    } else {
      ++it;
    }
  }
  // Pictures on show can leave too little room: with 64 MiB of them, a new 40 MiB picture would
  // make 104 against 96 and is not kept. The caller's own reference still lets it be shown.
  if (used + sprite->pixels.size() <= kPictureBudget) all.push_back({url, pixelsPerUnit, std::move(sprite)});
}

void crosspromoHelper::reflect(cd::TypeBuilder<crosspromoHelper>& t) {
  t.classField("allapps", &crosspromoHelper::allapps)
      .classField("counter", &crosspromoHelper::counter)
      .classField("Api", &crosspromoHelper::Api)
      .classField("swipedelay", &crosspromoHelper::swipedelay)
      .classState(&crosspromoHelper::resetSharedState)
      .op("Index", &crosspromoHelper::opIndex)
      .op("Next", &crosspromoHelper::opNext)
      .op("Model", &crosspromoHelper::opModel);
}

