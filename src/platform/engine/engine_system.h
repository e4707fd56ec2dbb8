#pragma once
// Subsystems that take part in the frame (pointer routing, physics, audio, ...). They register a
// factory once; every engine makes its own instance, so tests stay independent.
#include <functional>
#include <memory>
#include <string>

namespace cd {

class Engine;
class Scene;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void onInput(Engine&) {}
  virtual void onFixedStep(Engine&, double dt) {}
  virtual void onAfterUpdate(Engine&) {}
  virtual void onGui(Engine&) {}
  virtual void onEndFrame(Engine&) {}
  virtual void onSceneUnloaded(Engine&, Scene&) {}
};

struct EngineSystemFactory {
  std::string name;
  int order = 0;  // lower runs first in each phase
  std::function<std::unique_ptr<EngineSystem>(Engine&)> create;
};

void registerEngineSystem(EngineSystemFactory factory);
const std::vector<EngineSystemFactory>& engineSystemFactories();

}  // namespace cd
