/*
 * Turns C++ types into run-time descriptions that read, write and call them through JSON.
 * valueTypeOf picks one static ValueType per C++ type at compile time, and a type's reflect()
 * hands its members to a TypeBuilder, which stores them in a TypeInfo as functions on untyped
 * pointers. registerComponent fills such a TypeInfo, adds it to the registry and last of all sets
 * typeSlot<T>; a plain record gets its own from recordInfo on first use. Reads report failure
 * through ValueReader::errors, so a compound read compares the error count before and after and
 * stores only if it has not grown.
 */
#pragma once
// Builds type descriptions from C++ types: value types for fields, operations and class-wide
// fields (valueTypeOf), the builder a type's reflect() fills in, and registerComponent. Include it
// in the sources that register types or define reflect(), not in headers that others include: it
// brings the whole JSON library with it.
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/handle.h"
#include "platform/engine/json_doc.h"
#include "platform/engine/math.h"
#include "platform/engine/type_info.h"

namespace cd {

// ---- value types -------------------------------------------------------------------------

template <class T>
const ValueType* valueTypeOf();

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
// A reflect inherited from a base satisfies this too. Since that one takes the base's builder, a
// type derived from a reflecting type has to declare its own.
template <class T>
concept HasReflect = requires { &T::reflect; };
// The pointer is only a tag that carries the enum's type and is passed as null. The matching
// cdEnumInfo is normally found by argument-dependent lookup, so it belongs in the enum's own
// namespace.
template <class T>
concept HasEnumInfo = std::is_enum_v<T> && requires(T* p) { cdEnumInfo(p); };
template <class T>
concept IsAssetRef = requires { T::isAssetRef; };
template <class T>
concept IsEvent = requires { T::isEvent; };
// Declared ahead because valueTypeOf and recordInfo need each other: a record's fields may be
// records too.
template <class T>
const TypeInfo* recordInfo();
const ValueType* builtinValueType(ValueKind kind);
// size is the sizeof of the enum, which tells the shared code how many bytes to store.
void readEnum(const ValueType&, void*, JsonView, ValueReader&, size_t size);
Json writeEnum(const ValueType&, const void*, size_t size);
Json writeRecord(const TypeInfo& type, const void* value, ValueWriter& w);
void readRecord(const TypeInfo& type, void* value, JsonView j, ValueReader& r);
Json writeObjectRef(const Object* o, ValueWriter& w);
Json writeComponentRef(const Component* c, ValueWriter& w);
Object* readObjectRef(JsonView j, ValueReader& r);
Component* readComponentRef(JsonView j, const TypeInfo* type, ValueReader& r);
AssetBase* readAsset(JsonView j, const char* kind, ValueReader& r);
}  // namespace detail

// Reads a value made in code or sent by the driver, through the same checks as a scene file's.
void readJson(const ValueType& type, void* value, const Json& j, ValueReader& r);

