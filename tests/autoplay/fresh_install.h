#pragma once
// A fresh install of the shipped game for the bot to play: a memory store and the manual clock.
// The new engine starts from fresh class-wide state, whatever ran before it in this process.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "driver/boot.h"
#include "platform/engine/engine.h"

namespace cdtest {

inline std::unique_ptr<cd::Engine> freshInstall(uint64_t seed) {
  cd::BootOptions o;
  o.memoryStore = true;
  o.manualClock = true;
  o.seed = seed;
  std::string error;
  auto engine = cd::makeEngine(o, error);
  EXPECT_TRUE(engine) << error;
  return engine;
}

}  // namespace cdtest
