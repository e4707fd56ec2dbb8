/*
 * Checks a driver's request against the UI system before acting on it. sendPointer() hands a
 * pointer phase to the matching UiSystem call, and widgetRect() asks the same system where an
 * object lies on the screen. Both report failure through their result, with the reason in error.
 */
#include "driver/pointer_bridge.h"

#include "platform/engine/engine.h"
#include "platform/ui/ui_system.h"

namespace cd {

bool sendPointer(Engine& engine, const std::string& phase, float x, float y, int id, std::string& error) {
  auto* ui = engine.system<UiSystem>();
  if (!ui) {
    error = "the UI system is not running";
    return false;
  }
  if (phase == "down") {
    ui->pointerDown(id, x, y);
  } else if (phase == "move") {
    ui->pointerMove(id, x, y);
  } else if (phase == "up") {
    ui->pointerUp(id, x, y);
  } else {
    error = "pointer phase must be down, move or up, not \"" + phase + "\"";
    return false;
  }
  return true;
}

std::optional<ScreenRect> widgetRect(Engine& engine, Object& object, std::string& error) {
  auto* ui = engine.system<UiSystem>();
  if (!ui) {
    error = "the UI system is not running";
    return std::nullopt;
  }
  // A Canvas on the object or above it is required before the UI system is asked for a rectangle.
  if (!object.getComponentInParent<Canvas>()) {
    error = object.path() + " is not under a Canvas, so it has no place on the screen";
    return std::nullopt;
  }
  UiRect r = ui->screenRect(object);
  // A width or height of 0 fails too, so a returned rectangle has a positive area.
  if (r.width <= 0 || r.height <= 0) {
    error = object.path() + " has an empty rectangle";
    return std::nullopt;
  }
  return ScreenRect{r.x, r.y, r.width, r.height};
}

}  // namespace cd