// The first matching branch wins, so a type that is an asset reference or an event is treated as
// that even if it also has a reflect(). The returned pointer is the same on each call for one T
// and is never freed.
template <class T>
const ValueType* valueTypeOf() {
  using namespace detail;
  if constexpr (std::is_same_v<T, bool>) return builtinValueType(ValueKind::Bool);
  else if constexpr (std::is_same_v<T, int>) return builtinValueType(ValueKind::Int);
  else if constexpr (std::is_same_v<T, float>) return builtinValueType(ValueKind::Float);
  else if constexpr (std::is_same_v<T, double>) return builtinValueType(ValueKind::Double);
  else if constexpr (std::is_same_v<T, std::string>) return builtinValueType(ValueKind::String);
  else if constexpr (std::is_same_v<T, Vec2>) return builtinValueType(ValueKind::Vec2);
  else if constexpr (std::is_same_v<T, Vec3>) return builtinValueType(ValueKind::Vec3);
  else if constexpr (std::is_same_v<T, Quat>) return builtinValueType(ValueKind::Quat);
  else if constexpr (std::is_same_v<T, Color>) return builtinValueType(ValueKind::Color);
  else if constexpr (HasEnumInfo<T>) {
    static const ValueType t{
        .kind = ValueKind::Enum,
        .name = cdEnumInfo(static_cast<T*>(nullptr)).name,
        .write = [](const ValueType& vt, const void* v, ValueWriter&) { return writeEnum(vt, v, sizeof(T)); },
        .read = [](const ValueType& vt, void* v, JsonView j, ValueReader& r) { readEnum(vt, v, j, r, sizeof(T)); },
        .enumInfo = [] { return &cdEnumInfo(static_cast<T*>(nullptr)); }};
    return &t;
  } else if constexpr (IsVector<T>::value) {
    using E = typename IsVector<T>::Element;
    // Names nest: a vector of vectors of int is "List<List<int>>". Elements are handed on by
    // address, so std::vector<bool>, whose elements have no address of their own, does not fit
    // here.
    static const ValueType t{
        .kind = ValueKind::List,
        .name = "List<" + valueTypeOf<E>()->name + ">",
        .write =
            [](const ValueType&, const void* v, ValueWriter& w) {
              Json out = Json::array();
              for (const E& e : *static_cast<const T*>(v)) out.push_back(valueTypeOf<E>()->write(*valueTypeOf<E>(), &e, w));
              return out;
            },
        .read =
            [](const ValueType&, void* v, JsonView j, ValueReader& r) {
              if (!j.isArray()) return r.error("expected a list");
              // Read aside and swapped in only when every element read: a rejected list changes nothing.
              T list(j.size());
              // The count is compared, not just tested for zero, because the reader may already
              // hold errors from an earlier field that must not cause this list to be refused.
              const size_t before = r.errors.size();
              // contextAt cuts the context back to this length before it adds an index. Without it
              // the second element of ".points" would be reported as ".points[0][1]" in place of
              // ".points[1]".
              const size_t outer = r.context.size();
              const ValueType* element = valueTypeOf<E>();
              size_t i = 0;
              for (JsonView e : j) {
                r.contextAt(outer, i);
                element->read(*element, &list[i++], e, r);
              }
              // Without this, errors found later by the caller would carry the last element's
              // index.
              r.context.resize(outer);
              if (r.errors.size() == before) static_cast<T*>(v)->swap(list);
            },
        .element = [] { return valueTypeOf<E>(); },
        .listSize = [](const void* v) { return static_cast<const T*>(v)->size(); },
        .listAt = [](void* v, size_t i) -> void* { return &(*static_cast<T*>(v))[i]; }};
    return &t;
  } else if constexpr (IsRef<T>::value) {
    using Target = typename IsRef<T>::Target;
    if constexpr (std::is_same_v<Target, Object>) {
      static const ValueType t{
          .kind = ValueKind::ObjectRef,
          .name = "Object",
          .write = [](const ValueType&, const void* v, ValueWriter& w) { return writeObjectRef(static_cast<const T*>(v)->get(), w); },
          .read =
              [](const ValueType&, void* v, JsonView j, ValueReader& r) {
                const size_t before = r.errors.size();
                Object* o = readObjectRef(j, r);
                // A JSON null gives a null pointer and no error, so it clears the reference. A
                // path that finds nothing also gives null, but with an error, and then the old
                // reference stays.
                if (r.errors.size() == before) *static_cast<T*>(v) = o;
              },
          .refObject = [](const void* v) -> Object* { return static_cast<const T*>(v)->get(); }};
      return &t;
    } else {
      static const ValueType t{
          .kind = ValueKind::ComponentRef,
          .name = "Ref",
          .write = [](const ValueType&, const void* v, ValueWriter& w) { return writeComponentRef(static_cast<const T*>(v)->get(), w); },
          .read =
              [](const ValueType&, void* v, JsonView j, ValueReader& r) {
                const size_t before = r.errors.size();
                // The slot is read at each call and not kept from when this description was built,
                // so a target type registered afterwards is still the one checked against.
                Component* c = readComponentRef(j, typeSlot<Target>, r);
                if (r.errors.size() == before) *static_cast<T*>(v) = static_cast<Target*>(c);
              },
          .componentType = [] { return typeSlot<Target>; },
          .refComponent = [](const void* v) -> Component* { return static_cast<const T*>(v)->get(); }};
      return &t;
    }
  } else if constexpr (IsAssetRef<T>) {
    static const ValueType t{
        .kind = ValueKind::Asset,
        .name = T::kind,
        .write =
            [](const ValueType&, const void* v, ValueWriter&) {
              const auto* asset = static_cast<const T*>(v)->get();
              return asset ? Json(asset->name) : Json(nullptr);
            },
        .read =
            [](const ValueType&, void* v, JsonView j, ValueReader& r) {
              const size_t before = r.errors.size();
              AssetBase* a = detail::readAsset(j, T::kind, r);
              if (r.errors.size() == before) static_cast<T*>(v)->set(a);
            },
        .assetKind = T::kind};
    return &t;
  } else if constexpr (IsEvent<T>) {
    static const ValueType t{
        .kind = ValueKind::Event,
        .name = "Event",
        .write = [](const ValueType&, const void* v, ValueWriter& w) { return static_cast<const T*>(v)->toJson(w); },
        .read = [](const ValueType&, void* v, JsonView j, ValueReader& r) { static_cast<T*>(v)->fromJson(j, r); }};
    return &t;
  } else if constexpr (HasReflect<T>) {
    static const ValueType t{
        .kind = ValueKind::Record,
        .name = recordInfo<T>()->name,
        .write = [](const ValueType&, const void* v, ValueWriter& w) { return writeRecord(*recordInfo<T>(), v, w); },
        .read =
            [](const ValueType&, void* v, JsonView j, ValueReader& r) {
              // Into a copy first, so that a record with one bad field keeps all its old values.
              T copy = *static_cast<const T*>(v);
              const size_t before = r.errors.size();
              // readRecord visits only the keys present in the JSON, and the copy started from the
              // current value, so fields left out keep what they had.
              readRecord(*recordInfo<T>(), &copy, j, r);
              if (r.errors.size() == before) *static_cast<T*>(v) = std::move(copy);
            },
        .record = [] { return recordInfo<T>(); }};
    return &t;
  } else {
    // The condition is false for every T but depends on T, so it is judged only when this branch
    // is instantiated. A plain false could stop the build for supported types as well.
    static_assert(sizeof(T) == 0, "this field type is not reflectable");
  }
}

