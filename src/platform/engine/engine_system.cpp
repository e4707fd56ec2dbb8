#include "platform/engine/engine_system.h"

#include <vector>

namespace cd {

namespace {
std::vector<EngineSystemFactory>& factories() {
  static std::vector<EngineSystemFactory> f;
  return f;
}
}  // namespace

void registerEngineSystem(EngineSystemFactory factory) { factories().push_back(std::move(factory)); }
const std::vector<EngineSystemFactory>& engineSystemFactories() { return factories(); }

}  // namespace cd
