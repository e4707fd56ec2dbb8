/*
 * Checks that widgets take their fields from scene files, and how sliders, press bindings and
 * custom handlers answer the pointer. Scenes come from the fixture's JSON helpers, and most
 * results are read from the journal, where bound events and the local DragProbe write. Order
 * matters throughout: a pointer event shows its effect after a frame has been stepped, and the
 * journal keeps growing within a test.
 */
#include "platform/engine/type_builder.h"
#include "ui_fixture.h"

#include <fstream>

namespace cd::uitest {
namespace {

using Strings = std::vector<std::string>;

// The names scene files and the driver use, every one of them.
TEST_F(UiFixture, EveryWidgetFieldReadsFromTheSceneFile) {
  // Written before the load, because the Image below names "panel" and a missing sprite is a load
  // error.
  std::ofstream(assetRoot / "sprites" / "panel.json") << R"({"shape":"rounded","width":16,"height":16})";
  const Json bind = Json::array({Json{{"target", "/Probe"}, {"call", "Hit"}, {"args", {"x"}}}});
  // All the widgets sit on one object, so each is reached with getComponent(). The fillImage
  // reference is an object path, a colon and a component type; here it points at W's own Image.
  load(scene(Json::array({canvas("Canvas", 3, Json::array({box("W", 0, 0, 10, 10,
      Json::array({
          Json{{"type", "Text"}, {"text", "Hi"}, {"fontSize", 30}, {"color", "#ff0000"}, {"alignment", "MiddleCenter"},
               {"raycastTarget", true}},
          Json{{"type", "Image"}, {"color", {0, 1, 0, 0.5}}, {"sprite", "panel"}, {"overrideSprite", "panel"},
               {"fillAmount", 0.25}, {"imageType", "Filled"}, {"fillMethod", "Radial360"}, {"raycastTarget", false}},
          Json{{"type", "Button"}, {"interactable", false}, {"onClick", bind}, {"normalColor", "#00ff00"},
               {"disabledColor", "#0000ff"}},
          Json{{"type", "Slider"}, {"minValue", 1}, {"maxValue", 5}, {"value", 3}, {"wholeNumbers", true},
               {"interactable", false}, {"direction", "BottomToTop"}, {"fillImage", "/Canvas/W:Image"},
               {"onValueChanged", bind}},
          Json{{"type", "CanvasGroup"}, {"alpha", 0.5}, {"interactable", false}, {"blocksRaycasts", false}},
          Json{{"type", "PressBinding"}, {"onPress", bind}, {"onRelease", bind}},
      }))}))})));
  Object& w = at("/Canvas/W");
  auto* text = w.getComponent<Text>();
  EXPECT_EQ(text->text, "Hi");
  EXPECT_EQ(text->alignment, TextAlignment::MiddleCenter);
  EXPECT_EQ(text->color, (Color{1, 0, 0, 1}));
  auto* image = w.getComponent<Image>();
  EXPECT_EQ(image->imageType, ImageType::Filled);
  EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
  EXPECT_EQ(image->sprite->shape, "rounded");
  auto* slider = w.getComponent<Slider>();
  EXPECT_EQ(slider->direction, SliderDirection::BottomToTop);
  // The file sets fillAmount to 0.25, but the slider overrules it: (3 - 1) / (5 - 1) is 0.5.
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f) << "the slider's fill image follows its value";
  // The button is not interactable, so its tint is the disabled blue and not the normal green.
  EXPECT_EQ(w.getComponent<Button>()->tint(), (Color{0, 0, 1, 1}));
  EXPECT_EQ(w.getComponent<PressBinding>()->onRelease.bindings().size(), 1u);
  EXPECT_EQ(w.getComponent<CanvasGroup>()->alpha, 0.5f);
  EXPECT_EQ(w.parent()->getComponent<Canvas>()->sortOrder, 3);
}

// A 200 px slider from pixel x 540 to 740, centred vertically.
Json sliderScene(bool wholeNumbers) {
  // The value 42 lies outside 0 to 10 on purpose, to exercise clamping on load. The onValueChanged
  // binding lists no arguments, so the probe's Value() receives the slider's new value. Fill takes
  // no raycasts, which leaves presses to the slider's own image.
  Json slider = box("Slider", 0, 0, 200, 20,
                    Json::array({Json{{"type", "Image"}},
                                 Json{{"type", "Slider"},
                                      {"minValue", 0},
                                      {"maxValue", 10},
                                      {"value", 42},
                                      {"wholeNumbers", wholeNumbers},
                                      {"fillImage", "/Canvas/Slider/Fill:Image"},
                                      {"onValueChanged", Json::array({Json{{"target", "/Probe"}, {"call", "Value"}}})}}}),
                    Json::array({box("Fill", 0, 0, 200, 20, Json::array({Json{{"type", "Image"}, {"raycastTarget", false}}}))}));
  return scene(Json::array({canvas("Canvas", 0, Json::array({slider}))}));
}

TEST_F(UiFixture, SliderClampsAndFiresOnlyOnChange) {
  load(sliderScene(false));
  auto* s = at("/Canvas/Slider").getComponent<Slider>();
  auto* fill = at("/Canvas/Slider/Fill").getComponent<Image>();
  EXPECT_FLOAT_EQ(s->value(), 10) << "the scene's value is clamped on load, silently";
  EXPECT_TRUE(journal().empty());

  s->setValue(15);  // clamps to 10: no change
  s->setValue(-3);
  s->setValue(-1);  // clamps to 0 again: no change
  s->setValue(2.5f);
  // Four calls leave two entries, since an event follows a change in the clamped value and not the
  // call itself.
  EXPECT_EQ(journal(), (Strings{"value 0.000000", "value 2.500000"}));
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
  // Changes the value without an event, so the journal still holds two entries.
  s->setValueWithoutNotify(7);
  EXPECT_FLOAT_EQ(s->value(), 7);
  EXPECT_EQ(journal().size(), 2u);
}

TEST_F(UiFixture, DraggingASliderSetsItsValue) {
  load(sliderScene(true));
  auto* s = at("/Canvas/Slider").getComponent<Slider>();
  ui().pointerDown(0, 540 + 50, 360);  // a quarter along: 2.5, rounded to a whole number
  frame();
  EXPECT_FLOAT_EQ(s->value(), 2);
  // 151 of 200 pixels is 7.55, rounded to 8. The slider covers y 350 to 370, so y 300 is well off
  // it.
  ui().pointerMove(0, 540 + 151, 300);  // the drag keeps going above the slider
  frame();
  EXPECT_FLOAT_EQ(s->value(), 8);
  // The move and the lift come in the same frame, and the value still ends at the maximum.
  ui().pointerMove(0, 2000, 360);  // far past the end
  ui().pointerUp(0, 2000, 360);
  frame();
  EXPECT_FLOAT_EQ(s->value(), 10);
  EXPECT_EQ(journal(), (Strings{"value 2.000000", "value 8.000000", "value 10.000000"}));

  s->interactable = false;
  // This point would mean a value of 1 if the slider still listened; it keeps its 10.
  tap({560, 360});
  EXPECT_FLOAT_EQ(s->value(), 10);
}

TEST_F(UiFixture, PressBindingsFireWithTheirArgumentsAndReleaseAnywhere) {
  // The name serves both as the object's name and as the first bound argument, with 1 for press
  // and 0 for release, so the journal reads "fire 1" and then "fire 0".
  auto press = [](const std::string& name, int x) {
    return box(name, float(x), 0, 100, 100,
               Json::array({Json{{"type", "Image"}},
                            Json{{"type", "PressBinding"},
                                 {"onPress", Json::array({Json{{"target", "/Probe"}, {"call", "Record"}, {"args", {name, 1}}}})},
                                 {"onRelease", Json::array({Json{{"target", "/Probe"}, {"call", "Record"}, {"args", {name, 0}}}})}}}));
  };
  load(scene(Json::array({canvas("Canvas", 0, Json::array({press("fire", -200), press("jump", 200)}))})));
  auto* fire = at("/Canvas/fire").getComponent<PressBinding>();

  ui().pointerDown(1, 440, 360);  // hold fire with one finger…
  frame();
  EXPECT_TRUE(fire->isPressed());
  // A different pointer id keeps the two fingers apart: jump's release must not let go of fire.
  tap({840, 360}, 2);  // …and tap jump with another
  ui().pointerMove(1, 100, 100);
  frame();
  EXPECT_EQ(journal(), (Strings{"fire 1", "jump 1", "jump 0"})) << "dragging off does not release";
  // The lift happens far from the button, yet it is the pressed widget that gets the release.
  ui().pointerUp(1, 100, 100);
  frame();
  EXPECT_EQ(journal().back(), "fire 0");
  EXPECT_FALSE(fire->isPressed());
}

// A handler of another kit, in the way a joystick would be written.
class DragProbe : public Component, public PointerHandler {
 public:
  void onPointerDown(const PointerEvent& e) override { journal().push_back("down " + std::to_string(e.pointerId)); }
  // Journals the movement since the last event and the x where the press began, cut to whole
  // pixels.
  void onDrag(const PointerEvent& e) override {
    journal().push_back("drag " + std::to_string(int(e.delta.x)) + "," + std::to_string(int(e.delta.y)) +
                        " from " + std::to_string(int(e.pressPosition.x)));
  }
  void onPointerUp(const PointerEvent&) override { journal().push_back("up"); }
};

TEST_F(UiFixture, CustomHandlersOnAnAncestorTakeThePointer) {
  registerComponent<DragProbe>("DragProbe");
  // Pad has the handler but no graphic. The press lands on Skin's Image, which fills the same
  // area, and is handed up to Pad.
  load(scene(Json::array({canvas(
      "Canvas", 0,
      Json::array({box("Pad", 0, 0, 400, 400, Json::array({Json{{"type", "DragProbe"}}}),
                       Json::array({box("Skin", 0, 0, 400, 400, Json::array({Json{{"type", "Image"}}}))}))}))})));
  ui().pointerDown(4, 600, 360);
  ui().pointerMove(4, 610, 355);
  ui().pointerMove(4, 610, 355);  // no movement, no drag
  // The lift is far outside Pad, and below a 720-pixel screen, yet Pad still gets it. The jump
  // from (610, 355) adds no drag of its own.
  ui().pointerUp(4, 900, 900);
  frame();
  // Down and up within one frame: the press holds for this frame, the release comes with the next.
  EXPECT_EQ(journal(), (Strings{"down 4", "drag 10,-5 from 600"}));
  frame();
  EXPECT_EQ(journal(), (Strings{"down 4", "drag 10,-5 from 600", "up"}));
  // Skin still lies under the tap, but with Pad's handler disabled nothing more is journalled.
  at("/Canvas/Pad").getComponent<DragProbe>()->setEnabled(false);
  tap({600, 360});
  EXPECT_EQ(journal().size(), 3u) << "a disabled handler takes nothing";
}

}  // namespace
}  // namespace cd::uitest
