#include "platform/fps/damage_receiver.h"

#include "platform/engine/object.h"

namespace cd {

DamageReceiver* findDamageReceiver(const Object& object) {
  for (const auto& component : object.components())
    if (auto* receiver = dynamic_cast<DamageReceiver*>(component.get())) return receiver;
  return nullptr;
}

}  // namespace cd
