#pragma once
// Reaching components of other subsystems through the type registry, by the names they are
// registered under. The level code then needs none of their headers, and a scene that lacks one
// of them (a test bench, a menu without the first-person kit) simply skips the call.
#include <string_view>
#include <vector>

#include "platform/engine/type_info.h"

namespace cd {
class Component;
}

// The first enabled component of that registered type in the live scenes, or null.
cd::Component* findComponentNamed(std::string_view typeName);

// Calls a registered operation with literal arguments; false when the type, the component or
// the operation is not there.
bool callOperation(cd::Component& target, std::string_view op, const std::vector<cd::Json>& args = {});
bool callOnFirst(std::string_view typeName, std::string_view op, const std::vector<cd::Json>& args = {});

// A class-wide field of a registered type, or null when that type or field is not registered
// (or has another type).
template <class T>
T* classFieldNamed(std::string_view typeName, std::string_view field) {
  const cd::TypeInfo* type = cd::TypeRegistry::find(typeName);
  const cd::ClassFieldInfo* f = type ? type->classField(field) : nullptr;
  if (!f || f->type() != cd::valueTypeOf<T>()) return nullptr;
  return static_cast<T*>(f->value);
}
