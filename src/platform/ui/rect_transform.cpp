/*
 * Turns a widget's anchors, pivot and offsets into a rectangle. layoutRect finds the outermost
 * canvas, starts from that canvas's rectangle and applies rectIn once per RectTransform on the way
 * down to the object; toScreenPixels then scales the result and turns it upside down. Nothing is
 * kept between calls, so a changed field shows in the next answer.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <vector>

#include "platform/engine/type_builder.h"
#include "platform/ui/ui_system.h"

namespace cd {

void RectTransform::reflect(TypeBuilder<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("anchoredPosition", &RectTransform::anchoredPosition)
      .field("sizeDelta", &RectTransform::sizeDelta);
}

// Every pointer press and every drawn frame asks for the canvases: the engine keeps them listed.
void Canvas::reflect(TypeBuilder<Canvas>& t) { t.field("sortOrder", &Canvas::sortOrder).keepLiveList(); }

// With a 1280 x 720 parent at (0, 0), both anchors and the pivot at (1, 0), anchoredPosition (-20,
// 20) and sizeDelta (100, 50), the pivot lands at (1260, 20) and the result is {1160, 20, 100,
// 50}.
UiRect RectTransform::rectIn(const UiRect& parent) const {
  float minX = parent.x + anchorMin.x * parent.width, maxX = parent.x + anchorMax.x * parent.width;
  float minY = parent.y + anchorMin.y * parent.height, maxY = parent.y + anchorMax.y * parent.height;
  float w = (maxX - minX) + sizeDelta.x, h = (maxY - minY) + sizeDelta.y;
  float px = lerp(minX, maxX, pivot.x) + anchoredPosition.x;
  float py = lerp(minY, maxY, pivot.y) + anchoredPosition.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

// A screen of no height gives 1, since canvasRect divides by this.
float canvasScale(Vec2 screenSize) { return screenSize.y > 0 ? screenSize.y / kReferenceHeight : 1.0f; }

UiRect canvasRect(Vec2 screenSize) {
  return {0, 0, screenSize.x / canvasScale(screenSize), kReferenceHeight};
}

Canvas* rootCanvasOf(const Object& object) {
  Canvas* root = nullptr;
  for (const Object* o = &object; o; o = o->parent())
    if (auto* c = o->getComponent<Canvas>()) root = c;
  return root;
}

UiRect layoutRect(const Object& object, Vec2 screenSize) {
  Canvas* canvas = rootCanvasOf(object);
  if (!canvas) return {};
  std::vector<const Object*> chain;
  // Ends because the canvas is the object itself or one of its ancestors. The canvas is left out,
  // so a RectTransform on it has no effect.
  for (const Object* o = &object; o != &canvas->object(); o = o->parent()) chain.push_back(o);
  UiRect rect = canvasRect(screenSize);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (auto* rt = (*it)->getComponent<RectTransform>()) rect = rt->rectIn(rect);
  return rect;
}

UiRect toScreenPixels(const UiRect& r, Vec2 screenSize) {
  float s = canvasScale(screenSize);
  // The upper edge, yMax in layout space, becomes y on screen: at height 1080 the scale is 1.5,
  // and a yMax of 70 gives 1080 - 105 = 975.
  return {r.x * s, screenSize.y - r.yMax() * s, r.width * s, r.height * s};
}

UiRect screenRect(const Object& object, Vec2 screenSize) {
  if (!rootCanvasOf(object)) return {};
  return toScreenPixels(layoutRect(object, screenSize), screenSize);
}

UiRect screenRect(const Object& object) {
  UiSystem* ui = UiSystem::current();
  return screenRect(object, ui ? ui->screenSize() : Vec2{kReferenceWidth, kReferenceHeight});
}

}  // namespace cd
