/*
 * Fetches text and pictures over real HTTP from the fixture's local server and checks how the
 * requests end. A test puts a canned reply under a path, starts a request with webGet or
 * webGetPicture, then steps the engine through pumpUntil until the request is done, and only then
 * reads its result or error. The reply must be set before the request starts, since the server
 * answers an unknown path with 404. Addresses that are refused, and requests made without an
 * engine, are done as soon as the call returns, so those checks step nothing.
 */
#include <gtest/gtest.h>

#include "platform/engine/type_builder.h"
#include "platform/net/net_fixture.h"
#include "platform/net/web_request.h"
#include "platform/ui/sprite.h"

using namespace cd;
using namespace cd::testing;

namespace {

using WebRequestTest = NetFixture;

// Writes through references, so the caller's variables must outlive the sequence. The flag is set
// last: whoever sees it true can read the text.
Sequence fetchInto(std::shared_ptr<WebRequest> request, std::string& out, bool& finished) {
  co_await request;
  out = request->succeeded() ? request->text() : "failed: " + request->error();
  finished = true;
}

class SequenceHost : public Component {};

TEST_F(WebRequestTest, TextReplyWakesAnAwaitingSequence) {
  registerComponent<SequenceHost>("SequenceHost");
  server.set("/hello", {200, "[1,2,3]"});
  Object& o = engine->createObject("Host");
  auto& host = engine->addComponent<SequenceHost>(o);
  std::string text;
  bool finished = false;
  host.startSequence(fetchInto(webGet(server.base() + "/hello"), text, finished));
  ASSERT_TRUE(pumpUntil([&] { return finished; }));
  EXPECT_EQ(text, "[1,2,3]");
  EXPECT_EQ(engine->system<WebSystem>()->activeCount(), 0u);
}

// Every way a reply can be unusable ends in a failed request, never in a half-read body.
TEST_F(WebRequestTest, BadRepliesFailTheRequest) {
  // 5000 bytes is over the 4096 cap with or without a Content-Length. In the "cut short" case the
  // header promises 5000 and the connection closes after 100.
  const std::string big(5000, 'x');
  struct Case {
    const char* name;
    CannedReply reply;
    WebRequestOptions options;
  } cases[] = {
      {"over the cap, announced", {200, big}, {.maxBytes = 4096}},
      {"over the cap, not announced", {200, big, "text/plain", 0, false}, {.maxBytes = 4096}},
      {"cut short", {200, big, "text/plain", 0, true, 100}, {}},
      {"server error", {500, "oops"}, {}},
      {"missing page", {404, "no"}, {}},
      {"too slow", {200, "late", "text/plain", 1.5}, {.timeoutSeconds = 0.3}},
  };
  for (auto& c : cases) {
    // The case's index in the array makes its path, /case0 to /case5, so no case gets another's
    // reply.
    std::string path = std::string("/case") + std::to_string(&c - cases);
    server.set(path, c.reply);
    auto request = webGet(server.base() + path, c.options);
    ASSERT_TRUE(pumpUntil([&] { return request->isDone(); })) << c.name;
    EXPECT_FALSE(request->succeeded()) << c.name;
    EXPECT_FALSE(request->error().empty()) << c.name;
    EXPECT_TRUE(request->text().empty()) << c.name;
  }
  // At the cap exactly is still fine.
  server.set("/exact", {200, std::string(4096, 'y')});
  // The server answers one connection at a time and is still sitting out the 1.5 s delay of the
  // last case, which gave up at 0.3 s. This request waits behind it.
  auto exact = webGet(server.base() + "/exact", {.maxBytes = 4096});
  ASSERT_TRUE(pumpUntil([&] { return exact->isDone(); }));
  EXPECT_TRUE(exact->succeeded()) << exact->error();
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAddressesAreFetched) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://a", "http://", "http:///x",
                          "javascript:alert(1)", "", "http://127.0.0.1/a b", "http://a\r\nHost: b"}) {
    EXPECT_FALSE(isWebUrl(url)) << url;
    auto request = webGet(url);
    EXPECT_TRUE(request->isDone()) << url;
    EXPECT_FALSE(request->succeeded()) << url;
  }
  EXPECT_TRUE(isWebUrl("HTTPS://promo.example.com/inapp/x"));
  // A redirect to another scheme is not followed either.
  CannedReply jump{302, ""};
  // The server copies extra headers in as they are, so the line must bring its own \r\n.
  jump.headers = "Location: file:///etc/passwd\r\n";
  server.set("/jump", jump);
  auto request = webGet(server.base() + "/jump");
  ASSERT_TRUE(pumpUntil([&] { return request->isDone(); }));
  EXPECT_FALSE(request->succeeded());
}

