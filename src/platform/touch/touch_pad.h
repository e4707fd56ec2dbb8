#pragma once
// The look pad: a screen area that a finger drags across to look around. While dragged it reports
// how far the finger moved since the last frame, as horizontal and vertical axis values (right and
// up positive, `unitsPerPixel` a pixel); a finger held still reads 0 but still counts as dragging.
// The values last one frame: the pad clears them after the frame's handlers have read them.
//
// A disabled pad ignores the finger and keeps what it last reported.
#include "platform/engine/object.h"
#include "platform/ui/pointer.h"

namespace cd {

class TouchPad : public Component, public PointerHandler {
 public:
  float unitsPerPixel = 0.5f;
  float horizontalValue = 0;
  float verticalValue = 0;

  bool isDragging() const { return pointerId_ >= 0 || driven_; }
  // The window's mouse look: a drag without a finger, by `pixels` since the last frame.
  // `held` false lets go. Ignored while a finger holds the pad or while it is disabled.
  void drive(bool held, Vec2 pixels);

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onLateUpdate() override;
  void onDisable() override;

  static void reflect(TypeBuilder<TouchPad>& t);

 private:
  void add(Vec2 pixels);
  void release();
  int pointerId_ = -1;
  bool driven_ = false;
};

}  // namespace cd
