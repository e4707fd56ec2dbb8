#pragma once
// Template members of Object and Component; included at the end of object.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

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
// What dynamic_cast says of a component as a T depends on nothing but the component's class:
// whether that class is a T, and how far its T part lies from its Component part. The UI's
// presses, the player's reach and the scripts' lookups ask it of the same few classes many
// thousand times a frame, and each dynamic_cast walks the class tree comparing type names; this
// asks dynamic_cast once per class and keeps the answer. The answers are facts about classes,
// never about a game, so one table serves every engine.
template <class T>
class ClassCast {
 public:
  static T* of(Component* c) {
    const std::type_info* from = &typeid(*c);
    const Known* k = find(from);
    if (!k) k = learn(from, dynamic_cast<T*>(c), c);
    return k->is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + k->offset) : nullptr;
  }

 private:
  struct Known {
    const std::type_info* from = nullptr;  // the class's own type (one class may have two)
    std::ptrdiff_t offset = 0;
    bool is = false;
  };
  static size_t slotOf(const std::type_info* from, size_t size) {
    return (reinterpret_cast<uintptr_t>(from) >> 4) * 0x9E3779B97F4A7C15ull >> 32 & (size - 1);
  }
  static const Known* find(const std::type_info* from) {
    if (table_.empty()) return nullptr;
    for (size_t i = slotOf(from, table_.size());; i = (i + 1) & (table_.size() - 1)) {
      if (table_[i].from == from) return &table_[i];
      if (!table_[i].from) return nullptr;
    }
  }
  static const Known* learn(const std::type_info* from, T* cast, Component* c) {
    if ((known_ + 1) * 2 > table_.size()) {
      std::vector<Known> old(std::max<size_t>(16, table_.size() * 2));
      old.swap(table_);
      for (const Known& k : old)
        if (k.from) place(k);
    }
    ++known_;
    return place({from, cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(c) : 0, cast != nullptr});
  }
  static const Known* place(const Known& k) {
    size_t i = slotOf(k.from, table_.size());
    while (table_[i].from) i = (i + 1) & (table_.size() - 1);
    table_[i] = k;
    return &table_[i];
  }
  static inline std::vector<Known> table_;
  static inline size_t known_ = 0;
};

// A component as a T, or null. A final type has no subtypes, so its components are exactly those
// made as it, which the type each component carries tells without a dynamic_cast: the UI's walks
// ask for a widget's rectangle, groups and canvas many times a press.
template <class T>
T* componentAs(Component* c, const TypeInfo* type) {
  if constexpr (std::is_final_v<T>) {
    return &c->type() == type ? static_cast<T*>(c) : nullptr;
  } else if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    return ClassCast<T>::of(c);
  }
}
}  // namespace detail

// A component as a T (a component type or an interface it takes), or null: dynamic_cast's
// answer, without its cost.
template <class T>
T* componentAs(Component* c) {
  using Plain = std::remove_cv_t<T>;
  return c ? detail::componentAs<Plain>(c, typeSlot<Plain>) : nullptr;
}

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
