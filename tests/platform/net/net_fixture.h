#pragma once
// An engine on a manual clock whose web requests are real, against a local server: frames are
// stepped until the awaited thing has happened, with a bound in real time.
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/services/log.h"
#include "platform/net/local_http_server.h"

namespace cd::testing {

// A PNG of the given size, all of one colour.
inline std::string makePng(int width, int height, uint8_t red = 200) {
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = red;
    pixels[i + 1] = 40;
    pixels[i + 2] = 90;
    pixels[i + 3] = 255;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

inline CannedReply pngReply(int width, int height) { return {200, makePng(width, height), "image/png"}; }

struct NetFixture : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  std::unique_ptr<Engine> engine;
  LocalHttpServer server;

  void SetUp() override {
    Log::setEcho(false);
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
  }
  void TearDown() override { engine.reset(); }

  // Steps frames of dt game seconds until `done` holds; false when 10 s of real time pass first.
  bool pumpUntil(const std::function<bool()>& done, double dt = 0.02) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > limit) return false;
      engine->step(dt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
};

}  // namespace cd::testing
