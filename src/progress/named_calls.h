#pragma once
// Class-wide fields of other components, reached through the type registry by the names they
// are registered under. The level reads the terrorists' kill counters this way, so that it
// builds and plays in scenes without any terrorist code at all (test benches, the menus).
#include <string_view>

#include "platform/engine/type_info.h"

// The field, or null when that type or field is not registered or has another type.
template <class T>
T* classFieldNamed(std::string_view typeName, std::string_view field) {
  const cd::TypeInfo* type = cd::TypeRegistry::find(typeName);
  const cd::ClassFieldInfo* f = type ? type->classField(field) : nullptr;
  if (!f || f->type() != cd::valueTypeOf<T>()) return nullptr;
  return static_cast<T*>(f->value);
}
