/*
 * Runs HTTP downloads on one curl multi handle while the caller carries on. get() and getPicture()
 * fill in a request and pass it to start(), which puts it in active_; repeated calls to poll()
 * move the transfers on, onBody() collects the bytes and finish() settles the outcome. Caller and
 * system share ownership, so the raw pointers given to curl hold for as long as the request is in
 * active_.
 */
#include "platform/net/web_request.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/engine/engine.h"
#include "platform/services/log.h"
#include "platform/ui/sprite.h"

namespace cd {

namespace {

// The prefix must be lower case, as only s is folded.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Curl takes 0 as no limit or its own default, so zero and negative times become 1 ms. The upper
// end, a day, is 86400000 ms and still fits a 32-bit long.
long millis(double seconds) { return static_cast<long>(std::clamp(seconds, 0.001, 86400.0) * 1000); }

}  // namespace

bool isWebUrl(std::string_view url) {
  std::string_view rest;
  if (startsWithNoCase(url, "http://")) rest = url.substr(7);
  else if (startsWithNoCase(url, "https://")) rest = url.substr(8);
  else return false;
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return false;
  // Nothing that a shell, a header or the request line could take for something else.
  return std::none_of(url.begin(), url.end(), [](char c) {
    // As a signed char, a UTF-8 byte would be negative and count as a control character.
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

// Stays 0 while the length is unknown, and stops at 0.99 so that 1 means done, which includes
// failed.
float WebRequest::progress() const {
  if (isDone()) return 1;
  if (expected_ == 0) return 0;
  return std::min(0.99f, float(double(body_.size()) / double(expected_)));
}

void WebRequest::fail(std::string why) {
  state_ = State::Failed;
  error_ = std::move(why);
  // clear() alone keeps the capacity, and a failed request may be held for long.
  body_.clear();
  body_.shrink_to_fit();
  sprite_.reset();
}

std::shared_ptr<WebRequest> WebRequest::failedAtOnce(std::string url, std::string why) {
  auto r = std::make_shared<WebRequest>();
  r->url_ = std::move(url);
  r->fail(std::move(why));
  return r;
}

// The caller's own shared_ptr has to keep the request alive, as detach() gives up the system's. A
// finished request keeps its result.
void WebRequest::cancel() {
  if (isDone()) return;
  if (system_) system_->detach(*this);
  fail("cancelled");
}

WebSystem::WebSystem() {
  // curl_global_init is meant to run once per process, before other curl calls, however many
  // systems are made.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
}

WebSystem::~WebSystem() {
  // Whoever still holds a request sees it fail rather than wait for ever.
  auto active = std::move(active_);
  // Each easy handle leaves the multi handle before its cleanup, and the multi handle goes last,
  // as curl requires.
  for (auto& [raw, request] : active) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(request->easy_));
    curl_easy_cleanup(static_cast<CURL*>(request->easy_));
    request->easy_ = nullptr;
    request->system_ = nullptr;
    request->fail("cancelled: the engine shut down");
  }
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

size_t WebSystem::onBody(char* data, size_t size, size_t count, void* user) {
  auto& r = *static_cast<WebRequest*>(user);
  size_t n = size * count;
  // The length is known only after the headers, so it is asked for here; a chunked reply has none
  // and leaves expected_ at 0.
  if (r.expected_ == 0 && r.easy_) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(static_cast<CURL*>(r.easy_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0)
      r.expected_ = size_t(length);
  }
  // Counts what really arrives, since a server may announce no length. overCap_ tells finish() why
  // the write was refused.
  if (r.body_.size() + n > r.options_.maxBytes) {
    r.overCap_ = true;
    return 0;  // aborts the transfer
  }
  r.body_.append(data, n);
  return n;
}

std::shared_ptr<WebRequest> WebSystem::get(std::string url, WebRequestOptions options) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = std::move(url);
  request->options_ = options;
  start(request);
  return request;
}

std::shared_ptr<WebRequest> WebSystem::getPicture(std::string url, PictureOptions options) {
  auto request = std::make_shared<WebRequest>();
  request->url_ = std::move(url);
  request->isPicture_ = true;
  request->picture_ = options;
  // The decoder's byte limit is also the download cap, so too large a picture is stopped during
  // the transfer.
  request->options_.maxBytes = options.limits.maxBytes;
  request->options_.timeoutSeconds = options.timeoutSeconds;
  start(request);
  return request;
}

// A request that cannot start is failed and never enters active_; the caller still gets it and
// reads the error there.
void WebSystem::start(const std::shared_ptr<WebRequest>& request) {
  WebRequest& r = *request;
  if (!isWebUrl(r.url_)) {
    r.fail("only http and https addresses are fetched");
    Log::warning("web: not fetching \"" + r.url_ + "\": " + r.error_);
    return;
  }
  CURL* easy = curl_easy_init();
  if (!easy) {
    r.fail("the transfer could not be set up");
    return;
  }
  curl_easy_setopt(easy, CURLOPT_URL, r.url_.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // isWebUrl() sees only the first address, so redirects need their own limit.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, millis(r.options_.timeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, millis(r.options_.connectTimeoutSeconds));
  // A server that announces a body over the cap is turned away before it sends it.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.options_.maxBytes));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "CommandoDrop/" COMMANDO_VERSION);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebSystem::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &r);
  // Lets poll() find the request that belongs to a finished handle.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, &r);
  r.easy_ = easy;
  r.system_ = this;
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    curl_easy_cleanup(easy);
    r.easy_ = nullptr;
    r.system_ = nullptr;
    r.fail("the transfer could not be started");
    return;
  }
  // From here the request lives on for curl even if the caller lets go of it.
  active_[&r] = request;
}

void WebSystem::detach(WebRequest& r) {
  if (!r.easy_) return;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(r.easy_));
  curl_easy_cleanup(static_cast<CURL*>(r.easy_));
  r.easy_ = nullptr;
  r.system_ = nullptr;
  active_.erase(&r);  // may drop the last owner: nothing may touch r after this
}

void WebSystem::poll() {
  if (active_.empty()) return;
  int running = 0;
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    void* raw = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &raw);
    auto it = active_.find(static_cast<WebRequest*>(raw));
    if (it == active_.end()) continue;
    std::shared_ptr<WebRequest> keep = it->second;
    // The result is read before finish() runs, because removing the handle invalidates msg.
    finish(*keep, msg->data.result);
  }
}

