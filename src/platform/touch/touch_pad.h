#pragma once
// The look pad: a screen area that a finger drags across to look around. While dragged it reports
// how far the finger moved since the last frame, as horizontal and vertical axis values (right and
// up positive, `unitsPerPixel` a pixel); a finger held still reads 0 but still counts as dragging.
// The values last one frame: the pad clears them after the frame's handlers have read them.
//
// The window's mouse look drives the pad too, at a rate of its own: a mouse reports counts of
// its travel across the desk, not a finger's pixels across the glass, and a desktop player
// expects a hand's width of travel to turn him well round.
//
// A disabled pad ignores the finger and keeps what it last reported.
#include "platform/engine/object.h"
#include "platform/ui/pointer.h"

namespace cd {

class TouchPad final : public Component, public PointerHandler {
 public:
  float unitsPerPixel = 0.5f;       // a finger's travel
  float mouseUnitsPerPixel = 0.8f;  // the mouse's travel (drive)
  float horizontalValue = 0;
  float verticalValue = 0;

  bool isDragging() const { return pointerId_ >= 0 || driven_; }
  // The window's mouse look: a drag without a finger, by `pixels` of mouse travel since the last
  // frame, at `mouseUnitsPerPixel`.
  // `held` false lets go. Ignored while a finger holds the pad or while it is disabled.
  void drive(bool held, Vec2 pixels);

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onLateUpdate() override;
  void onDisable() override;

  static void reflect(TypeBuilder<TouchPad>& t);

 private:
  void add(Vec2 pixels, float rate);
  void release();
  int pointerId_ = -1;
  bool driven_ = false;
};

}  // namespace cd
