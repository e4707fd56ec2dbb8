#pragma once
// What the window draws over the scene during a fight, under the heads-up display: the aiming
// reticle (wider as the spread grows), the hit marker, the red flash toward the side a hit came
// from, the sniper scope, and the indicator kit's arrows at the screen's edge.
//
// `build` works out the shapes from the running scene without touching OpenGL, so that what the
// player would see can be checked without a window; `draw` sends them in one draw call. Words and
// figures (how many men an arrow stands for) are left as labels for the window's font, which
// draws them upright whichever way their arrow points.
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace cd {
class Engine;
}

namespace cd::gfx {

struct OverlayVertex {
  float x, y;        // screen pixels, origin top left
  float r, g, b, a;
};

struct OverlayLabel {
  std::string text;
  Vec2 centre{};      // screen pixels, origin top left
  int pixelSize = 0;  // the font's size
  Color color{};
};

class CombatOverlay {
 public:
  CombatOverlay() = default;
  ~CombatOverlay();
  CombatOverlay(const CombatOverlay&) = delete;
  CombatOverlay& operator=(const CombatOverlay&) = delete;

  bool init(std::string& error);
  void build(Engine& engine, int width, int height);
  void draw(int width, int height);

  // What the last build held, for the tests.
  const std::vector<OverlayVertex>& triangles() const { return vertices_; }
  const std::vector<OverlayLabel>& labels() const { return labels_; }
  float reticleGap() const { return reticleGap_; }  // pixels from the centre to each tick
  bool hitMarkerShown() const { return hitMarker_; }
  bool scopeShown() const { return scope_; }
  bool pickupReticleShown() const { return pickupReticle_; }
  float hurtFlash() const { return hurt_; }          // 0..1
  int arrowCount() const { return arrows_; }

 private:
  void rect(float x, float y, float w, float h, Color c);
  void triangle(Vec2 a, Vec2 b, Vec2 c, Color color);
  void quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color ca, Color cb, Color cc, Color cd);
  std::vector<OverlayVertex> vertices_;
  std::vector<OverlayLabel> labels_;
  float reticleGap_ = 0;
  bool hitMarker_ = false, scope_ = false, pickupReticle_ = false;
  float hurt_ = 0;
  int arrows_ = 0;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0;
};

}  // namespace cd::gfx
