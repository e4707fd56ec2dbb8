/*
 * Keeps one process-wide list of system factories, put in order as each is inserted, so that
 * reading it needs no sorting.
 */
#include "platform/engine/engine_system.h"

#include <algorithm>
#include <stdexcept>

namespace cd {

namespace {
std::vector<EngineSystemFactory>& factories() {
  // Made on first use, so registering works even during static initialisation, and never deleted,
  // so it outlives every other static.
  static auto* f = new std::vector<EngineSystemFactory>;
  return *f;
}
}  // namespace

void registerEngineSystem(EngineSystemFactory factory) {
  auto& list = factories();
  auto at = std::lower_bound(list.begin(), list.end(), factory.order,
                             [](const EngineSystemFactory& f, SystemOrder o) { return f.order < o; });
  if (at != list.end() && at->order == factory.order) {
    if (at->name == factory.name) return;
    throw std::logic_error("engine systems \"" + at->name + "\" and \"" + factory.name + "\" take the same place");
  }
  list.insert(at, std::move(factory));
}

const std::vector<EngineSystemFactory>& engineSystemFactories() { return factories(); }

}  // namespace cd
