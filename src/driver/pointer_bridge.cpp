#include "driver/pointer_bridge.h"

#include "platform/engine/engine.h"

namespace cd {

bool sendPointer(Engine&, const std::string&, float, float, int, std::string& error) {
  error = "pointer input is not available";
  return false;
}

std::optional<ScreenRect> widgetRect(Engine&, Object& object, std::string& error) {
  error = object.path() + " is not a widget";
  return std::nullopt;
}

}  // namespace cd
