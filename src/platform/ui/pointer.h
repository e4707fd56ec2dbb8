#pragma once
// Pointers and touches, as the widgets and the touch controls see them. Every position is in
// screen pixels: origin at the top-left of the screen, x right, y down.
//
// PointerEvent
//   pointerId       the finger (or the mouse, as the window maps it) that did it
//   position        where it is now
//   delta           movement since the last event of this pointer
//   pressPosition   where it went down
//
// Touch (UiSystem::touches(), refreshed in the input phase of every frame)
//   id, position, deltaPosition (movement this frame), phase
//   A touch is Began in the frame it went down (even if it also moved), Moved in a frame it moved,
//   Stationary otherwise, and Ended in the frame it was lifted; it is gone the frame after.
#include "platform/engine/math.h"
#include "platform/engine/type_info.h"

namespace cd {

struct PointerEvent {
  int pointerId = 0;
  Vec2 position{};
  Vec2 delta{};
  Vec2 pressPosition{};
};

// Implemented by components that take the pointer: the built-in widgets, and the kits' joystick
// and look pad. A press goes to the nearest object, from the widget under the pointer upwards,
// that carries an enabled handler; every handler on that object hears it. Drags and the release
// go to the same object wherever the pointer is by then; a click follows a release over the same
// object it went down on.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
};

enum class TouchPhase { Began, Moved, Stationary, Ended };
CD_ENUM(TouchPhase, Began, Moved, Stationary, Ended)

// What the player works the game with: fingers on a touch screen, or a desktop's mouse and
// keyboard. Pages that explain the controls show the ones of the input in use.
enum class InputKind { Touch, MouseAndKeyboard };
CD_ENUM(InputKind, Touch, MouseAndKeyboard)

struct Touch {
  int id = 0;
  Vec2 position{};
  Vec2 deltaPosition{};
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace cd
