/*
 * Gives the widgets their behaviour and registers their fields and operations by name. UiSystem
 * sends pointer events to the handlers here: a click reaches Button, a press or drag moves Slider,
 * and PressBinding counts the pointers holding it. Button and Slider first ask groupStateOf
 * whether a canvas group above has switched them off; PressBinding does not ask. Slider changes go
 * through constrain, then into the fill image, then out to listeners.
 */
#include "platform/ui/widgets.h"

#include <cmath>

#include "platform/engine/type_builder.h"
#include "platform/ui/rect_transform.h"

namespace cd {

namespace {
template <class T>
void reflectGraphic(TypeBuilder<T>& t) {
  // &Graphic::color is a member pointer of Graphic; the cast makes it one of T, the class being
  // described.
  t.field("color", static_cast<Color T::*>(&Graphic::color))
      .field("raycastTarget", static_cast<bool T::*>(&Graphic::raycastTarget));
}
}  // namespace

void Text::reflect(TypeBuilder<Text>& t) {
  t.field("text", &Text::text).field("fontSize", &Text::fontSize).field("alignment", &Text::alignment);
  reflectGraphic(t);
}

void Image::reflect(TypeBuilder<Image>& t) {
  reflectGraphic(t);
  // The field is the raw member, so a write through it skips the clamp in setFillAmount; onCreate
  // clamps what it finds.
  t.field("sprite", &Image::sprite)
      .field("overrideSprite", &Image::overrideSprite)
      .field("fillAmount", &Image::fillAmount_)
      .field("imageType", &Image::imageType)
      .field("fillMethod", &Image::fillMethod)
      .op("fillAmount", &Image::fillAmount)
      .op("setFillAmount", &Image::setFillAmount);
}

// ---- canvas groups -------------------------------------------------------------------------

GroupState groupStateOf(const Object& object) {
  GroupState s;
  // Starts at the object itself, so its own groups count too. Two nested groups of alpha 0.5 give
  // 0.25, and one false flag anywhere on the way up settles that flag.
  for (const Object* o = &object; o; o = o->parent())
    for (CanvasGroup* g : o->getComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      s.alpha *= clamp01(g->alpha);
      s.interactable = s.interactable && g->interactable;
      s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
  return s;
}

void CanvasGroup::reflect(TypeBuilder<CanvasGroup>& t) {
  t.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

// ---- buttons -------------------------------------------------------------------------------

bool Button::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupStateOf(object()).interactable;
}

void Button::onPointerClick(const PointerEvent&) {
  // Asked at the click, not at the press, so a handler that disables the button in between stops
  // it firing.
  if (isInteractable()) onClick.invoke();
}

void Button::reflect(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable)
      .field("onClick", &Button::onClick)
      .field("normalColor", &Button::normalColor)
      .field("disabledColor", &Button::disabledColor)
      .op("isInteractable", &Button::isInteractable);
}

// ---- sliders -------------------------------------------------------------------------------

float Slider::constrain(float v) const {
  // The limits may be given in either order.
  float lo = std::fmin(minValue, maxValue), hi = std::fmax(minValue, maxValue);
  // NaN fails both comparisons below and would pass through the clamp.
  if (std::isnan(v)) v = lo;
  v = v < lo ? lo : (v > hi ? hi : v);
  // Halves go to the even neighbour, as every other rounding in the game does.
  return wholeNumbers ? std::nearbyint(v) : v;
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero.
  if (maxValue == minValue) return 0;
  // Also holds for a reversed range: from 10 to 0, a value of 2.5 gives -7.5 / -10 = 0.75.
  return clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::setValueWithoutNotify(float v) {
  value_ = constrain(v);
  updateFill();
}

void Slider::setValue(float v) {
  float next = constrain(v);
  // Compared after constraining: with whole numbers, 3.2 on a slider at 3 changes nothing and
  // fires nothing.
  if (next == value_) return;
  // Stored before the event, so listeners that call value() read the new one.
  value_ = next;
  updateFill();
  onValueChanged.invoke(value_);
}

bool Slider::isInteractable() const {
  return interactable && isActiveAndEnabled() && groupStateOf(object()).interactable;
}

// Brings the initial value into range and sets the fill image without firing onValueChanged.
void Slider::onCreate() { setValueWithoutNotify(value_); }

void Slider::updateFill() {
  if (Image* fill = fillImage.get()) fill->setFillAmount(normalizedValue());
}

void Slider::dragTo(Vec2 p) {
  if (!isInteractable()) return;
  UiRect r = screenRect(object());  // screen pixels, y down
  float t = 0;
  // With x 100 and width 200, a pointer at 150 gives 0.25 left to right and 0.75 right to left. A
  // rectangle without extent gives 0, the minimum; a pointer beyond the ends is clamped by
  // setNormalizedValue.
  switch (direction) {
    case SliderDirection::LeftToRight: t = r.width > 0 ? (p.x - r.x) / r.width : 0; break;
    case SliderDirection::RightToLeft: t = r.width > 0 ? (r.xMax() - p.x) / r.width : 0; break;
    case SliderDirection::BottomToTop: t = r.height > 0 ? (r.yMax() - p.y) / r.height : 0; break;
    case SliderDirection::TopToBottom: t = r.height > 0 ? (p.y - r.y) / r.height : 0; break;
  }
  setNormalizedValue(t);
}

void Slider::reflect(TypeBuilder<Slider>& t) {
  t.field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("value", &Slider::value_)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("interactable", &Slider::interactable)
      .field("direction", &Slider::direction)
      .field("fillImage", &Slider::fillImage)
      .field("onValueChanged", &Slider::onValueChanged)
      .op("value", &Slider::value)
      .op("setValue", &Slider::setValue)
      .op("setValueWithoutNotify", &Slider::setValueWithoutNotify)
      .op("normalizedValue", &Slider::normalizedValue)
      .op("setNormalizedValue", &Slider::setNormalizedValue)
      .op("isInteractable", &Slider::isInteractable);
}

// ---- press bindings ------------------------------------------------------------------------

void PressBinding::onPointerDown(const PointerEvent&) {
  // Counted first, so isPressed() is already true for onPress, which fires for each pointer.
  ++presses_;
  onPress.invoke();
}

void PressBinding::onPointerUp(const PointerEvent&) {
  // onDisable may have zeroed the count while a pointer was still down; its later release must not
  // make it negative.
  if (presses_ > 0) --presses_;
  onRelease.invoke();
}

void PressBinding::reflect(TypeBuilder<PressBinding>& t) {
  t.field("onPress", &PressBinding::onPress)
      .field("onRelease", &PressBinding::onRelease)
      .op("isPressed", &PressBinding::isPressed)
      .op("pressCount", &PressBinding::pressCount);
}

}  // namespace cd
