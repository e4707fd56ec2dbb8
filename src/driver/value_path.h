#pragma once
// Paths into the running game, as the driver and tests spell them:
//   GameManager.totalTarget            first live component of a type, then its fields
//   GameplayController::next           a class-wide field
//   /Canvas/HUD/Kills:Text.text        an object by path, a component on it, a field
//   GameData.Missions[0].Levels[2]     records and lists
//   time.timeScale, scene.name         engine values
// A field that holds an object or a component goes on with it; on either, .active,
// .activeInHierarchy, .name, .tag, .position and .childCount describe the object.
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/type_info.h"

namespace cd {

class Engine;
class Object;
class Component;

struct PathTarget {
  enum class Kind { Object, Component, Value, ObjectProperty, EngineValue } kind = Kind::Value;
  Object* object = nullptr;
  Component* component = nullptr;
  void* value = nullptr;
  const ValueType* type = nullptr;
  std::string property;  // object property or engine value name
};

class ValuePath {
 public:
  explicit ValuePath(Engine& engine) : engine_(engine) {}

  // Resolves a whole path; on failure returns nullopt and sets error.
  std::optional<PathTarget> resolve(std::string_view path, std::string& error);
  std::optional<Json> get(std::string_view path, std::string& error);
  bool set(std::string_view path, const Json& value, std::string& error);
  // The object a path ends on: an object, a component's object, or the object or component that a
  // field refers to. Null, with an error, for any other value.
  Object* resolveObject(std::string_view path, std::string& error);
  // "…Type.Operation" or "/A:Type.Operation" with JSON arguments, or "Type::Operation" for a
  // class operation.
  std::optional<Json> call(std::string_view path, const std::vector<Json>& args, std::string& error);

  static Json toJson(const PathTarget& target);

 private:
  std::optional<Json> callClassOperation(std::string_view path, const std::vector<Json>& args, std::string& error);
  Engine& engine_;
};

}  // namespace cd
