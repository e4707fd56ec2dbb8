/*
 * Draws a row of buttons and switches the first three effects so that at most one is on.
 */
#include "scenery/weather_changer.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/ui_system.h"

void WeatherChanger::show(cd::Object* on) {
  // Unset effects are skipped. A null argument matches none of the others, so it turns all three
  // off, which is how the polar lights button works.
  for (cd::Object* effect : {effect1.get(), effect2.get(), effect3.get()})
    if (effect) effect->setActive(effect == on);
}

void WeatherChanger::onGui() {
  auto* ui = engine().system<cd::UiSystem>();
  if (!ui) return;
  cd::GuiLayout& gui = ui->gui();
  gui.space(20);
  // Pairs with endHorizontal below; an early return between them would leave the row open.
  gui.beginHorizontal();
  if (gui.button("Rain")) show(effect1.get());
  if (gui.button("Snow")) show(effect2.get());
  if (gui.button("Sand Storm")) show(effect3.get());
  if (gui.button("Polar Lights")) show(nullptr);
  gui.endHorizontal();
}

void WeatherChanger::reflect(cd::TypeBuilder<WeatherChanger>& t) {
  t.field("effect1", &WeatherChanger::effect1)
      .field("effect2", &WeatherChanger::effect2)
      .field("effect3", &WeatherChanger::effect3)
      .field("effect4", &WeatherChanger::effect4);
}

