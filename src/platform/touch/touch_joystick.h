#pragma once
// The on-screen movement stick. A finger that goes down on it becomes its centre; dragging moves
// the knob up to travel() pixels away, and the axes follow (right and up positive, each -1..1,
// together never longer than 1). Lifting the finger springs the stick back to the middle.
// The travel is `radius` canvas units, so it grows and shrinks with the screen as the stick's
// base does: a full push keeps the knob on the base at every size.
//
// A stick that is not activated, or whose component is disabled, ignores the finger and reads 0.
#include "platform/engine/object.h"
#include "platform/ui/pointer.h"

namespace cd {

class TouchJoystick final : public Component, public PointerHandler {
 public:
  float horizontalValue = 0;  // -1 (left) .. 1 (right)
  float verticalValue = 0;    // -1 (down) .. 1 (up)
  bool activated = true;
  float radius = 90;          // knob travel in canvas units (pixels on a 720-pixel-high screen)
  Ref<Object> knob;           // moved with the finger when set

  void setActivated(bool on);
  // The knob's travel on this screen, in pixels.
  float travel() const;
  bool held() const { return pointerId_ >= 0; }
  // Moves the stick without a finger (the window's movement keys): the axes as given, clipped to
  // length 1. Ignored while a finger holds the stick or while it is off; {0, 0} lets it go.
  void drive(Vec2 axes);

  // Pointer events; the UI's pointer routing calls these.
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  void onDisable() override { release(); }

  static void reflect(TypeBuilder<TouchJoystick>& t);

 private:
  void follow(Vec2 position);
  void setAxes(Vec2 v);
  void release();
  Vec2 centre_{};
  int pointerId_ = -1;
};

}  // namespace cd
