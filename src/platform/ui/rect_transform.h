#pragma once
// Widget layout: where every on-screen rectangle sits.
//
// Layout space is in reference units with the origin at the bottom-left of the parent and y up
// (screen pixels, further down, are the other way round).
//
// RectTransform
//   anchorMin, anchorMax  Vec2, 0..1 of the parent rectangle. Equal anchors pin the widget to one
//                         point of the parent; different anchors stretch it with the parent.
//   pivot                 Vec2, 0..1 of the widget's own rectangle: the point that sits at the
//                         anchor reference point plus anchoredPosition. (0.5, 0.5) = the centre.
//   anchoredPosition      Vec2, offset of the pivot from the anchor reference point, which is the
//                         point of the anchor rectangle picked by the pivot.
//   sizeDelta             Vec2, the widget's size minus the size of its anchor rectangle, i.e. the
//                         plain size when the anchors meet.
//   An object under a canvas without a RectTransform fills its parent's rectangle.
//   The object's Transform (position, rotation, scale) plays no part in widget layout nor in what
//   the pointer hits; its local position and its turn about z move the drawing only (see
//   UiDrawItem in ui_system.h).
//
// Canvas (marks the root of a widget tree)
//   sortOrder             int, canvases with a higher order draw on top and take the pointer first;
//                         equal orders keep scene order (survivors first, then the loaded scene).
//   A root canvas is the whole screen at a reference height of 720 units ("match height"): the
//   scale factor is screen height / 720, so the canvas is always 720 units tall and as wide as the
//   screen's shape makes it — 1280 at 16:9, more on longer phones. Controls keep their size
//   relative to the screen height, and wider screens simply show more room at the sides.
//   A Canvas below another Canvas lays out like any other widget; only the outermost one counts.
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace cd {

constexpr float kReferenceWidth = 1280;
constexpr float kReferenceHeight = 720;

// A rectangle. In layout space y grows upwards; in screen pixels y grows downwards and (x, y) is
// the top-left corner. Which one a function returns is said where it is declared.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included on the low side only, so that two widgets sharing an edge never both claim it.
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

class RectTransform final : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{};
  Vec2 sizeDelta{100, 100};

  // This widget's rectangle in layout space, given its parent's.
  UiRect rectIn(const UiRect& parent) const;

  static void reflect(TypeBuilder<RectTransform>& t);
};

class Canvas final : public Component {
 public:
  // Canvases sorted at or above this order are overlays (advertisements and the like): they draw
  // over the immediate-mode GUI and take the pointer before it.
  static constexpr int kOverGuiOrder = 10000;
  int sortOrder = 0;
  static void reflect(TypeBuilder<Canvas>& t);
};

// Pixels per reference unit for a screen of this size (screen height / 720).
float canvasScale(Vec2 screenSize);
// A root canvas's rectangle in layout space: (0, 0, width / scale, 720).
UiRect canvasRect(Vec2 screenSize);
// The outermost Canvas above or on this object, or null when it is not part of a widget tree.
Canvas* rootCanvasOf(const Object& object);
// The object's rectangle in layout space; empty when it is under no canvas.
UiRect layoutRect(const Object& object, Vec2 screenSize);
// Layout space to screen pixels (origin top-left, y down).
UiRect toScreenPixels(const UiRect& layout, Vec2 screenSize);

// The object's rectangle in screen pixels: origin at the top-left of the screen, y down, at the
// screen size of the running engine's UI system. Empty when the object is under no canvas.
// The driver clicks at the centre of this rectangle.
UiRect screenRect(const Object& object);
UiRect screenRect(const Object& object, Vec2 screenSize);

}  // namespace cd