void WebSystem::finish(WebRequest& r, int curlCode) {
  CURL* easy = static_cast<CURL*>(r.easy_);
  long status = 0;
  // Read before detach(), which frees the handle.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  r.status_ = status;
  // detach() erases the entry in active_, so this copy keeps r alive to the end.
  std::shared_ptr<WebRequest> keep = active_[&r];
  detach(r);

  auto code = static_cast<CURLcode>(curlCode);
  std::string why;
  // overCap_ is tested first because curl reports a refused write only as a general write error.
  if (r.overCap_ || code == CURLE_FILESIZE_EXCEEDED)
    why = "the reply is larger than the " + std::to_string(r.options_.maxBytes) + " bytes allowed";
  else if (code == CURLE_OPERATION_TIMEDOUT)
    why = "no complete reply within the time-out";
  else if (code != CURLE_OK)
    why = curl_easy_strerror(code);
  else if (status < 200 || status > 299)
    why = "the server answered " + std::to_string(status);

  if (why.empty() && r.isPicture_) {
    DecodedPicture picture;
    // A failed decode fills why, so it ends in the same failure branch as a network error.
    if (decodePng(r.bytes(), r.picture_.limits, picture, why)) {
      auto sprite = std::make_shared<Sprite>();
      sprite->name = r.url_;
      sprite->width = picture.width;
      sprite->height = picture.height;
      sprite->pixels = std::move(picture.pixels);
      sprite->pixelsPerUnit = r.picture_.pixelsPerUnit;
      sprite->pivot = r.picture_.pivot;
      r.sprite_ = std::move(sprite);
      // The encoded bytes are of no use once decoded.
      r.body_.clear();
      r.body_.shrink_to_fit();
    }
  }
  if (!why.empty()) {
    r.fail(why);
    Log::warning("web: " + r.url_ + ": " + why);
    return;
  }
  // Set only after decoding, so a picture that has succeeded has its sprite.
  r.state_ = WebRequest::State::Succeeded;
}

// The address is moved only on the path that returns, so the fallback still has it whole.
std::shared_ptr<WebRequest> webGet(std::string url, WebRequestOptions options) {
  if (Engine* engine = Engine::currentOrNull())
    if (WebSystem* web = engine->system<WebSystem>()) return web->get(std::move(url), options);
  return WebRequest::failedAtOnce(std::move(url), "no engine is running");
}

std::shared_ptr<WebRequest> webGetPicture(std::string url, PictureOptions options) {
  if (Engine* engine = Engine::currentOrNull())
    if (WebSystem* web = engine->system<WebSystem>()) return web->getPicture(std::move(url), options);
  return WebRequest::failedAtOnce(std::move(url), "no engine is running");
}

}  // namespace cd
