/*
 * Does the run-time side of reflection: looks up fields, operations and enum names, keeps the
 * registry of component types, and converts values and references to and from JSON. A read goes
 * from readJson to the read function of the ValueType, which for a record goes on to the read
 * function of each field named in the JSON. The ValueReader travels along with the error list and
 * the path of the value at hand. Bad input is reported there and does not throw, while
 * registration mistakes throw std::logic_error.
 */
#include "platform/engine/type_info.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <stdexcept>

#include "platform/engine/assets.h"
#include "platform/engine/object.h"
#include "platform/engine/type_builder.h"

namespace cd {

// With the context ".size[1]" the stored text is ".size[1]: expected a number"; with no context
// the message stands alone, without a stray colon.
void ValueReader::error(std::string message) {
  errors.push_back(context.empty() ? message : context + ": " + message);
}

// base is the length the context had before the list was entered. With ".list[3]", base 5 and
// index 4 the result is ".list[4]". The largest 64-bit index has 20 digits, so the buffer is big
// enough.
void ValueReader::contextAt(size_t base, size_t index) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, index).ptr;
  context.resize(base);
  context.append("[").append(digits, end).append("]");
}

void ValueReader::contextAt(size_t base, std::string_view key) {
  context.resize(base);
  context.append(".").append(key);
}

Json ValueWriter::objectRef(const Object* object) {
  return object ? Json(object->path()) : Json(nullptr);
}
// Joins path and type with a colon, the form that readComponentRef takes apart again.
Json ValueWriter::componentRef(const Component* c) {
  return c ? Json(c->object().path() + ":" + std::string(c->typeName())) : Json(nullptr);
}

// When two names share a value the first one listed is returned, so an alias is written under the
// earlier name.
const std::string* EnumInfo::nameOf(int v) const {
  for (const auto& [n, value] : values)
    if (value == v) return &n;
  return nullptr;
}
// Returns a pointer so that null can mean an unknown name while 0 stays an ordinary value. It
// points into values and is good only as long as that is unchanged.
const int* EnumInfo::valueOf(std::string_view n) const {
  for (const auto& [name, value] : values)
    if (name == n) return &value;
  return nullptr;
}

// The end of the string is handled like a comma, so the last name is stored before the loop stops.
// "Left, Right" gives "Left" and "Right"; a trailing comma adds an empty name at the end, which
// keeps positions in step with the commas.
std::vector<std::string> splitEnumNames(const char* names) {
  std::vector<std::string> out;
  std::string cur;
  for (const char* p = names;; ++p) {
    if (*p == ',' || *p == 0) {
      auto b = cur.find_first_not_of(" \t\n");
      auto e = cur.find_last_not_of(" \t\n");
      out.push_back(b == std::string::npos ? "" : cur.substr(b, e - b + 1));
      cur.clear();
      if (*p == 0) break;
    } else {
      cur += *p;
    }
  }
  return out;
}

// Types are compared by address, which works because each registered type has one TypeInfo. A type
// counts as being itself.
bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base())
    if (t == &other) return true;
  return false;
}
// Searches the type before its bases, so the most derived entry with this name is found. op and
// classField below search the same way.
const FieldInfo* TypeInfo::field(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}
const OpInfo* TypeInfo::op(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const auto& o : t->ops)
      if (o.name == n) return &o;
  return nullptr;
}
const ClassFieldInfo* TypeInfo::classField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base())
    for (const auto& f : t->classFields)
      if (f.name == n) return &f;
  return nullptr;
}

// A trial read of the arguments that calls nothing: each value goes into scratch storage and is
// dropped, and only the errors remain.
bool OpInfo::checkArgs(const std::vector<Json>& values, ValueReader& reader) const {
  if (values.size() != args.size()) {
    reader.error(name + " expects " + std::to_string(args.size()) + " argument(s), got " +
                 std::to_string(values.size()));
    return false;
  }
  // The loop goes on after a bad argument, so each one that fails gets its own error.
  bool ok = true;
  for (size_t i = 0; i < args.size(); ++i) {
    const ValueType* t = args[i]();
    // Read into scratch storage of the right type through a throwaway record of one value.
    size_t before = reader.errors.size();
    switch (t->kind) {
      case ValueKind::Bool: { bool v; readJson(*t, &v, values[i], reader); break; }
      case ValueKind::Int: { int v; readJson(*t, &v, values[i], reader); break; }
      case ValueKind::Float: { float v; readJson(*t, &v, values[i], reader); break; }
      case ValueKind::Double: { double v; readJson(*t, &v, values[i], reader); break; }
      case ValueKind::String: { std::string v; readJson(*t, &v, values[i], reader); break; }
      case ValueKind::Vec2: { Vec2 v; readJson(*t, &v, values[i], reader); break; }
      case ValueKind::Vec3: { Vec3 v; readJson(*t, &v, values[i], reader); break; }
      case ValueKind::Color: { Color v; readJson(*t, &v, values[i], reader); break; }
      // storeEnum writes as many bytes as the enum has, up to eight, so the scratch value must be
      // the widest size.
      case ValueKind::Enum: { int64_t v = 0; readJson(*t, &v, values[i], reader); break; }
      case ValueKind::ObjectRef: { Ref<Object> v; readJson(*t, &v, values[i], reader); break; }
      case ValueKind::ComponentRef: { Ref<Component> v; readJson(*t, &v, values[i], reader); break; }
      default: break;  // other kinds are checked when called
    }
    ok = ok && reader.errors.size() == before;
  }
  return ok;
}

