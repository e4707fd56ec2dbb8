/*
 * Computes the vertices of widgets and the place and pixel size of their labels. Both shape
 * builders lay out an upright rectangle with its texture coordinates first and turn the positions
 * last, so the picture turns with the shape. Nothing is kept between calls.
 */
#include "frontend/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace cd::gfx {

namespace {

constexpr float kTurn = 6.28318530718f;

// Turns every vertex clockwise on the screen (y down) about the rectangle's centre.
void turn(std::vector<UiVertex>& vertices, const UiRect& rect, float degrees) {
  if (degrees == 0) return;
  float a = degrees * kTurn / 360, c = std::cos(a), s = std::sin(a);
  Vec2 o = rect.center();
  for (UiVertex& p : vertices) {
    float dx = p.x - o.x, dy = p.y - o.y;
    // With y down this runs clockwise: at 90 degrees a point right of the centre moves below it.
    p.x = o.x + dx * c - dy * s;
    p.y = o.y + dx * s + dy * c;
  }
}

// Texture coordinates follow from the position within the rectangle; a side without length gives 0
// instead of a division by zero.
UiVertex pinned(const UiRect& r, float x, float y) {
  return {x, y, r.width > 0 ? (x - r.x) / r.width : 0, r.height > 0 ? (y - r.y) / r.height : 0};
}

}  // namespace

std::vector<UiVertex> turnedQuad(const UiRect& r, float degrees, float u0, float v0, float u1, float v1) {
  std::vector<UiVertex> out{{r.x, r.y, u0, v0}, {r.xMax(), r.y, u1, v0}, {r.x, r.yMax(), u0, v1},
                            {r.xMax(), r.yMax(), u1, v1}};
  turn(out, r, degrees);
  return out;
}

std::vector<UiVertex> radialFan(const UiRect& r, float fraction, float degrees) {
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  if (fraction <= 0 || r.width <= 0 || r.height <= 0) return {};
  const float hw = r.width / 2, hh = r.height / 2;
  const Vec2 o = r.center();
  // Where a ray from the centre at this angle (0 = up, clockwise) leaves the rectangle.
  auto edge = [&](float a) {
    float dx = std::sin(a), dy = -std::cos(a);
    // The nearer side stops the ray. A component close to zero never reaches its side, so straight
    // up t is just hh.
    float t = std::min(std::abs(dx) > 1e-6f ? hw / std::abs(dx) : 1e30f, std::abs(dy) > 1e-6f ? hh / std::abs(dy) : 1e30f);
    return pinned(r, o.x + dx * t, o.y + dy * t);
  };
  // For a 200 x 100 rectangle corner is about 63 degrees. A fraction of 0.25 ends at 90, so only
  // the top-right corner is passed and the fan is centre, top middle, top-right, right middle.
  const float end = fraction * kTurn, corner = std::atan2(hw, hh);
  std::vector<UiVertex> out{pinned(r, o.x, o.y), edge(0)};
  // The corners the sweep has passed: top-right, bottom-right, bottom-left, top-left.
  const float corners[4] = {corner, kTurn / 2 - corner, kTurn / 2 + corner, kTurn - corner};
  const Vec2 at[4] = {{r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}, {r.x, r.y}};
  for (int i = 0; i < 4; ++i)
    if (corners[i] < end) out.push_back(pinned(r, at[i].x, at[i].y));
  // A full turn reuses the starting point, so rounding in sin and cos leaves no gap at the seam.
  out.push_back(fraction >= 1 ? edge(0) : edge(end));
  turn(out, r, degrees);
  return out;
}

int labelPixels(int fontSize, float scale) { return int(std::lround(float(fontSize) * scale)); }

// Small scales stop at 8 pixels.
int guiLabelPixels(float scale) { return std::max(8, int(std::lround(GuiLayout::kTextSize * scale))); }

UiRect placeText(const UiRect& r, TextAlignment alignment, int width, int height) {
  // The value is read as a cell of a grid three wide: 5 gives column 2, row 1.
  int column = int(alignment) % 3, row = int(alignment) / 3;
  // Column 0, 1 or 2 takes none, half or all of the spare width: a 40 pixel label in 100 pixels
  // starts at 0, 30 or 60.
  float x = r.x + (r.width - float(width)) * 0.5f * float(column);
  float y = r.y + (r.height - float(height)) * 0.5f * float(row);
  return {std::round(x), std::round(y), float(width), float(height)};
}

}  // namespace cd::gfx
