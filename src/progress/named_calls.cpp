/*
 * Finds components and runs their operations by registered name, reporting failure as null or
 * false.
 */
#include "progress/named_calls.h"

#include "platform/engine/engine.h"

cd::Component* findComponentNamed(std::string_view typeName) {
  const cd::TypeInfo* type = cd::TypeRegistry::find(typeName);
  if (!type) return nullptr;
  return cd::Engine::current().findObjectOfType(*type);
}

bool callOperation(cd::Component& target, std::string_view op, const std::vector<cd::Json>& args) {
  const cd::OpInfo* info = nullptr;
  // Goes from the object's own type up through its bases, so a derived type's operation hides a
  // base's of the same name.
  for (const cd::TypeInfo* t = &target.type(); t && !info; t = t->base()) info = t->op(op);
  if (!info) return false;
  if (args.empty() && info->call0) {
    info->call0(target);
    return true;
  }
  cd::ValueReader& reader = cd::Engine::current().liveReader();
  // The reader is shared: errors left from earlier would make this call look failed, and its own
  // are cleared again below.
  reader.errors.clear();
  cd::ValueWriter writer;
  info->invoke(target, args, reader, writer);
  bool ok = !reader.failed();
  reader.errors.clear();
  return ok;
}

bool callOnFirst(std::string_view typeName, std::string_view op, const std::vector<cd::Json>& args) {
  cd::Component* c = findComponentNamed(typeName);
  return c && callOperation(*c, op, args);
}
