#pragma once
// The type registry: every component type and record type names its fields (with the scene
// author's defaults), its operations with their argument types and its class-wide fields once.
// Scene loading, widget bindings, named messages, delayed calls and the automation driver all
// work from this one list.
//
// This header holds what a component's header needs: the descriptions, the registry, typeOf<T>()
// and CD_ENUM. The templates that build descriptions from C++ types (valueTypeOf, TypeBuilder,
// registerComponent) are in type_builder.h, which only the sources that register types or
// define reflect() include: it brings the whole JSON library with it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace cd {

using Json = nlohmann::json;

class Object;
class Component;
class Sequence;
class AssetBase;
class TypeInfo;
class JsonView;
struct ValueType;
template <class T>
class TypeBuilder;

enum class ValueKind {
  Bool, Int, Float, Double, String, Vec2, Vec3, Quat, Color, Enum,
  List, Record, ObjectRef, ComponentRef, Asset, Event
};

// Reads values from JSON (a scene file's tree, or a value from the driver or code): resolves
// object paths and asset names, and collects errors that say which field went wrong.
class ValueReader {
 public:
  virtual ~ValueReader() = default;
  virtual Object* findObject(std::string_view path) = 0;
  virtual AssetBase* findAsset(std::string_view kind, std::string_view name, std::string& error) = 0;
  // Handles written by a clone of live objects (refs that point outside the copied subtree).
  virtual bool acceptsHandles() const { return false; }

  void error(std::string message);
  bool failed() const { return !errors.empty(); }
  std::vector<std::string> errors;
  std::string context;  // the field being read, e.g. "Missions[0].Levels[2].reward"

  // Names one element ("[2]") or member (".reward") of what is being read, written over what
  // the previous one wrote after `base` (the context's length before the list or record): a
  // terrain of thousands of heights builds no string per height. Put back with
  // context.resize(base) at the end.
  void contextAt(size_t base, size_t index);
  void contextAt(size_t base, std::string_view key);
};

// Writes values as JSON; references become paths.
class ValueWriter {
 public:
  virtual ~ValueWriter() = default;
  virtual Json objectRef(const Object* object);
  virtual Json componentRef(const Component* component);
};

struct EnumInfo {
  std::string name;
  std::vector<std::pair<std::string, int>> values;
  const std::string* nameOf(int v) const;
  const int* valueOf(std::string_view n) const;
};

struct ValueType {
  ValueKind kind;
  std::string name;
  Json (*write)(const ValueType&, const void*, ValueWriter&) = nullptr;
  void (*read)(const ValueType&, void*, JsonView, ValueReader&) = nullptr;
  // Lists
  const ValueType* (*element)() = nullptr;
  size_t (*listSize)(const void*) = nullptr;
  void* (*listAt)(void*, size_t) = nullptr;
  // Records
  const TypeInfo* (*record)() = nullptr;
  // Object and component references
  const TypeInfo* (*componentType)() = nullptr;
  Object* (*refObject)(const void*) = nullptr;
  Component* (*refComponent)(const void*) = nullptr;
  // Enums
  const EnumInfo* (*enumInfo)() = nullptr;
  // Assets
  const char* assetKind = nullptr;
};

struct FieldInfo {
  std::string name;
  const ValueType* (*type)() = nullptr;
  std::function<void*(void*)> access;  // owner -> field
  const void* get(const void* owner) const { return access(const_cast<void*>(owner)); }
};

struct ClassFieldInfo {
  std::string name;
  const ValueType* (*type)() = nullptr;
  void* value = nullptr;
  std::function<void()> reset;  // back to the value it had when its type registered
};

