#pragma once
// Template members of Object and Component; included at the end of object.h.
#include <type_traits>

#include "platform/engine/type_info.h"

namespace cd {

template <class T, class... Args>
T& Object::addComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  attach(std::move(c), typeOf<T>());
  return ref;
}

namespace detail {
// A component as a T, or null. A final type has no subtypes, so its components are exactly those
// made as it, which the type each component carries tells without a dynamic_cast: the UI's walks
// ask for a widget's rectangle, groups and canvas many times a press.
template <class T>
T* componentAs(Component* c, const TypeInfo* type) {
  if constexpr (std::is_final_v<T>) {
    return &c->type() == type ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}
}  // namespace detail

template <class T>
T* Object::getComponent() const {
  const TypeInfo* type = typeSlot<T>;
  for (const auto& c : components_)
    if (auto* t = detail::componentAs<T>(c.get(), type); t && !c->destroyed_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Object::getComponents() const {
  const TypeInfo* type = typeSlot<T>;
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = detail::componentAs<T>(c.get(), type); t && !c->destroyed_) out.push_back(t);
  return out;
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (const auto& child : children_)
    if (auto* t = child->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* Object::getComponentInParent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (auto* t = o->getComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}
template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
  return object_->getComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::getComponentInParent() const {
  return object_->getComponentInParent<T>();
}

}  // namespace cd
