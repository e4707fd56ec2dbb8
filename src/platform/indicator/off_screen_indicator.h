#pragma once
// The off-screen indicator kit: things the player should know about (enemies, weapons lying
// about) register here by an indicator id, and the window draws an arrow at the edge of the
// screen toward each registered thing that is out of view. The id picks the arrow's colour.
#include <vector>

#include "platform/engine/object.h"

namespace cd {

class Camera;

struct EdgeArrow {
  Vec2 position{};  // screen pixels, origin top left, on the margin inside the screen's edge
  float angle = 0;  // radians, the direction the arrow points on screen (0 right, pi/2 down)
  int indicatorId = 0;
  Color color{};
};

class OffScreenIndicator : public Component {
 public:
  // By indicator id: enemies red, things to take yellow, the way out green.
  std::vector<Color> colors{{0.9f, 0.15f, 0.1f, 1}, {1.0f, 0.85f, 0.2f, 1}, {0.3f, 0.9f, 0.35f, 1}};
  float margin = 36;  // pixels between an arrow and the screen's edge

  void registerTarget(Ref<Object> target, int indicatorId);
  void unregisterTarget(Ref<Object> target);
  bool isRegistered(const Object& target) const;
  int targetCount() const;

  // An arrow for every registered, active target that `camera` does not see, for a screen of
  // this size in pixels.
  std::vector<EdgeArrow> arrows(const Camera& camera, Vec2 screen) const;

  static void reflect(TypeBuilder<OffScreenIndicator>& t);

 private:
  struct Entry {
    Ref<Object> target;
    int id = 0;
  };
  std::vector<Entry> entries_;
};

}  // namespace cd
