#pragma once
// Subsystems that take part in the frame (pointer routing, physics, audio, ...). Each registers a
// factory once, from its folder's register_types.cpp; every engine makes its own instances, so
// tests stay independent.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace cd {

class Engine;
class Scene;

// The one order of the engine's systems: in every phase of the frame the systems run in this
// order, top first. A new system takes its place here; two systems never share one.
//                   phases it works in (see Engine::frame)
enum class SystemOrder {
  Ui,            // input: pointer routing to the widgets; gui: the immediate-mode frame; end of frame
  KeyShortcuts,  // input: keys pressed on the scenes' controls, after the pointer
  Web,           // input: web transfers polled, their callbacks run before anyone updates
  AdSdk,         // after update: the simulated networks' loads and shows, the ad screens
  Audio,         // end of frame: the mixer's events; scene unloaded: sources of the old scene
  Physics,       // fixed step: the world steps, then contacts; scene unloaded: bodies go
  Navigation,    // fixed step: agents move on the baked mesh; scene unloaded: the mesh goes
};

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
  SystemOrder order;
  std::string name;
  std::function<std::unique_ptr<EngineSystem>(Engine&)> create;
};

// Registering the same system again changes nothing; a second system in a place already taken is
// an error.
void registerEngineSystem(EngineSystemFactory factory);
// Every registered factory, in SystemOrder.
const std::vector<EngineSystemFactory>& engineSystemFactories();

}  // namespace cd
