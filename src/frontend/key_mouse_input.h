#pragma once
// The keyboard and the mouse as the touch controls. Nothing here touches the game: the movement
// keys push the on-screen stick, the mouse with its right button held drags the look pad, and
// every other key goes to the UI's keyboard shortcuts, which press the
// on-screen button that claims it (Space the jump button, Escape the pause button in a level and
// Back in the menus).
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/engine/math.h"

namespace cd {

class Engine;

class KeyMouseInput {
 public:
  // Takes the event when it is a key or the right mouse button or a look motion; says whether
  // it did. Keys go to the engine's shortcuts at once (they wait there for the next input phase).
  bool handle(const SDL_Event& event, Engine& engine);
  // Once a frame, before the engine's frame: the stick follows the held movement keys and the
  // view turns by the mouse travel since the last call.
  void apply(Engine& engine);
  // Lets go of everything, as when the window loses the keyboard.
  void releaseAll(Engine& engine);

  Vec2 stickAxes() const;  // right and up positive, each -1, 0 or 1 before clipping
  bool looking() const { return looking_; }

 private:
  enum Move { Left, Right, Up, Down };
  // A key or the look button says the player is at a desktop; the controls pages follow.
  static void useDesktop(Engine& engine);
  bool setMove(SDL_Keycode key, bool down);
  void setLooking(bool on);

  bool move_[4] = {};
  bool stickDriven_ = false;
  bool looking_ = false, lookDriven_ = false;
  Vec2 lookTravel_{};
  std::vector<std::string> keysDown_;  // shortcut keys pressed and not yet released
};

}  // namespace cd
