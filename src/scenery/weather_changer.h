#pragma once
// A row of on-screen buttons that switches between the rain, snow and sand-storm effects; the
// polar lights show whenever the other three are off and the scene has them on.
#include "platform/engine/object.h"

class WeatherChanger : public cd::Component {
 public:
  cd::Ref<cd::Object> effect1;  // rain
  cd::Ref<cd::Object> effect2;  // snow
  cd::Ref<cd::Object> effect3;  // sand storm
  cd::Ref<cd::Object> effect4;  // polar lights; left as the scene has it

  void onGui() override;
  static void reflect(cd::TypeBuilder<WeatherChanger>& t);

 private:
  void show(cd::Object* on);
};