struct OpInfo {
  std::string name;
  std::vector<const ValueType* (*)()> args;
  const ValueType* (*result)() = nullptr;  // null: returns nothing
  bool isSequence = false;
  // A class operation: it needs no instance, and invokeClass calls it without one. Called on an
  // instance (a widget binding, a named message) it works all the same.
  bool classWide = false;
  // Converts the JSON arguments, calls, and writes the result (null when there is none).
  std::function<Json(Component&, const std::vector<Json>&, ValueReader&, ValueWriter&)> invoke;
  std::function<Json(const std::vector<Json>&, ValueReader&, ValueWriter&)> invokeClass;  // class operations only
  // Fast path for zero-argument calls (named messages, delayed calls, widget bindings).
  std::function<void(Component&)> call0;
  // Checks arguments without calling (scene validation of widget bindings).
  bool checkArgs(const std::vector<Json>& args, ValueReader& reader) const;
};

enum HookFlags : uint32_t {
  kHookUpdate = 1, kHookLateUpdate = 2, kHookFixedUpdate = 4, kHookGui = 8
};

class TypeInfo {
 public:
  std::string name;
  std::unique_ptr<Component> (*create)() = nullptr;  // null for records
  const TypeInfo* const* baseSlot = nullptr;         // the registered base component type
  uint32_t hooks = 0;
  // The engine keeps a list of the live components of this type (Engine::liveComponents).
  bool keepsLiveList = false;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<ClassFieldInfo> classFields;
  std::vector<void (*)()> classResets;  // class-wide state that is not a field (see classState)
  std::function<Json(ValueWriter&)> defaults;  // every field at its default, as JSON

  const TypeInfo* base() const { return baseSlot ? *baseSlot : nullptr; }
  bool isA(const TypeInfo& other) const;
  const FieldInfo* field(std::string_view n) const;
  const OpInfo* op(std::string_view n) const;
  const ClassFieldInfo* classField(std::string_view n) const;
};

class TypeRegistry {
 public:
  static const TypeInfo* find(std::string_view name);
  static void add(TypeInfo* info);
  static std::vector<const TypeInfo*> all();
  // Class-wide state belongs to one run of the game, that is one engine: every engine calls this
  // when it starts and when it ends. Each class field goes back to the value it had when its type
  // registered, then each type's classState resets run, types in registration order.
  static void resetClassState();
};

template <class T>
inline const TypeInfo* typeSlot = nullptr;

namespace detail {
// The C++ name of T, for errors about a type nobody registered.
template <class T>
std::string_view cppNameOf() {
  std::string_view f = __PRETTY_FUNCTION__;
  size_t b = f.find("T = ");
  if (b == std::string_view::npos) return f;
  b += 4;
  size_t e = f.find_first_of(";]", b);
  return f.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
}
[[noreturn]] void unregisteredType(std::string_view cppName);
}  // namespace detail

// The registered description of T. A type that was never registered is a programming error, said
// plainly, rather than a read through an empty slot.
template <class T>
const TypeInfo& typeOf() {
  const TypeInfo* t = typeSlot<T>;
  if (!t) [[unlikely]] detail::unregisteredType(detail::cppNameOf<T>());
  return *t;
}

std::vector<std::string> splitEnumNames(const char* names);
template <class E>
EnumInfo makeEnumInfo(const char* name, const char* names, std::vector<E> values) {
  EnumInfo info{name, {}};
  auto split = splitEnumNames(names);
  for (size_t i = 0; i < values.size() && i < split.size(); ++i)
    info.values.emplace_back(split[i], static_cast<int>(values[i]));
  return info;
}

}  // namespace cd

// Names the values of an enum, in the enum's own namespace: CD_ENUM(GameState, Gameplay, Paused)
#define CD_ENUM(E, ...)                                                                     \
  inline const ::cd::EnumInfo& cdEnumInfo(E*) {                                             \
    static const ::cd::EnumInfo info = ::cd::makeEnumInfo<E>(#E, #__VA_ARGS__, [] {         \
      using enum E;                                                                         \
      return std::vector<E>{__VA_ARGS__};                                                   \
    }());                                                                                   \
    return info;                                                                            \
  }
