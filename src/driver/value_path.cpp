/*
 * Turns a text path such as "/A/B:Door.items[2].name" into a PathTarget, then reads it, writes it
 * or calls an operation on it. resolve() picks the root from the way the path begins, splits the
 * rest into steps and lets each step replace the current target, following references on the way.
 * get(), set() and resolveObject() build on it, as does call() unless the path names a class
 * operation. Failure is an empty, null or false result with the reason in error.
 */
#include "driver/value_path.h"

#include <cctype>

#include "driver/json_text.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_builder.h"
#include "platform/ui/ui_system.h"

namespace cd {

namespace {

// The step functions let only these names become an ObjectProperty. toJson() relies on that: a
// name added here without a branch there would read back as the position.
const char* const kObjectProperties[] = {"active", "activeInHierarchy", "name", "tag", "position", "childCount"};

bool isObjectProperty(std::string_view n) {
  for (const char* p : kObjectProperties)
    if (n == p) return true;
  return false;
}

// Splits the tail of a path into steps: ".field", "[3]", ":Type".
struct Step {
  // For '[' the text holds one to nine digits; for the other two kinds it is a name that is not
  // empty.
  char kind;  // '.', '[', ':'
  std::string text;
};

// For example, ".items[3].name" becomes {'.', "items"}, {'[', "3"} and {'.', "name"}. An empty
// tail gives no steps and succeeds, so a path may be just its root.
bool splitSteps(std::string_view tail, std::vector<Step>& out, std::string& error) {
  size_t i = 0;
  while (i < tail.size()) {
    char k = tail[i];
    if (k == '.' || k == ':') {
      size_t j = i + 1;
      while (j < tail.size() && tail[j] != '.' && tail[j] != '[' && tail[j] != ':') ++j;
      // Nothing stood between this mark and the next one or the end, as in "a..b" or a trailing
      // dot.
      if (j == i + 1) {
        error = "empty name after '" + std::string(1, k) + "'";
        return false;
      }
      out.push_back({k, std::string(tail.substr(i + 1, j - i - 1))});
      i = j;
    } else if (k == '[') {
      size_t j = tail.find(']', i);
      if (j == std::string_view::npos) {
        error = "missing ']'";
        return false;
      }
      std::string idx(tail.substr(i + 1, j - i - 1));
      // A sign is not a digit, so "[-1]" is refused here. The cast is needed because isdigit() is
      // undefined for a negative char.
      if (idx.empty() || !std::all_of(idx.begin(), idx.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        error = "list index must be a number, got [" + idx + "]";
        return false;
      }
      // Nine digits make at most 999999999, which std::stoul in indexStep() can convert without
      // throwing. The length is what counts, so ten digits are refused even when they are leading
      // zeros.
      if (idx.size() > 9) {
        error = "list index [" + idx + "] is past the end of any list";
        return false;
      }
      out.push_back({'[', idx});
      i = j + 1;
    } else {
      error = "unexpected '" + std::string(1, k) + "'";
      return false;
    }
  }
  return true;
}

PathTarget ofObject(Object* o) {
  PathTarget t;
  t.kind = PathTarget::Kind::Object;
  t.object = o;
  return t;
}
PathTarget ofComponent(Component* c) {
  PathTarget t;
  t.kind = PathTarget::Kind::Component;
  t.component = c;
  // The object is filled in as well, so that a further ":Type" step, an object property or
  // resolveObject() can work from a component without a case of its own.
  t.object = &c->object();
  return t;
}

// A value that refers to an object or component becomes that object or component.
bool deref(PathTarget& t, std::string& error, std::string_view where) {
  // Anything but a value passes unchanged, and so does a value that is not a reference; the caller
  // still has to check what kind it got. Only an empty reference is an error.
  if (t.kind != PathTarget::Kind::Value) return true;
  if (t.type->kind == ValueKind::ObjectRef) {
    Object* o = t.type->refObject(t.value);
    if (!o) {
      error = std::string(where) + " is empty";
      return false;
    }
    t = ofObject(o);
  } else if (t.type->kind == ValueKind::ComponentRef) {
    Component* c = t.type->refComponent(t.value);
    if (!c) {
      error = std::string(where) + " is empty";
      return false;
    }
    t = ofComponent(c);
  }
  return true;
}

// time.*, scene.* and input.inUse: values of the engine rather than of an object.
std::optional<PathTarget> engineValue(std::string_view path, std::string& error) {
  static const char* const known[] = {"time.timeScale", "time.time", "time.realtime", "time.deltaTime",
                                      "time.frameCount", "scene.name", "scene.index", "input.inUse"};
  std::string name(path);
  // The whole path must match, so engine values take no further steps: "time.time.x" is unknown,
  // just like a misspelt name.
  if (std::find(std::begin(known), std::end(known), name) == std::end(known)) {
    error = "unknown engine value \"" + name + "\"";
    return std::nullopt;
  }
  PathTarget t;
  t.kind = PathTarget::Kind::EngineValue;
  t.property = name;
  return t;
}

// What a path starts from, and the rest of it (its steps) in tail.
struct Root {
  PathTarget target;
  // A view into the caller's path, not a copy, so the path's text must outlive the Root.
  std::string_view tail;
};

// With npos the root took the whole path; substr(npos) would throw, so that case gives an empty
// tail.
std::string_view after(std::string_view path, size_t end) {
  return end == std::string_view::npos ? std::string_view() : path.substr(end);
}

// "/A/B…": the object at that path in the loaded scenes.
std::optional<Root> objectRoot(Engine& engine, std::string_view path, std::string& error) {
  // The object's path ends at the first of these marks: "/A/B:Door.open" looks up "/A/B" and
  // leaves ":Door.open". An object whose name contains one of them cannot be reached by that name.
  size_t end = path.find_first_of(":.[");
  std::string_view objPath = path.substr(0, end);
  Object* o = engine.findByPath(objPath);
  if (!o) {
    error = "no object at \"" + std::string(objPath) + "\"";
    return std::nullopt;
  }
  return Root{ofObject(o), after(path, end)};
}

// "Type::field…": a class-wide field of the type.
std::optional<Root> classFieldRoot(const TypeInfo& type, const std::string& typeName, std::string_view tail,
                                   std::string& error) {
  // The search starts behind the "::". For the tail "::best[2]" it stops at 6, so the name is the
  // 4 characters from 2, "best", and "[2]" is left as the steps.
  size_t fend = tail.find_first_of(".[", 2);
  std::string fname(tail.substr(2, fend == std::string_view::npos ? std::string_view::npos : fend - 2));
  const ClassFieldInfo* cf = type.classField(fname);
  if (!cf) {
    error = typeName + " has no class-wide field \"" + fname + "\"";
    return std::nullopt;
  }
  Root root;
  root.target.kind = PathTarget::Kind::Value;
  root.target.value = cf->value;
  root.target.type = cf->type();
  root.tail = after(tail, fend);
  return root;
}

// "Type…": the first live component of the type, or "Type::field…", a class-wide field.
std::optional<Root> typeRoot(Engine& engine, std::string_view path, std::string& error) {
  size_t end = path.find_first_of(":.[");
  std::string typeName(path.substr(0, end));
  const TypeInfo* type = TypeRegistry::find(typeName);
  if (!type) {
    error = "unknown type \"" + typeName + "\"";
    return std::nullopt;
  }
  std::string_view tail = after(path, end);
  // Tested before a component is looked for, so a class-wide field can be reached while no
  // component of the type is live.
  if (tail.starts_with("::")) return classFieldRoot(*type, typeName, tail, error);
  Component* c = engine.findObjectOfType(*type);
  if (!c) {
    error = "no live " + typeName + " in the loaded scenes";
    return std::nullopt;
  }
  return Root{ofComponent(c), tail};
}

// ":Type": the component of that type on the object reached so far.
bool componentStep(PathTarget& cur, const Step& s, const std::string& where, std::string& error) {
  if (cur.kind != PathTarget::Kind::Object && cur.kind != PathTarget::Kind::Component) {
    error = where + " is not an object or component";
    return false;
  }
  const TypeInfo* type = TypeRegistry::find(s.text);
  // Looked up on the object, so a step from one component leads to another on the same object. An
  // unknown type ends in the same error as a component that is not there.
  Component* c = type ? cur.object->getComponent(*type) : nullptr;
  if (!c) {
    error = cur.object->path() + " has no component " + s.text;
    return false;
  }
  cur = ofComponent(c);
  return true;
}

// "[i]": an element of the list reached so far.
bool indexStep(PathTarget& cur, const Step& s, const std::string& where, std::string& error) {
  if (cur.kind != PathTarget::Kind::Value || cur.type->kind != ValueKind::List) {
    error = where + " is not a list";
    return false;
  }
  size_t i = std::stoul(s.text);
  size_t n = cur.type->listSize(cur.value);
  // Indexes run from 0 to n - 1; an empty list refuses every one.
  if (i >= n) {
    error = where + "[" + s.text + "] is past the end (size " + std::to_string(n) + ")";
    return false;
  }
  const ValueType* el = cur.type->element();
  // The list's own type has to fetch the element, so cur.type may change only after this.
  cur.value = cur.type->listAt(cur.value, i);
  cur.type = el;
  return true;
}

// ".name" on a component: one of its fields, or else a property of its object.
bool componentFieldStep(PathTarget& cur, const Step& s, std::string& error) {
  // Fields come first: a component field called "name" hides the name of the object.
  if (const FieldInfo* f = cur.component->type().field(s.text)) {
    Component* c = cur.component;
    // Starts from a blank target, so the object is no longer set: the result stands for the
    // field's value, with only the component kept beside it.
    cur = PathTarget{};
    cur.kind = PathTarget::Kind::Value;
    cur.component = c;
    cur.value = f->access(c);
    cur.type = f->type();
    return true;
  }
  if (isObjectProperty(s.text)) {
    // cur.object is still the component's owner, and that is where the property is read or
    // written.
    cur.kind = PathTarget::Kind::ObjectProperty;
    cur.property = s.text;
    return true;
  }
  error = std::string(cur.component->typeName()) + " has no field \"" + s.text + "\"";
  return false;
}

// ".name": a field of a component or record, or a property of an object.
bool fieldStep(PathTarget& cur, const Step& s, const std::string& where, std::string& error) {
  if (cur.kind == PathTarget::Kind::Component) return componentFieldStep(cur, s, error);
  if (cur.kind == PathTarget::Kind::Object) {
    if (!isObjectProperty(s.text)) {
      error = "objects have .active, .activeInHierarchy, .name, .tag, .position and .childCount, not ." + s.text;
      return false;
    }
    cur.kind = PathTarget::Kind::ObjectProperty;
    cur.property = s.text;
    return true;
  }
  // A value of record kind can be stepped into field by field, so ".a.b" works for a record within
  // a record.
  if (cur.kind == PathTarget::Kind::Value && cur.type->kind == ValueKind::Record) {
    const FieldInfo* f = cur.type->record()->field(s.text);
    if (!f) {
      error = where + " (" + cur.type->name + ") has no field \"" + s.text + "\"";
      return false;
    }
    cur.value = f->access(cur.value);
    cur.type = f->type();
    return true;
  }
  // Object properties end up here too: ".position" is read or set as a whole, and ".position.x" is
  // an error.
  error = where + " has no fields";
  return false;
}

}  // namespace

std::optional<PathTarget> ValuePath::resolve(std::string_view path, std::string& error) {
  if (path.empty()) {
    error = "empty path";
    return std::nullopt;
  }
  // These prefixes win over a type of the same name, and their paths skip the steps below.
  if (path.starts_with("time.") || path.starts_with("scene.") || path.starts_with("input."))
    return engineValue(path, error);
  auto root = path[0] == '/' ? objectRoot(engine_, path, error) : typeRoot(engine_, path, error);
  if (!root) return std::nullopt;

  std::vector<Step> steps;
  if (!splitSteps(root->tail, steps, error)) return std::nullopt;
  PathTarget cur = root->target;
  // How far the path has come, for the errors.
  std::string where(path.substr(0, path.size() - root->tail.size()));
  for (const Step& s : steps) {
    // References are followed before a step, not after the last one. "Type.target.name" therefore
    // goes through the object that target refers to, while "Type.target" alone stays the reference
    // itself, which set() can then replace.
    if (!deref(cur, error, where)) return std::nullopt;
    bool stepped = s.kind == ':'   ? componentStep(cur, s, where, error)
                   : s.kind == '[' ? indexStep(cur, s, where, error)
                                   : fieldStep(cur, s, where, error);
    if (!stepped) return std::nullopt;
    where += (s.kind == '[' ? "[" + s.text + "]" : std::string(1, s.kind) + s.text);
  }
  return cur;
}

Json ValuePath::toJson(const PathTarget& t) {
  ValueWriter w;
  switch (t.kind) {
    case PathTarget::Kind::Object: return t.object->path();
    case PathTarget::Kind::Component: return w.componentRef(t.component);
    case PathTarget::Kind::Value: return t.type->write(*t.type, t.value, w);
    case PathTarget::Kind::ObjectProperty: {
      Object& o = *t.object;
      if (t.property == "active") return o.activeSelf();
      if (t.property == "activeInHierarchy") return o.activeInHierarchy();
      if (t.property == "name") return o.name;
      if (t.property == "tag") return o.tag;
      if (t.property == "childCount") return o.childCount();
      // The one property left once the five above are ruled out.
      Vec3 p = o.transform.position();
      return Json::array({p.x, p.y, p.z});
    }
    // An engine value gives null here, as the target holds only its name; get() answers those
    // before it calls this function.
    case PathTarget::Kind::EngineValue: break;
  }
  return nullptr;
}

std::optional<Json> ValuePath::get(std::string_view path, std::string& error) {
  auto t = resolve(path, error);
  if (!t) return std::nullopt;
  // Every name that engineValue() accepts has a branch here, so a name added there needs one too.
  if (t->kind == PathTarget::Kind::EngineValue) {
    const Time& time = engine_.time();
    const std::string& p = t->property;
    if (p == "time.timeScale") return Json(time.timeScale);
    if (p == "time.time") return Json(time.time);
    if (p == "time.realtime") return Json(time.realtimeSinceStartup);
    if (p == "time.deltaTime") return Json(time.deltaTime);
    if (p == "time.frameCount") return Json(time.frameCount);
    if (p == "scene.name") return Json(engine_.activeScene().name);
    if (p == "scene.index") return Json(engine_.activeScene().buildIndex);
    if (p == "input.inUse") {
      const auto* ui = engine_.system<UiSystem>();
      // Without a UI system the answer is "Touch".
      return Json(ui && ui->inputInUse() == InputKind::MouseAndKeyboard ? "MouseAndKeyboard" : "Touch");
    }
  }
  return toJson(*t);
}

bool ValuePath::set(std::string_view path, const Json& value, std::string& error) {
  auto t = resolve(path, error);
  if (!t) return false;
  switch (t->kind) {
    case PathTarget::Kind::EngineValue:
      // The time scale is the one engine value that can be written; 0 is allowed, negative numbers
      // are not.
      if (t->property != "time.timeScale") {
        error = t->property + " cannot be set";
        return false;
      }
      if (!jsonFloat(value) || value.get<double>() < 0) {
        error = "time.timeScale takes a number of 0 or more";
        return false;
      }
      engine_.setTimeScale(*jsonFloat(value));
      return true;
    case PathTarget::Kind::ObjectProperty: {
      Object& o = *t->object;
      const std::string& p = t->property;
      // Each branch tests the name and the JSON type together. A value of the wrong type therefore
      // falls through to the same error as the properties that can only be read, activeInHierarchy
      // and childCount.
      if (p == "active" && value.is_boolean()) {
        o.setActive(value.get<bool>());
        return true;
      }
      if ((p == "name" || p == "tag") && value.is_string()) {
        (p == "name" ? o.name : o.tag) = value.get<std::string>();
        return true;
      }
      // All three elements are checked before the first is used, so a bad one leaves the position
      // as it was.
      if (p == "position" && value.is_array() && value.size() == 3 &&
          std::all_of(value.begin(), value.end(), [](const Json& e) { return jsonFloat(e).has_value(); })) {
        o.transform.setPosition({*jsonFloat(value[0]), *jsonFloat(value[1]), *jsonFloat(value[2])});
        return true;
      }
      error = "cannot set ." + p + " to " + jsonText(value);
      return false;
    }
    case PathTarget::Kind::Value: {
      ValueReader& r = engine_.liveReader();
      readJson(*t->type, t->value, value, r);
      if (r.failed()) {
        // Only the reader's first error is passed on, with the path in front.
        error = std::string(path) + ": " + r.errors.front();
        return false;
      }
      return true;
    }
    default:
      error = std::string(path) + " is an object or component, not a value";
      return false;
  }
}

Object* ValuePath::resolveObject(std::string_view path, std::string& error) {
  auto t = resolve(path, error);
  // resolve() leaves a reference at the end of the path alone, so it is followed here:
  // "Type.target" gives the object it refers to, and an empty reference is an error.
  if (!t || !deref(*t, error, path)) return nullptr;
  if (t->kind != PathTarget::Kind::Object && t->kind != PathTarget::Kind::Component) {
    error = std::string(path) + " is not an object or component";
    return nullptr;
  }
  // For a component this is the object it sits on.
  return t->object;
}

std::optional<Json> ValuePath::callClassOperation(std::string_view path, const std::vector<Json>& args,
                                                  std::string& error) {
  // call() has already found a "::" with a name behind it. For "Shop::Restock" sep is 4, and the
  // operation's name starts at 6.
  size_t sep = path.find("::");
  std::string typeName(path.substr(0, sep)), opName(path.substr(sep + 2));
  const TypeInfo* type = TypeRegistry::find(typeName);
  if (!type) {
    error = "unknown type \"" + typeName + "\"";
    return std::nullopt;
  }
  const OpInfo* op = type->op(opName);
  if (!op) {
    error = typeName + " has no operation \"" + opName + "\"";
    return std::nullopt;
  }
  // An operation that needs a component is turned away, and the error shows the form of path that
  // call() takes for it.
  if (!op->classWide) {
    error = typeName + "::" + opName + " is not a class operation; call it on a component: " + typeName + "." + opName;
    return std::nullopt;
  }
  ValueReader& r = engine_.liveReader();
  ValueWriter w;
  Json result = op->invokeClass(args, r, w);
  // Errors are collected in the reader rather than returned by the operation, so they are checked
  // after the call; on failure the result is dropped.
  if (r.failed()) {
    error = op->name + ": " + r.errors.front();
    return std::nullopt;
  }
  return result;
}

// The short form is taken only if nothing but a name follows the "::". "Type::field.Op" goes the
// longer way: the class-wide field is resolved, followed to the component it refers to, and Op is
// called on that.
std::optional<Json> ValuePath::call(std::string_view path, const std::vector<Json>& args, std::string& error) {
  // Type::Operation: a class operation, which needs no live component.
  if (size_t sep = path.find("::"); sep != std::string_view::npos && !path.starts_with("/") &&
                                    path.find_first_of(".[:", sep + 2) == std::string_view::npos && sep + 2 < path.size())
    return callClassOperation(path, args, error);
  // The last dot separates the operation from its target: "/A/B:Door.Open" calls Open on
  // "/A/B:Door". A path without a dot, or with nothing behind it, is refused.
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot + 1 >= path.size()) {
    error = "a call path ends in .Operation, or is Type::Operation for a class operation";
    return std::nullopt;
  }
  std::string opName(path.substr(dot + 1));
  auto t = resolve(path.substr(0, dot), error);
  if (!t) return std::nullopt;
  // Lets a field that refers to a component stand as the target. One that refers to an object does
  // not pass the check below, which wants a component.
  if (!deref(*t, error, path.substr(0, dot))) return std::nullopt;
  if (t->kind != PathTarget::Kind::Component) {
    error = std::string(path.substr(0, dot)) + " is not a component";
    return std::nullopt;
  }
  const OpInfo* op = t->component->type().op(opName);
  if (!op) {
    error = std::string(t->component->typeName()) + " has no operation \"" + opName + "\"";
    return std::nullopt;
  }
  ValueReader& r = engine_.liveReader();
  ValueWriter w;
  Json result = op->invoke(*t->component, args, r, w);
  if (r.failed()) {
    error = op->name + ": " + r.errors.front();
    return std::nullopt;
  }
  return result;
}

}  // namespace cd
