#pragma once
// Keeps widgets clear of the strip the UI keeps along the top of the screen (the advertising
// banner while it shows): while there is one, each listed widget, or this object's own when the
// list is empty, stands lower by `share` of its height, and goes back up when it goes.
#include <vector>

#include "platform/engine/object.h"

namespace cd {

class BelowTopStrip : public Component {
 public:
  std::vector<Ref<Object>> widgets;
  float share = 1;  // of the strip's height

  void onUpdate() override;
  void onDisable() override;
  static void reflect(TypeBuilder<BelowTopStrip>& t);

 private:
  void lowerBy(float units);
  float lowered_ = 0;  // reference units the widgets stand lower now
};

}  // namespace cd
