#pragma once
// Decorations that turn on scaled time, so a paused game holds them still.
#include "platform/engine/object.h"

// Turns about y at 100 degrees a second from the pose it starts in; the angle grows unwrapped.
class Rotate : public cd::Component {
 public:
  cd::Vec3 angle{};
  void onStart() override;
  void onUpdate() override;
  static void reflect(cd::TypeBuilder<Rotate>& t);
};

// Turns about its own z axis at -speed degrees a second.
class Rotate1 : public cd::Component {
 public:
  float speed = 0;
  void onUpdate() override;
  static void reflect(cd::TypeBuilder<Rotate1>& t);
};

// Turns about its own y axis at -speed degrees a second.
class SimpleRotation : public cd::Component {
 public:
  float speed = 0;
  void onUpdate() override;
  static void reflect(cd::TypeBuilder<SimpleRotation>& t);
};
