#pragma once
// Keyboard shortcuts for on-screen controls. A scene gives a button (or any object that takes the
// pointer: a press binding, a hold button) a KeyShortcut naming a key; when that key goes down,
// the control is pressed exactly as a finger on its middle would press it, and the key's release
// lifts that finger and clicks. The window reports keys here; nothing else in the game knows
// keys exist.
//
// A key reaches a control only where a finger would: the control must be active, its shortcut
// enabled, and the control the one a press at its middle would go to (a pause panel over the
// pause button keeps Escape from pausing again). When several reachable controls claim the same
// key, the one drawn on top wins. Key names are SDL's ("Escape", "Space", "Return", "A", "F1"),
// compared without regard to case.
#include <string>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/handle.h"
#include "platform/engine/object.h"

namespace cd {

class KeyShortcut : public Component {
 public:
  std::string key;
  static void reflect(TypeBuilder<KeyShortcut>& t);
};

class KeyShortcuts : public EngineSystem {
 public:
  // The pointer id that key presses carry, clear of the mouse (0) and of fingers (1 up).
  static constexpr int kPointerId = 1000;

  explicit KeyShortcuts(Engine& engine) : engine_(engine) {}

  // Queued like pointer events and handled in the next input phase, after the pointers.
  void keyDown(std::string key) { queue_.push_back({std::move(key), true}); }
  void keyUp(std::string key) { queue_.push_back({std::move(key), false}); }
  // The control a key would press right now, or null.
  Object* targetOf(const std::string& key) const;
  bool held(const std::string& key) const;

  void onInput(Engine&) override;

 private:
  struct Queued {
    std::string key;
    bool down;
  };
  struct Held {
    std::string key;
    Ref<Object> target;
  };
  void down(const std::string& key);
  void up(const std::string& key);

  Engine& engine_;
  std::vector<Queued> queue_;
  std::vector<Held> held_;
};

}  // namespace cd
