#pragma once
// A fresh install of the shipped game for the bot to play: a memory store, the manual clock,
// and none of the class-wide flags a run before it in this process left behind.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "driver/boot.h"
#include "enemies/terrorist_ai.h"
#include "play/gameplay_controller.h"
#include "platform/engine/engine.h"

namespace cdtest {

inline std::unique_ptr<cd::Engine> freshInstall(uint64_t seed) {
  GameplayController::noAcess = false;
  GameplayController::touchPressed = false;
  GameplayController::tutorialEnd = false;
  GameplayController::updateCall = false;
  GameplayController::deadCounter = 0;
  GameplayController::next = false;
  TerroristAI::Mykills = 0;
  TerroristAI::giveReward = false;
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
