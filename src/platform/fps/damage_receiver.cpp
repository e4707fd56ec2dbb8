#include "platform/fps/damage_receiver.h"

#include <utility>
#include <vector>

#include "platform/engine/object.h"

namespace cd {

namespace {
// Whether a component type can be hurt never changes, and the cross-cast that answers it is slow
// enough to show in a burst of fire, where every bullet asks it of everything near the impact:
// the answer is kept per registered type (types live as long as the program).
bool canBeHurt(const Component& component) {
  static std::vector<std::pair<const TypeInfo*, bool>> known;
  const TypeInfo* type = &component.type();
  for (const auto& [t, yes] : known)
    if (t == type) return yes;
  bool yes = dynamic_cast<const DamageReceiver*>(&component) != nullptr;
  known.emplace_back(type, yes);
  return yes;
}
}  // namespace

DamageReceiver* findDamageReceiver(const Object& object) {
  for (const auto& component : object.components())
    if (canBeHurt(*component)) return dynamic_cast<DamageReceiver*>(component.get());
  return nullptr;
}

}  // namespace cd
