/*
 * Turns SDL mouse and touch events into pointerDown, pointerMove and pointerUp calls on the UI
 * system, with positions in drawable pixels. A table ties each SDL finger to a small id from its
 * down to its up, and a flag does the same for the left mouse button, so a repeated press or a
 * stray release is taken but not passed on.
 */
#include "frontend/pointer_input.h"

#include <algorithm>

#include "platform/ui/ui_system.h"

namespace cd {

int PointerInput::idFor(SDL_FingerID finger, bool create) {
  for (const Finger& f : fingers_)
    if (f.finger == finger) return f.id;
  if (!create) return -1;
  // With ids 1 and 3 held, the search stops at 2.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
  fingers_.push_back({finger, id});
  return id;
}

bool PointerInput::handle(const SDL_Event& e, UiSystem& ui, Vec2 windowSize, Vec2 drawableSize) {
  // A window 640 wide over 1280 pixels gives 2, so a click at 100 lands at 200. A window without
  // size falls back to 1.
  float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1;
  float sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      float x = float(e.button.x) * sx, y = float(e.button.y) * sy;
      if (e.type == SDL_MOUSEBUTTONDOWN && !mouseDown_) {
        mouseDown_ = true;
        ui.pointerDown(0, x, y);
      } else if (e.type == SDL_MOUSEBUTTONUP && mouseDown_) {
        mouseDown_ = false;
        ui.pointerUp(0, x, y);
      }
      return true;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return false;
      ui.pointerMove(0, float(e.motion.x) * sx, float(e.motion.y) * sy);
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch positions come as fractions of the window.
      float x = e.tfinger.x * drawableSize.x, y = e.tfinger.y * drawableSize.y;
      int id = idFor(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) return false;  // a finger that went down before the window saw it
      if (e.type == SDL_FINGERDOWN) {
        ui.pointerDown(id, x, y);
      } else if (e.type == SDL_FINGERMOTION) {
        ui.pointerMove(id, x, y);
      } else {
        ui.pointerUp(id, x, y);
        std::erase_if(fingers_, [&](const Finger& f) { return f.id == id; });
      }
      return true;
    }
    default:
      return false;
  }
}

}  // namespace cd
