#pragma once
// Web requests for text and pictures. Transfers run on libcurl's multi interface and are driven
// once a frame on the main thread by the engine's web system; nothing here starts a thread of its
// own. A request is an asynchronous operation, so a timed sequence waits for it with
//
//   auto request = cd::webGet(url);
//   co_await request;
//   if (request->succeeded()) use(request->text());
//
// Everything that comes back is untrusted: only http and https addresses are fetched (redirects
// included), every transfer has a time-out, and a reply larger than its cap fails the request
// before anyone parses or decodes it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/engine_system.h"
#include "platform/engine/math.h"
#include "platform/engine/sequence.h"
#include "platform/ui/picture_decode.h"

namespace cd {

class Sprite;

struct WebRequestOptions {
  size_t maxBytes = size_t(1) << 20;  // the reply body; 1 MiB suits a JSON reply
  double timeoutSeconds = 20;         // the whole transfer
  double connectTimeoutSeconds = 10;
};

// How a downloaded picture becomes a sprite.
struct PictureOptions {
  PictureLimits limits;  // 8 MiB and 4096 pixels a side unless said otherwise
  float pixelsPerUnit = 100;
  Vec2 pivot{0.5f, 0.5f};
  double timeoutSeconds = 30;
};

class WebRequest : public AsyncOperation {
 public:
  enum class State { Running, Succeeded, Failed };

  bool isDone() const override { return state_ != State::Running; }
  float progress() const override;
  State state() const { return state_; }
  bool succeeded() const { return state_ == State::Succeeded; }

  const std::string& url() const { return url_; }
  long status() const { return status_; }        // the HTTP status, 0 before an answer
  const std::string& error() const { return error_; }  // why it failed, empty otherwise
  const std::string& text() const { return body_; }
  std::span<const uint8_t> bytes() const {
    return {reinterpret_cast<const uint8_t*>(body_.data()), body_.size()};
  }
  // Picture requests only: the decoded sprite, once succeeded.
  std::shared_ptr<Sprite> sprite() const { return sprite_; }

  // Stops the transfer; the request fails with "cancelled".
  void cancel();

  // A request that never started, for callers that have no web system to ask.
  static std::shared_ptr<WebRequest> failedAtOnce(std::string url, std::string why);

 private:
  friend class WebSystem;
  std::string url_;
  WebRequestOptions options_;
  bool isPicture_ = false;
  PictureOptions picture_;
  State state_ = State::Running;
  long status_ = 0;
  std::string error_;
  std::string body_;
  size_t expected_ = 0;  // from Content-Length, when the server gave one
  bool overCap_ = false;
  std::shared_ptr<Sprite> sprite_;
  void* easy_ = nullptr;   // the transfer while it runs
  class WebSystem* system_ = nullptr;
  void fail(std::string why);
};

// Whether a request for this address is allowed at all: http or https, with a host.
bool isWebUrl(std::string_view url);

// The engine system that drives transfers: one per engine, polled at the start of every frame.
class WebSystem : public EngineSystem {
 public:
  WebSystem();
  ~WebSystem() override;

  std::shared_ptr<WebRequest> get(std::string url, WebRequestOptions options = {});
  std::shared_ptr<WebRequest> getPicture(std::string url, PictureOptions options = {});

  // Moves every transfer on and finishes those that are over. Called by the frame; callable by
  // hand from tools that run no frames.
  void poll();
  size_t activeCount() const { return active_.size(); }

  void onInput(Engine&) override { poll(); }

 private:
  friend class WebRequest;
  void start(const std::shared_ptr<WebRequest>& request);
  void finish(WebRequest& request, int curlCode);
  void detach(WebRequest& request);
  static size_t onBody(char* data, size_t size, size_t count, void* user);
  void* multi_ = nullptr;
  std::unordered_map<WebRequest*, std::shared_ptr<WebRequest>> active_;
};

// Shortcuts through the running engine's web system. Without an engine the request fails at once.
std::shared_ptr<WebRequest> webGet(std::string url, WebRequestOptions options = {});
std::shared_ptr<WebRequest> webGetPicture(std::string url, PictureOptions options = {});

}  // namespace cd
