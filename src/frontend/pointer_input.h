#pragma once
// Mouse and touch events from the window, as the UI system's pointers. The left mouse button is
// pointer 0; each finger on the screen gets the smallest free id from 1 up for as long as it is
// down. Mouse events that SDL makes up from touches are dropped, so a tap is one press, not two.
// Positions arrive in window coordinates and leave in drawable pixels, the space the UI is laid
// out in, so high-DPI screens hit what they show.
#include <cstdint>
#include <vector>

#include <SDL.h>

#include "platform/engine/math.h"

namespace cd {

class UiSystem;

class PointerInput {
 public:
  // Queues the event on the UI system when it is a pointer event; says whether it was one.
  bool handle(const SDL_Event& event, UiSystem& ui, Vec2 windowSize, Vec2 drawableSize);
  int fingersDown() const { return int(fingers_.size()); }

 private:
  struct Finger {
    SDL_FingerID finger;
    int id;
  };
  int idFor(SDL_FingerID finger, bool create);
  std::vector<Finger> fingers_;
  bool mouseDown_ = false;
};

}  // namespace cd