// ---- builders ----------------------------------------------------------------------------

namespace detail {
template <class R>
Json writeResult(R&& value, ValueWriter& w) {
  using D = std::decay_t<R>;
  const ValueType* t = valueTypeOf<D>();
  return t->write(*t, &value, w);
}
template <class A>
std::decay_t<A> readArg(const Json& j, ValueReader& r) {
  // On a failed read this default value is what comes back, so the caller has to check the reader
  // before using it.
  std::decay_t<A> value{};
  readJson(*valueTypeOf<std::decay_t<A>>(), &value, j, r);
  return value;
}
void startSequenceOn(Component& c, Sequence&& s);

// Without a body here, a member pointer that fits neither specialisation fails to compile. That
// includes noexcept and ref-qualified methods, whose types differ from the plain ones below.
template <class M>
struct MethodTraits;
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...)> {
  using Result = R;
  using Args = std::tuple<std::decay_t<A>...>;
  static constexpr size_t arity = sizeof...(A);
};
template <class C, class R, class... A>
struct MethodTraits<R (C::*)(A...) const> : MethodTraits<R (C::*)(A...)> {};

// Expects args to hold at least one entry for each parameter: the indexing below is unchecked, and
// op() compares the sizes first.
template <class T, class M, size_t... I>
Json callWith(T& self, M method, const std::vector<Json>& args, ValueReader& r, ValueWriter& w,
              std::index_sequence<I...>) {
  using Traits = MethodTraits<M>;
  using R = typename Traits::Result;
  // Braces make the reads run from left to right, so errors come out in argument order.
  typename Traits::Args values{readArg<std::tuple_element_t<I, typename Traits::Args>>(args[I], r)...};
  // Tested after all arguments are read, so one call reports each bad argument and the method
  // never runs with a half-read set.
  if (r.failed()) return nullptr;
  if constexpr (std::is_same_v<R, void>) {
    (self.*method)(std::get<I>(values)...);
    return nullptr;
  } else if constexpr (std::is_same_v<R, Sequence>) {
    // A sequence has no result to write: it is handed over to be run on the component, and the
    // caller gets null.
    startSequenceOn(self, (self.*method)(std::get<I>(values)...));
    return nullptr;
  } else {
    return writeResult((self.*method)(std::get<I>(values)...), w);
  }
}
// The counterpart of callWith for a function without an instance. With no parameters the pack
// below is empty and args goes unread, hence maybe_unused.
template <class R, class... A, size_t... I>
Json callFunction(R (*function)(A...), [[maybe_unused]] const std::vector<Json>& args, ValueReader& r, ValueWriter& w,
                  std::index_sequence<I...>) {
  std::tuple<std::decay_t<A>...> values{readArg<A>(args[I], r)...};
  if (r.failed()) return nullptr;
  if constexpr (std::is_same_v<R, void>) {
    function(std::get<I>(values)...);
    return nullptr;
  } else {
    return writeResult(function(std::get<I>(values)...), w);
  }
}
// Stores the addresses of the valueTypeOf functions without calling them, so for (int, Vec3) it
// gives two pointers, and neither description is built until somebody asks.
template <class Tuple, size_t... I>
std::vector<const ValueType* (*)()> argTypes(std::index_sequence<I...>) {
  return {&valueTypeOf<std::tuple_element_t<I, Tuple>>...};
}
}  // namespace detail

