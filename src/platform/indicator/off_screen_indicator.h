#pragma once
// The off-screen indicator kit: things the player should know about (enemies, weapons lying
// about) register here by an indicator id, and the window draws an arrow at the edge of the
// screen toward each registered thing that is out of view. The id picks the arrow's colour.
// Arrows of one colour that would sit on one another at the edge (a group of men off to one
// side) become one arrow that counts them; arrows of other colours, and the heads-up display's
// own widgets, push an arrow along the edge to the nearest spot where it and its count stand
// clear.
#include <vector>

#include "platform/engine/object.h"

namespace cd {

class Camera;

struct EdgeArrow {
  Vec2 position{};  // screen pixels, origin top left, on the margin inside the screen's edge
  float angle = 0;  // radians, the direction the arrow points on screen (0 right, pi/2 down)
  int indicatorId = 0;
  Color color{};
  int count = 1;    // the registered things this arrow stands for
  Vec2 labelAt{};   // the centre of the figure that counts them, just inside the arrow
};

// The size in pixels of the figures that count an arrow's things, on a screen this high.
int countTextPixels(float screenHeight);

class OffScreenIndicator : public Component {
 public:
  // By indicator id: enemies red, things to take yellow, the way out green.
  std::vector<Color> colors{{0.9f, 0.15f, 0.1f, 1}, {1.0f, 0.85f, 0.2f, 1}, {0.3f, 0.9f, 0.35f, 1}};
  // Distances in pixels of a screen 720 high, growing with the screen as the heads-up display's
  // canvas does, so that the arrows keep clear of it at every size.
  float margin = 36;         // between an arrow and the screen's edge
  float topMargin = 36;      // the same along the top, where a heads-up bar may run
  float mergeDistance = 40;  // arrows of one colour nearer than this become one
  // Widgets of the heads-up display (its bars, the weapon panel, buttons) that arrows keep off
  // while they are shown.
  std::vector<Ref<Object>> keepClearOf;
  // Targets of this id lying closer than underfootDistance metres across the ground (a gun at
  // the player's feet) get their arrow at the middle of the bottom edge, pointing straight down,
  // whichever way they lie: "here, at your feet" rather than "turn that way". 0 turns it off.
  int underfootId = 1;
  float underfootDistance = 0;

  void registerTarget(Ref<Object> target, int indicatorId);
  void unregisterTarget(Ref<Object> target);
  bool isRegistered(const Object& target) const;
  int targetCount() const;

  // An arrow toward every registered, active target that `camera` does not see, for a screen of
  // this size in pixels; targets whose arrows would overlap share one. With `visibleRadius` (a
  // scope's round window, pixels from the centre) only what lies inside that circle is seen.
  std::vector<EdgeArrow> arrows(const Camera& camera, Vec2 screen, float visibleRadius = 0) const;

  static void reflect(TypeBuilder<OffScreenIndicator>& t);

 private:
  struct Entry {
    Ref<Object> target;
    int id = 0;
  };
  // Slides each arrow along the margin's rectangle (left, top, right, bottom) off the widgets it
  // keeps clear of and off the arrows before it, and puts its figure beside it.
  void layOut(std::vector<EdgeArrow>& arrows, Vec2 screen, float left, float top, float right, float bottom) const;
  std::vector<Entry> entries_;
};

// The point on the margin's rectangle round the screen's centre that lies along `direction`
// (a unit vector, screen axes).
Vec2 edgePoint(Vec2 centre, Vec2 halfSize, Vec2 direction);

}  // namespace cd
