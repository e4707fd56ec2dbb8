// The course of a game hangs on nothing that other games left in the process: handles are handed
// out for the whole process, and Bullet's box tree takes its shape from where in memory its nodes
// lie, so an order taken from either would play the same seed otherwise after other games ran.
#include <gtest/gtest.h>

#include <sstream>

#include "autoplay/autoplay_bot.h"
#include "autoplay/autoplay_run.h"
#include "autoplay/fresh_install.h"
#include "driver/boot.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/services/log.h"

namespace {

std::string playLevels(int first, int last, uint64_t seed) {
  auto engine = cdtest::freshInstall(seed);
  if (!engine) return "no engine";
  cd::AutoplayOptions options;
  options.firstLevel = first;
  options.lastLevel = last;
  options.seed = seed;
  std::ostringstream progress, key;
  for (const cd::LevelResult& r : cd::runAutoplayHeadless(*engine, options, 1.0 / 60, progress))
    key << r.level << ' ' << r.completed << ' ' << r.gameSeconds << ' ' << r.health << ' ' << r.shots << ' ' << r.hits
        << ' ' << r.kills << ' ' << r.retries << '\n';
  return key.str();
}

TEST(ProcessHistory, ASeedPlaysTheSameGameAfterOthersRanInTheProcess) {
  cd::Log::setEcho(false);
  const std::string first = playLevels(1, 2, 1);

  // Another game left in the middle of a fight, then objects and memory taken and partly given
  // back, so that the replay's handles and Bullet's nodes come from other places than the first
  // time.
  {
    auto other = cdtest::freshInstall(7);
    ASSERT_TRUE(other);
    cd::AutoplayOptions options;
    options.firstLevel = options.lastLevel = 1;
    options.seed = 7;
    cd::AutoplayBot bot(*other, options);
    std::string error;
    ASSERT_TRUE(cd::bootGame(*other, error)) << error;
    for (int frame = 0; frame < 60 * 40; ++frame) {
      bot.beforeFrame();
      other->step(1.0 / 60);
    }
  }
  std::vector<std::unique_ptr<cd::Object>> objects;
  std::vector<std::vector<char>> memory;
  for (int i = 0; i < 3000; ++i) {
    objects.push_back(std::make_unique<cd::Object>("scatter"));
    memory.emplace_back(size_t(16 + i % 7 * 40));
  }
  for (size_t i = 0; i < objects.size(); i += 3) {
    objects[i].reset();
    memory[i] = {};
  }

  const std::string again = playLevels(1, 2, 1);
  cd::Log::setEcho(true);
  EXPECT_EQ(again, first);
}

}  // namespace
