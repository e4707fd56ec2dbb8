#pragma once
// The widgets that menus, panels and the heads-up display are made of. All of them sit on objects
// under a Canvas (see rect_transform.h) and are drawn by the front end in UiSystem::drawList()
// order. Scene files set every field listed here by name.
//
// Text                      a label
//   text           string   what it says
//   fontSize       int      14; in reference units
//   color          Color    dark grey (0.196, 0.196, 0.196, 1)
//   alignment      enum     TextAlignment, UpperLeft … LowerRight; UpperLeft
//   raycastTarget  bool     false: labels let the pointer through to what is under them
//
// Image                     a picture, a plain panel when it has no sprite
//   color          Color    white; tints the sprite
//   sprite         sprite   the picture
//   overrideSprite sprite   shown instead of sprite while set (icons swapped by code)
//   fillAmount     float    0..1, 1; how much of a Filled image shows. Clamped when set, so code
//                           uses fillAmount() / setFillAmount().
//   imageType      enum     ImageType, Simple or Filled; Simple. Not "type": in a scene file that
//                           key names the component.
//   fillMethod     enum     FillMethod, Horizontal (left to right), Vertical (bottom to top) or
//                           Radial360 (clockwise from the top); Horizontal
//   raycastTarget  bool     true: an image takes the pointer
//
// Button                    clicked by a press and release over it
//   interactable   bool     true; a non-interactable button swallows clicks without firing
//   onClick        Event    bindings and listeners called on a click
//   normalColor    Color    white; the tint the front end gives the Image on the same object
//   disabledColor  Color    (0.784, 0.784, 0.784, 0.5); the tint while not interactable
//
// Slider                    a value picked by dragging along the slider's rectangle
//   minValue       float    0
//   maxValue       float    1
//   value          float    0; clamped to the range (rounded with wholeNumbers) whenever set, and
//                           read with value(). setValue() fires onValueChanged only on a change.
//   wholeNumbers   bool     false; values round to whole numbers, halves to the even one
//   interactable   bool     true
//   direction      enum     SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom
//   fillImage      Image    optional; its fillAmount follows the slider's normalised value
//   onValueChanged ValueEvent  called with the new value; a binding without arguments gets it
//
// CanvasGroup               settings for a whole subtree (this object and everything below)
//   alpha          float    1; the subtree's drawn alpha is the product of all groups above it
//   interactable   bool     true; false makes every button and slider below non-interactable
//   blocksRaycasts bool     true; false makes the subtree invisible to the pointer
//
// PressBinding              on-screen hold buttons (fire, jump, boost)
//   onPress        Event    called when a pointer goes down on it
//   onRelease      Event    called when that pointer is lifted, wherever it is by then
#include <string>

#include "platform/engine/assets.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"
#include "platform/ui/pointer.h"
#include "platform/ui/sprite.h"

namespace cd {

enum class TextAlignment {
  UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};
CD_ENUM(TextAlignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
        LowerCenter, LowerRight)

enum class ImageType { Simple, Filled };
CD_ENUM(ImageType, Simple, Filled)

enum class FillMethod { Horizontal, Vertical, Radial360 };
CD_ENUM(FillMethod, Horizontal, Vertical, Radial360)

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
CD_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

// What Text and Image have in common: something drawn that may take the pointer.
class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
};

class Text final : public Graphic {
 public:
  Text() {
    color = {0.196f, 0.196f, 0.196f, 1};
    raycastTarget = false;
  }
  std::string text;
  int fontSize = 14;
  TextAlignment alignment = TextAlignment::UpperLeft;
  static void reflect(TypeBuilder<Text>& t);
};

class Image final : public Graphic {
 public:
  Asset<Sprite> sprite;
  Asset<Sprite> overrideSprite;
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }
  // The sprite that shows: the override while one is set.
  Asset<Sprite> activeSprite() const { return overrideSprite ? overrideSprite : sprite; }

  void onCreate() override { fillAmount_ = clamp01(fillAmount_); }
  static void reflect(TypeBuilder<Image>& t);

 private:
  float fillAmount_ = 1;
};

class Button final : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Event onClick;
  Color normalColor = Color::white();
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

  // The tint to draw with now.
  Color tint() const { return isInteractable() ? normalColor : disabledColor; }
  // Interactable itself, in no non-interactable canvas group, and active and enabled.
  bool isInteractable() const;
  void onPointerClick(const PointerEvent&) override;
  static void reflect(TypeBuilder<Button>& t);
};

class Slider : public Component, public PointerHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<Image> fillImage;
  ValueEvent onValueChanged;

  float value() const { return value_; }
  // Clamps (and rounds with wholeNumbers); fires onValueChanged when the value changes.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // 0 at minValue, 1 at maxValue.
  float normalizedValue() const;
  void setNormalizedValue(float t) { setValue(lerp(minValue, maxValue, clamp01(t))); }
  bool isInteractable() const;

  void onCreate() override;
  void onPointerDown(const PointerEvent& e) override { dragTo(e.position); }
  void onDrag(const PointerEvent& e) override { dragTo(e.position); }
  static void reflect(TypeBuilder<Slider>& t);

 private:
  float value_ = 0;
  float constrain(float v) const;
  void dragTo(Vec2 screenPoint);
  void updateFill();
};

class CanvasGroup final : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  static void reflect(TypeBuilder<CanvasGroup>& t);
};

class PressBinding : public Component, public PointerHandler {
 public:
  Event onPress;
  Event onRelease;
  // Pointers holding it down right now.
  int pressCount() const { return presses_; }
  bool isPressed() const { return presses_ > 0; }

  void onPointerDown(const PointerEvent&) override;
  void onPointerUp(const PointerEvent&) override;
  void onDisable() override { presses_ = 0; }
  static void reflect(TypeBuilder<PressBinding>& t);

 private:
  int presses_ = 0;
};

// What the canvas groups above an object (and on it) make of it.
struct GroupState {
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState groupStateOf(const Object& object);

}  // namespace cd
