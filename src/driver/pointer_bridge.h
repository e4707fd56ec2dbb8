#pragma once
// The driver's way into pointer input: the same routing a real touch or mouse gets.
#include <optional>
#include <string>

namespace cd {

class Engine;
class Object;

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
};

// phase: "down", "move" or "up"; x and y in screen pixels.
bool sendPointer(Engine& engine, const std::string& phase, float x, float y, int id, std::string& error);
// The widget's rectangle in screen pixels, or nullopt (with error) when it has none.
std::optional<ScreenRect> widgetRect(Engine& engine, Object& object, std::string& error);

}  // namespace cd