namespace {
// Type descriptions live as long as the program; the registry is never torn down, so that
// nothing registered is left unreachable at exit (and reported as leaked).
std::map<std::string, TypeInfo*, std::less<>>& registry() {
  // Made on first use, so types may be registered during static initialisation in whatever order
  // the sources run. std::less<> lets find take a string_view without building a string.
  static auto* r = new std::map<std::string, TypeInfo*, std::less<>>;
  return *r;
}
// Kept beside the map because the map sorts by name. registerComponent refuses a type whose base
// is not yet registered, so bases come before derived types here.
std::vector<const TypeInfo*>& registrationOrder() {
  static auto* order = new std::vector<const TypeInfo*>;
  return *order;
}
}  // namespace

const TypeInfo* TypeRegistry::find(std::string_view name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}
void TypeRegistry::add(TypeInfo* info) {
  // emplace changes nothing when the name is taken. Adding the same TypeInfo again is therefore
  // harmless, and a clash throws before the order list is touched. The pointer is kept as it is,
  // so it must stay valid for the whole run.
  auto [it, added] = registry().emplace(info->name, info);
  if (!added && it->second != info)
    throw std::logic_error("two component types are registered as \"" + info->name + "\"");
  if (added) registrationOrder().push_back(info);
}

void TypeRegistry::resetClassState() {
  for (const TypeInfo* t : registrationOrder()) {
    // Class fields go back to their initial values first, so the reset functions of the same type
    // already see them restored.
    for (const auto& f : t->classFields)
      if (f.reset) f.reset();
    for (auto reset : t->classResets) reset();
  }
}

namespace detail {
// Does not return, and registerComponent relies on that when a base is missing.
void unregisteredType(std::string_view cppName) {
  throw std::logic_error("component type " + std::string(cppName) +
                         " is used but not registered: add it to its folder's register_types.cpp");
}
}  // namespace detail
std::vector<const TypeInfo*> TypeRegistry::all() {
  std::vector<const TypeInfo*> out;
  // The result is sorted by name, not in order of registration.
  for (auto& [n, t] : registry()) out.push_back(t);
  return out;
}