// Writes straight into the TypeInfo it refers to, which has to outlive it. Names should be
// distinct within a type, since lookup returns the first match in the order they were added.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // Members of a base class register on the derived type too.
  template <class F, class B>
    requires std::is_base_of_v<B, T>
  TypeBuilder& field(std::string name, F B::*member) {
    // The accessor takes a bare address for a T, while component callers pass the address of the
    // Component part. That part must therefore lie at the start of T, which another polymorphic
    // base listed before it would break.
    info_.fields.push_back(FieldInfo{
        std::move(name), &valueTypeOf<F>,
        [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); }});
    return *this;
  }

  template <class F>
  TypeBuilder& classField(std::string name, F* value) {
    // The reset value is copied here, so *value must already hold its initial value at
    // registration. If it is 3 now and 7 later, a reset puts back 3.
    info_.classFields.push_back(
        ClassFieldInfo{std::move(name), &valueTypeOf<F>, value, [value, initial = F(*value)] { *value = initial; }});
    return *this;
  }

  // Class-wide state that the driver does not see (single instances, caches) and that a new run
  // must not inherit: reset is called with every new engine, with the class fields.
  TypeBuilder& classState(void (*reset)()) {
    info_.classResets.push_back(reset);
    return *this;
  }

  // For a type looked for many times a frame: the engine lists its live components as it
  // enables and disables them (Engine::liveComponents), in place of a walk of the scenes.
  TypeBuilder& keepLiveList() {
    info_.keepsLiveList = true;
    return *this;
  }

  template <class M>
  TypeBuilder& op(std::string name, M method) {
    using Traits = detail::MethodTraits<M>;
    using R = typename Traits::Result;
    constexpr size_t arity = Traits::arity;
    OpInfo op;
    op.name = std::move(name);
    op.args = detail::argTypes<typename Traits::Args>(std::make_index_sequence<arity>{});
    if constexpr (!std::is_same_v<R, void> && !std::is_same_v<R, Sequence>) op.result = &valueTypeOf<std::decay_t<R>>;
    op.isSequence = std::is_same_v<R, Sequence>;
    op.invoke = [method](Component& c, const std::vector<Json>& args, ValueReader& r, ValueWriter& w) -> Json {
      if (args.size() != arity) {
        r.error("expects " + std::to_string(arity) + " argument(s), got " + std::to_string(args.size()));
        return nullptr;
      }
      return detail::callWith(static_cast<T&>(c), method, args, r, w, std::make_index_sequence<arity>{});
    };
    if constexpr (arity == 0) {
      // A short way to run an operation without JSON or a reader; any result is dropped.
      op.call0 = [method](Component& c) {
        if constexpr (std::is_same_v<R, Sequence>) detail::startSequenceOn(c, (static_cast<T&>(c).*method)());
        else (void)(static_cast<T&>(c).*method)();
      };
    }
    info_.ops.push_back(std::move(op));
    return *this;
  }

  // A class operation (a static member function), callable with no instance at all.
  template <class R, class... A>
  TypeBuilder& classOp(std::string name, R (*function)(A...)) {
    static_assert(!std::is_same_v<R, Sequence>, "a timed sequence belongs to an instance");
    constexpr size_t arity = sizeof...(A);
    OpInfo op;
    op.name = std::move(name);
    op.classWide = true;
    op.args = detail::argTypes<std::tuple<std::decay_t<A>...>>(std::make_index_sequence<arity>{});
    if constexpr (!std::is_same_v<R, void>) op.result = &valueTypeOf<std::decay_t<R>>;
    op.invokeClass = [function](const std::vector<Json>& args, ValueReader& r, ValueWriter& w) -> Json {
      if (args.size() != arity) {
        r.error("expects " + std::to_string(arity) + " argument(s), got " + std::to_string(args.size()));
        return nullptr;
      }
      return detail::callFunction(function, args, r, w, std::make_index_sequence<arity>{});
    };
    // Lets a caller that holds an instance use invoke for either kind of operation. It captures a
    // copy of the function rather than op itself, because op is moved into the list below.
    op.invoke = [call = op.invokeClass](Component&, const std::vector<Json>& args, ValueReader& r, ValueWriter& w) {
      return call(args, r, w);
    };
    if constexpr (arity == 0) op.call0 = [function](Component&) { (void)function(); };
    info_.ops.push_back(std::move(op));
    return *this;
  }

 private:
  TypeInfo& info_;
};

