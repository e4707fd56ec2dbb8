/*
 * Registers the three turning decorations and the weather buttons, each under its own class name.
 */
#include "game/register_types.h"

#include "platform/engine/type_builder.h"
#include "scenery/spinners.h"
#include "scenery/weather_changer.h"

void registerSceneryTypes() {
  cd::registerComponent<Rotate>("Rotate");
  cd::registerComponent<Rotate1>("Rotate1");
  cd::registerComponent<SimpleRotation>("SimpleRotation");
  cd::registerComponent<WeatherChanger>("WeatherChanger");
}