TEST_F(WebRequestTest, PicturesArriveAsSprites) {
  server.set("/pic.png", pngReply(37, 21));
  auto request = webGetPicture(server.base() + "/pic.png", {.pixelsPerUnit = 200, .pivot = {0, 0}});
  ASSERT_TRUE(pumpUntil([&] { return request->isDone(); }));
  ASSERT_TRUE(request->succeeded()) << request->error();
  auto sprite = request->sprite();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width, 37);
  EXPECT_EQ(sprite->height, 21);
  // Four bytes a pixel: 37 * 21 * 4 = 3108.
  EXPECT_EQ(sprite->pixels.size(), size_t(37 * 21 * 4));
  EXPECT_EQ(sprite->pixels[0], 200);
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 200);
  EXPECT_EQ(sprite->pivot, (Vec2{0, 0}));
  EXPECT_TRUE(request->bytes().empty());  // the encoded bytes are let go once decoded
}

TEST_F(WebRequestTest, PicturesOverTheLimitsOrNotPicturesFail) {
  // One pixel over the 4096 that edge.png shows to be allowed, in width and in height separately.
  server.set("/wide.png", pngReply(4097, 1));
  server.set("/tall.png", pngReply(1, 4097));
  server.set("/edge.png", pngReply(4096, 1));
  server.set("/text.png", {200, "<html>not a picture</html>", "image/png"});
  std::string damaged = makePng(16, 16);
  // Takes off the 12-byte end chunk and 8 bytes of the chunk before it. Content-Length matches the
  // shortened body, so the transfer is whole and the decoding has to fail.
  damaged.resize(damaged.size() - 20);
  server.set("/damaged.png", {200, damaged, "image/png"});
  for (const char* path : {"/wide.png", "/tall.png", "/text.png", "/damaged.png"}) {
    auto request = webGetPicture(server.base() + path);
    ASSERT_TRUE(pumpUntil([&] { return request->isDone(); })) << path;
    EXPECT_FALSE(request->succeeded()) << path;
    EXPECT_FALSE(request->sprite()) << path;
  }
  PictureOptions small;
  // The same file succeeds below under the default limits, so here its size in bytes alone fails
  // it.
  small.limits.maxBytes = 64;
  auto heavy = webGetPicture(server.base() + "/edge.png", small);
  ASSERT_TRUE(pumpUntil([&] { return heavy->isDone(); }));
  EXPECT_FALSE(heavy->succeeded());
  auto edge = webGetPicture(server.base() + "/edge.png");
  ASSERT_TRUE(pumpUntil([&] { return edge->isDone(); }));
  EXPECT_TRUE(edge->succeeded()) << edge->error();
}

TEST_F(WebRequestTest, ShuttingDownFailsWhatIsStillRunning) {
  server.set("/slow", {200, "late", "text/plain", 0.5});
  auto request = webGet(server.base() + "/slow");
  engine->step(0.02);
  // The test's own pointer keeps the request alive past the engine, so its final state can still
  // be read.
  engine.reset();
  EXPECT_TRUE(request->isDone());
  EXPECT_FALSE(request->succeeded());
  auto orphan = webGet(server.base() + "/slow");  // no engine
  EXPECT_TRUE(orphan->isDone());
  EXPECT_FALSE(orphan->succeeded());
}

}  // namespace