namespace detail {
template <class T>
std::unique_ptr<Component> createComponent() {
  return std::make_unique<T>();
}
// &T::onUpdate has the type of the class that declares it, so it stays a Component member pointer
// only when nothing overrides it. If B overrides onUpdate and D derives from B without doing so, D
// still gets the flag. The signatures here must match Component's exactly, or every type would
// seem to override the hook.
template <class T>
uint32_t hookFlags() {
  uint32_t f = 0;
  if constexpr (!std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>) f |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>) f |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onFixedUpdate), void (Component::*)()>) f |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onGui), void (Component::*)()>) f |= kHookGui;
  return f;
}
template <class T>
Json defaultsOf(ValueWriter& w, const TypeInfo& info) {
  T instance{};
  return writeRecord(info, &instance, w);
}
template <class T>
const TypeInfo* recordInfo() {
  // Runs once per record type, and the result is kept for good. field() stores only the address of
  // valueTypeOf, so a record holding a list of itself does not re-enter this static while it is
  // being set up.
  static TypeInfo* info = [] {
    auto* t = new TypeInfo;
    t->name = T::kTypeName;
    TypeBuilder<T> b(*t);
    T::reflect(b);
    t->defaults = [t](ValueWriter& w) { return defaultsOf<T>(w, *t); };
    return t;
  }();
  return info;
}
}  // namespace detail

// Registers a component type under its scene-file name; the type may define
//   static void reflect(cd::TypeBuilder<T>&)
// to list its fields, operations and class-wide fields. Each folder calls this for its own types
// from its register_types.cpp. Registering the same type again returns the first registration; a
// second type under a name already taken, or a base registered after the type built on it, is an
// error.
template <class T, class Base = Component>
const TypeInfo& registerComponent(const char* name) {
  static_assert(std::is_base_of_v<Component, T>, "only components register this way");
  // The slot is filled only at the very end, so a non-null one means a finished registration. A
  // repeat call under a different name gets the first registration, and the new name is ignored.
  if (typeSlot<T>) return *typeSlot<T>;
  // Held until the registry takes it: a name already taken throws, and must leave nothing behind.
  auto owned = std::make_unique<TypeInfo>();
  auto* info = owned.get();
  info->name = name;
  info->create = &detail::createComponent<T>;
  if constexpr (!std::is_same_v<Base, Component>) {
    static_assert(std::is_base_of_v<Base, T>);
    // This throws, so a missing base ends the registration before anything has been added.
    if (!typeSlot<Base>) detail::unregisteredType(detail::cppNameOf<Base>());
    info->baseSlot = &typeSlot<Base>;
  }
  info->hooks = detail::hookFlags<T>();
  TypeBuilder<T> b(*info);
  if constexpr (detail::HasReflect<T>) T::reflect(b);
  info->defaults = [info](ValueWriter& w) {
    auto c = info->create();
    return detail::writeRecord(*info, c.get(), w);
  };
  // The order matters: add may throw, and only after it succeeds may ownership be given up and the
  // slot set. The defaults function above holds the raw pointer, which stays valid because a
  // registered TypeInfo is not freed.
  TypeRegistry::add(info);
  owned.release();
  typeSlot<T> = info;
  return *info;
}
}  // namespace cd
