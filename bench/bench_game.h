#pragma once
// The real game for benchmarks: a headless engine on a manual clock, with an in-memory store and
// the shipped assets and build list.
#include <memory>
#include <string>

#include "driver/boot.h"
#include "platform/services/log.h"

inline std::unique_ptr<cd::Engine> benchGame() {
  cd::Log::setEcho(false);
  cd::BootOptions o;
  o.memoryStore = true;
  o.manualClock = true;
  std::string error;
  return cd::makeEngine(o, error);
}