namespace detail {

namespace {
// Has to pass before floatsOf is called, because floatsOf writes one float per element with no
// bound of its own. A check for 3 to 4 numbers is what keeps it inside a float[4].
bool numbers(JsonView j, size_t minCount, size_t maxCount) {
  if (!j.isArray() || j.size() < minCount || j.size() > maxCount) return false;
  for (JsonView e : j)
    if (!e.isNumber()) return false;
  return true;
}
// Every element of a list of numbers as a float; false (with the error said) when one is too
// large for a float.
bool floatsOf(JsonView j, float* out, ValueReader& r) {
  size_t i = 0;
  for (JsonView e : j) {
    auto f = e.asFloat();
    // out may be partly filled by now, which is why callers build the final value only when this
    // function returns true.
    if (!f) {
      r.error("element " + std::to_string(i) + " is out of range for a float");
      return false;
    }
    out[i++] = *f;
  }
  return true;
}
constexpr const char* kIntRange = "integer out of range (-2147483648 to 2147483647)";
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
bool parseHexColor(std::string_view s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

// Covers only the kinds with a case below; for others the result has a kind but no name and no
// read or write function.
ValueType makeBuiltin(ValueKind kind) {
  ValueType t{.kind = kind};
  switch (kind) {
    case ValueKind::Bool:
      t.name = "bool";
      t.write = [](const ValueType&, const void* v, ValueWriter&) { return Json(*static_cast<const bool*>(v)); };
      t.read = [](const ValueType&, void* v, JsonView j, ValueReader& r) {
        if (!j.isBool()) return r.error("expected true or false");
        *static_cast<bool*>(v) = j.asBool();
      };
      break;
    case ValueKind::Int:
      t.name = "int";
      t.write = [](const ValueType&, const void* v, ValueWriter&) { return Json(*static_cast<const int*>(v)); };
      t.read = [](const ValueType&, void* v, JsonView j, ValueReader& r) {
        if (auto n = j.asInt()) {
          *static_cast<int*>(v) = *n;
        } else if (j.isInteger() || (j.isNumber() && std::floor(j.asDouble()) == j.asDouble())) {
          // Whole numbers that asInt would not give are told apart from fractions: 3000000000 is
          // reported as out of range, while 2.5 differs from its floor of 2 and gets the other
          // message.
          r.error(kIntRange);
        } else {
          r.error("expected an integer");
        }
      };
      break;
    case ValueKind::Float:
      t.name = "float";
      t.write = [](const ValueType&, const void* v, ValueWriter&) { return Json(*static_cast<const float*>(v)); };
      t.read = [](const ValueType&, void* v, JsonView j, ValueReader& r) {
        if (!j.isNumber()) return r.error("expected a number");
        auto f = j.asFloat();
        // A number can be valid JSON and still not fit: 1e39 is above the largest float, about
        // 3.4e38.
        if (!f) return r.error("number out of range for a float");
        *static_cast<float*>(v) = *f;
      };
      break;
    case ValueKind::Double:
      t.name = "double";
      t.write = [](const ValueType&, const void* v, ValueWriter&) { return Json(*static_cast<const double*>(v)); };
      t.read = [](const ValueType&, void* v, JsonView j, ValueReader& r) {
        if (!j.isNumber()) return r.error("expected a number");
        if (!std::isfinite(j.asDouble())) return r.error("number out of range");
        *static_cast<double*>(v) = j.asDouble();
      };
      break;
    case ValueKind::String:
      t.name = "string";
      t.write = [](const ValueType&, const void* v, ValueWriter&) { return Json(*static_cast<const std::string*>(v)); };
      t.read = [](const ValueType&, void* v, JsonView j, ValueReader& r) {
        if (!j.isString()) return r.error("expected a string");
        static_cast<std::string*>(v)->assign(j.asString());
      };
      break;
    case ValueKind::Vec2:
      t.name = "Vec2";
      t.write = [](const ValueType&, const void* v, ValueWriter&) {
        auto p = static_cast<const Vec2*>(v);
        return Json::array({p->x, p->y});
      };
      t.read = [](const ValueType&, void* v, JsonView j, ValueReader& r) {
        if (!numbers(j, 2, 2)) return r.error("expected [x, y]");
        float f[2];
        if (floatsOf(j, f, r)) *static_cast<Vec2*>(v) = {f[0], f[1]};
      };
      break;
    case ValueKind::Vec3:
      t.name = "Vec3";
      t.write = [](const ValueType&, const void* v, ValueWriter&) {
        auto p = static_cast<const Vec3*>(v);
        return Json::array({p->x, p->y, p->z});
      };
      t.read = [](const ValueType&, void* v, JsonView j, ValueReader& r) {
        if (!numbers(j, 3, 3)) return r.error("expected [x, y, z]");
        float f[3];
        if (floatsOf(j, f, r)) *static_cast<Vec3*>(v) = {f[0], f[1], f[2]};
      };
      break;
    case ValueKind::Quat:
      t.name = "Rotation";
      t.write = [](const ValueType&, const void* v, ValueWriter&) {
        // Rotations are written as three angles, so one that was read from four numbers is saved
        // in the other form.
        Vec3 e = static_cast<const Quat*>(v)->eulerAngles();
        return Json::array({e.x, e.y, e.z});
      };
      t.read = [](const ValueType&, void* v, JsonView j, ValueReader& r) {
        float f[4];
        if (numbers(j, 3, 3)) {
          if (floatsOf(j, f, r)) *static_cast<Quat*>(v) = Quat::euler(f[0], f[1], f[2]);
        } else if (numbers(j, 4, 4)) {
          // Four numbers are the quaternion's own components. They are normalised because the
          // input need not have unit length.
          if (floatsOf(j, f, r)) *static_cast<Quat*>(v) = Quat{f[0], f[1], f[2], f[3]}.normalized();
        } else {
          r.error("expected Euler angles [x, y, z] in degrees");
        }
      };
      break;
    case ValueKind::Color:
      t.name = "Color";
      t.write = [](const ValueType&, const void* v, ValueWriter&) {
        auto c = static_cast<const Color*>(v);
        return Json::array({c->r, c->g, c->b, c->a});
      };
      t.read = [](const ValueType&, void* v, JsonView j, ValueReader& r) {
        Color c;
        // A string that is not a hex colour fails here and then fails numbers() too, since it is
        // no list, and so reaches the shared error below.
        if (j.isString() && parseHexColor(j.asString(), c)) {
          *static_cast<Color*>(v) = c;
        } else if (numbers(j, 3, 4)) {
          // Starting from 1 makes alpha opaque when only three numbers are given: [0.2, 0.4, 0.6]
          // is read with alpha 1.
          float f[4] = {1, 1, 1, 1};
          if (floatsOf(j, f, r)) *static_cast<Color*>(v) = {f[0], f[1], f[2], f[3]};
        } else {
          r.error("expected a colour [r, g, b, a] from 0 to 1 or \"#rrggbb\"");
        }
      };
      break;
    default: break;
  }
  return t;
}
}  // namespace

const ValueType* builtinValueType(ValueKind kind) {
  // The kind's numeric value is the index, so these entries must keep the order of ValueKind from
  // Bool to Color, and only these nine kinds may be asked for. A new built-in kind needs its place
  // here as well as a case in makeBuiltin.
  static const ValueType types[] = {makeBuiltin(ValueKind::Bool),  makeBuiltin(ValueKind::Int),
                                    makeBuiltin(ValueKind::Float), makeBuiltin(ValueKind::Double),
                                    makeBuiltin(ValueKind::String), makeBuiltin(ValueKind::Vec2),
                                    makeBuiltin(ValueKind::Vec3),  makeBuiltin(ValueKind::Quat),
                                    makeBuiltin(ValueKind::Color)};
  return &types[static_cast<int>(kind)];
}

namespace {
// The signed types extend the sign, so -1 in a one-byte enum loads as -1 and not 255. Four-byte
// enums take the default case.
int64_t loadEnum(const void* v, size_t size) {
  switch (size) {
    case 1: return *static_cast<const int8_t*>(v);
    case 2: return *static_cast<const int16_t*>(v);
    case 8: return *static_cast<const int64_t*>(v);
    default: return *static_cast<const int32_t*>(v);
  }
}
void storeEnum(void* v, size_t size, int value) {
  switch (size) {
    case 1: *static_cast<int8_t*>(v) = static_cast<int8_t>(value); break;
    case 2: *static_cast<int16_t*>(v) = static_cast<int16_t>(value); break;
    case 8: *static_cast<int64_t*>(v) = value; break;
    default: *static_cast<int32_t*>(v) = value; break;
  }
}
}  // namespace

Json writeEnum(const ValueType& t, const void* v, size_t size) {
  int value = static_cast<int>(loadEnum(v, size));
  if (const std::string* n = t.enumInfo()->nameOf(value)) return *n;
  // A value without a name is written as its number, so the output still shows what was stored.
  return value;
}

void readEnum(const ValueType& t, void* v, JsonView j, ValueReader& r, size_t size) {
  const EnumInfo* info = t.enumInfo();
  // Accepts a name or a number that has a name. Anything else falls through to the single error
  // below, which lists the allowed names.
  if (j.isString()) {
    if (const int* value = info->valueOf(j.asString())) return storeEnum(v, size, *value);
  } else if (auto value = j.asInt()) {
    if (info->nameOf(*value)) return storeEnum(v, size, *value);
  }
  std::string names;
  for (const auto& [n, value] : info->values) names += (names.empty() ? "" : ", ") + n;
  r.error("expected one of " + info->name + " (" + names + ")");
}

// Fields of the type itself come first, then those of its bases. Names should be distinct along
// the whole chain, since they share one JSON object.
Json writeRecord(const TypeInfo& type, const void* value, ValueWriter& w) {
  Json out = Json::object();
  for (const TypeInfo* t = &type; t; t = t->base())
    for (const auto& f : t->fields) {
      const ValueType* vt = f.type();
      out[f.name] = vt->write(*vt, f.get(value), w);
    }
  return out;
}

void readRecord(const TypeInfo& type, void* value, JsonView j, ValueReader& r) {
  if (!j.isObject()) return r.error("expected a record of " + type.name);
  const size_t outer = r.context.size();
  // Walks the JSON's keys and not the type's fields, so a misspelt key is reported and a field
  // that is absent is left alone.
  for (auto [key, v] : j.items()) {
    const FieldInfo* f = type.field(key);
    // Set before the lookup result is tested, so that the error for an unknown field names its
    // key.
    r.contextAt(outer, key);
    if (!f) {
      r.error("unknown field of " + type.name);
      continue;
    }
    const ValueType* vt = f->type();
    // Writes directly into value, and a failed field does not undo the others. A caller that needs
    // all or nothing reads into a copy, as the record branch of valueTypeOf does.
    vt->read(*vt, f->access(value), v, r);
  }
  r.context.resize(outer);
}

Json writeObjectRef(const Object* o, ValueWriter& w) { return w.objectRef(o); }
Json writeComponentRef(const Component* c, ValueWriter& w) { return w.componentRef(c); }

namespace {
// handled separates two kinds of null. When false, the JSON is no handle and the caller should try
// it as a path; when true, the matter is settled, whether by an error or by what the handle
// resolved to.
void* readHandle(JsonView j, ValueReader& r, bool& handled) {
  handled = false;
  JsonView h = j.isObject() ? j.find("$handle") : JsonView();
  if (!h) return nullptr;
  handled = true;
  // Range is checked before the casts below, where 4294967296 would otherwise wrap to 0.
  auto part = [](JsonView n) { return n.isInteger() && n.asInt64() && *n.asInt64() >= 0 && *n.asInt64() <= UINT32_MAX; };
  if (!r.acceptsHandles() || !h.isArray() || h.size() != 2 || !part(h[0]) || !part(h[1])) {
    r.error("expected a path");
    return nullptr;
  }
  return HandleTable::resolve(Handle{static_cast<uint32_t>(*h[0].asInt64()), static_cast<uint32_t>(*h[1].asInt64())});
}
}  // namespace

Object* readObjectRef(JsonView j, ValueReader& r) {
  if (j.isNull()) return nullptr;
  bool handled;
  // The condition tests handled and not p, so a handle that resolves to null ends here and is not
  // tried as a path.
  if (void* p = readHandle(j, r, handled); handled) return static_cast<Object*>(p);
  if (!j.isString()) {
    r.error("expected an object path like \"/Canvas/Panel\" or null");
    return nullptr;
  }
  Object* o = r.findObject(j.asString());
  if (!o) r.error("no object at \"" + std::string(j.asString()) + "\"");
  return o;
}

Component* readComponentRef(JsonView j, const TypeInfo* type, ValueReader& r) {
  if (j.isNull()) return nullptr;
  bool handled;
  if (void* p = readHandle(j, r, handled); handled) return static_cast<Component*>(p);
  if (!j.isString()) {
    r.error("expected a component path like \"/Canvas/Label:Text\" or null");
    return nullptr;
  }
  std::string_view path = j.asString();
  std::string_view typeName;
  // Splits at the last colon: "/Canvas/Label:Text" has it at 13, giving the type "Text" and the
  // path "/Canvas/Label". Without a colon the field's own type decides which component is looked
  // for.
  if (auto colon = path.rfind(':'); colon != std::string_view::npos) {
    typeName = path.substr(colon + 1);
    path = path.substr(0, colon);
  }
  Object* o = r.findObject(path);
  if (!o) {
    r.error("no object at \"" + std::string(path) + "\"");
    return nullptr;
  }
  const TypeInfo* want = type;
  if (!typeName.empty()) {
    want = TypeRegistry::find(typeName);
    if (!want) {
      r.error("unknown component type \"" + std::string(typeName) + "\"");
      return nullptr;
    }
    // The named type may be the field's type or one derived from it. With no field type given, any
    // registered type is accepted.
    if (type && !want->isA(*type)) {
      r.error(std::string(typeName) + " is not a " + type->name);
      return nullptr;
    }
  }
  // want is null when neither the path nor the caller gave a type; that ends in the "no such
  // component" error.
  Component* c = want ? o->getComponent(*want) : nullptr;
  if (!c) r.error("\"" + std::string(path) + "\" has no " + (want ? want->name : std::string("such")) + " component");
  return c;
}

AssetBase* readAsset(JsonView j, const char* kind, ValueReader& r) {
  if (j.isNull()) return nullptr;
  if (!j.isString()) {
    r.error(std::string("expected the name of a ") + kind + " asset or null");
    return nullptr;
  }
  std::string why;
  // findAsset gives the reason for a failure in why. A null from here without an error means the
  // JSON itself was null, and callers tell the two apart by the error count.
  AssetBase* a = r.findAsset(kind, j.asString(), why);
  if (!a) r.error(why);
  return a;
}

}  // namespace detail

void readJson(const ValueType& type, void* value, const Json& j, ValueReader& r) {
  // Held in a local for the whole read, because the view from root() looks into it. A read
  // function must copy what it keeps.
  JsonDoc doc = JsonDoc::fromJson(j);
  type.read(type, value, doc.root(), r);
}
}  // namespace cd
