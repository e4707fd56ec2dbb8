/*
 * Checks where immediate-mode buttons and labels are laid out and which presses count as clicks.
 * The probe issues its controls in onGui and writes a button's name to the journal when that
 * button returns true, so the journal shows each click in order.
 */
#include "platform/engine/type_builder.h"
#include "ui_fixture.h"

#include "platform/ui/gui.h"

namespace cd::uitest {
namespace {

class WeatherProbe : public Component {
 public:
  void onGui() override {
    Gui::space(20);
    Gui::beginHorizontal();
    for (const char* name : {"Rain", "Snow", "Sand Storm"})
      if (Gui::button(name)) journal().push_back(name);
    Gui::endHorizontal();
    Gui::label("Weather");
  }
};

TEST_F(UiFixture, ImmediateButtonsLayOutAndClick) {
  registerComponent<WeatherProbe>("WeatherProbe");
  load(scene(Json::array(
      {canvas("Canvas", 0, Json::array({box("Btn", -640 + 50, 360 - 30, 100, 60, button("canvas"))})),
       Json{{"name", "Weather"}, {"components", Json::array({Json{{"type", "WeatherProbe"}}})}}})));
  const auto& items = ui().guiItems();
  ASSERT_EQ(items.size(), 4u);
  // Four letters give 56 and ten give 116: 10 a letter plus 16. Buttons stand 4 apart.
  EXPECT_EQ(items[0].rect, (UiRect{0, 20, 56, 24}));
  EXPECT_EQ(items[1].rect, (UiRect{60, 20, 56, 24}));
  EXPECT_EQ(items[2].rect, (UiRect{120, 20, 116, 24}));
  // The row ends at 20 + 24 = 44, and the same gap of 4 puts the label at 48.
  EXPECT_EQ(items[3].rect, (UiRect{0, 48, 70, 20}));
  EXPECT_EQ(items[3].kind, GuiItem::Kind::Label);

  // "Rain" lies over the canvas button: the immediate-mode button takes the pointer.
  Vec2 rain = items[0].rect.center(), snow = items[1].rect.center();
  tap(rain);
  frame();
  EXPECT_EQ(journal(), (std::vector<std::string>{"Rain"})) << "true in exactly one frame";

  ui().pointerDown(0, snow.x, snow.y);
  frame();
  ui().pointerUp(0, rain.x, rain.y);  // lifted over another button
  frame();
  ui().pointerDown(0, snow.x, snow.y);
  frame();
  frame();
  // Snow's centre is x = 88, so the release at 108 is still within 60 to 116.
  ui().pointerUp(0, snow.x + 20, snow.y);  // held over frames, still inside
  frame();
  EXPECT_EQ(journal(), (std::vector<std::string>{"Rain", "Snow"}));

  tap({50, 5});  // below no immediate-mode button: the canvas gets it
  EXPECT_EQ(journal().back(), "canvas");
}

}  // namespace
}  // namespace cd::uitest
