/*
 * Reads lists of bindings from JSON, writes them back, and calls them when an event fires. Reading
 * resolves each target and method name to a component reference and an operation pointer; firing
 * uses those without another lookup, and writing takes the names from them again. Both event kinds
 * share these functions and differ in whether a value travels with the call. A binding with
 * arguments or a value needs a running engine, whose live reader its operation is given.
 */
#include "platform/engine/event.h"

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/engine/json_doc.h"
#include "platform/engine/type_builder.h"
#include "platform/services/log.h"

namespace cd {

EventBinding::EventBinding(Ref<Component> target, const OpInfo* op, std::vector<Json> args, bool passesValue)
    : target(target), op(op), args(std::move(args)), passesValue(passesValue) {}
EventBinding::EventBinding(const EventBinding&) = default;
EventBinding::EventBinding(EventBinding&&) noexcept = default;
EventBinding& EventBinding::operator=(const EventBinding&) = default;
EventBinding& EventBinding::operator=(EventBinding&&) noexcept = default;
EventBinding::~EventBinding() = default;

namespace detail {

// [{"target": "/Canvas/Menu:UIManager", "call": "SelectLevel", "args": [2]}, …]
void readBindings(std::vector<EventBinding>& result, JsonView j, ValueReader& r, bool valueEvent) {
  if (!j.isArray()) return r.error("expected a list of bindings {\"target\", \"call\", \"args\"}");
  // Bindings are read aside: a list with a bad binding leaves the old ones in place.
  std::vector<EventBinding> out;
  const size_t before = r.errors.size();
  const size_t outer = r.context.size();
  size_t i = 0;
  for (JsonView b : j) {
    r.contextAt(outer, i++);
    JsonView targetText = b.find("target"), call = b.find("call");
    // A copy of live objects writes a target outside the copy as the component's handle.
    bool byHandle = targetText.isObject() && r.acceptsHandles();
    if (!b.isObject() || !(targetText.isString() || byHandle) || !call.isString()) {
      r.error("a binding needs \"target\" (an object path, optionally :Type) and \"call\"");
      continue;
    }
    // An unknown key does not skip the binding, but its error still keeps the whole list from
    // being taken at the end.
    for (auto [key, v] : b.items())
      if (key != "target" && key != "call" && key != "args") r.error("unknown binding key \"" + std::string(key) + "\"");
    std::string_view method = call.asString();
    Component* target = nullptr;
    const OpInfo* op = nullptr;
    if (byHandle) {
      // Counted afresh for this binding: the outer count would also include the errors of earlier
      // ones and make a good reference look failed.
      size_t before = r.errors.size();
      target = readComponentRef(targetText, nullptr, r);
      if (r.errors.size() != before) continue;
      if (!target) continue;  // destroyed since: nothing left to call
      op = target->type().op(method);
      if (!op) {
        r.error(std::string(target->typeName()) + " has no operation \"" + std::string(method) + "\"");
        continue;
      }
    } else {
      std::string_view path = targetText.asString(), typeName;
      // Split at the last colon: "/Canvas/Menu:UIManager" gives the path "/Canvas/Menu" and the
      // type "UIManager". Without a colon the type name stays empty and components of every type
      // are considered.
      if (auto colon = path.rfind(':'); colon != std::string_view::npos) {
        typeName = path.substr(colon + 1);
        path = path.substr(0, colon);
      }
      Object* o = r.findObject(path);
      if (!o) {
        r.error("no object at \"" + std::string(path) + "\"");
        continue;
      }
      for (const auto& c : o->components()) {
        if (!typeName.empty() && c->type().name != typeName) continue;
        // The first component that has the method wins, so a type name is needed to reach a later
        // one with the same method. The name must match the component's own type exactly.
        if (const OpInfo* found = c->type().op(method)) {
          target = c.get();
          op = found;
          break;
        }
      }
      if (!op) {
        r.error("\"" + std::string(targetText.asString()) + "\" has no operation \"" + std::string(method) + "\"");
        continue;
      }
    }
    EventBinding binding{target, op, {}, false};
    if (JsonView a = b.find("args")) {
      if (!a.isArray()) {
        r.error("\"args\" must be a list");
        continue;
      }
      for (JsonView arg : a) binding.args.push_back(arg.toJson());
    }
    // In a value event, a one-parameter operation with no args written receives the event's value
    // at each firing; with args [2] it gets 2 every time instead.
    if (valueEvent && binding.args.empty() && op->args.size() == 1) {
      binding.passesValue = true;
    } else if (!op->checkArgs(binding.args, r)) {
      continue;
    }
    out.push_back(std::move(binding));
  }
  // The skipped bindings also end up here, so the caller gets its own context back whatever
  // failed.
  r.context.resize(outer);
  // An empty list raises no error and so clears the old bindings.
  if (r.errors.size() == before) result.swap(out);
}

Json writeBindings(const std::vector<EventBinding>& bindings, ValueWriter& w) {
  Json out = Json::array();
  for (const auto& b : bindings) {
    Json ref = w.componentRef(b.target.get());
    Json e{{"target", ref}, {"call", b.op ? b.op->name : ""}};
    // The passesValue flag is not written: with args left out, reading the list back into a value
    // event sets it again.
    if (!b.args.empty()) e["args"] = b.args;
    out.push_back(std::move(e));
  }
  return out;
}

void callBinding(const EventBinding& b, const Json* value) {
  Component* c = b.target.get();
  if (!c || !b.op) return;  // the target was destroyed: nothing to call
  // A plain call needs neither reader nor engine. A binding that passes the value must not take
  // this way, or the value would be lost.
  if (b.args.empty() && !b.passesValue && b.op->call0) return b.op->call0(*c);
  Engine& e = Engine::current();
  // The engine's one shared reader, handed out with its errors cleared, so those of earlier calls
  // are not logged again below.
  ValueReader& r = e.liveReader();
  ValueWriter w;
  std::vector<Json> args = b.passesValue && value ? std::vector<Json>{*value} : b.args;
  b.op->invoke(*c, args, r, w);
  for (auto& err : r.errors) Log::error(std::string(c->typeName()) + "." + b.op->name + ": " + err);
}

}  // namespace detail

// A listener added during the call first runs at the next firing, and one removed during it still
// runs this time.
void Event::invoke() const {
  // Copies: a handler may change the listeners of the event that called it.
  auto bindings = bindings_;
  auto listeners = listeners_;
  for (const auto& b : bindings) detail::callBinding(b, nullptr);
  for (const auto& l : listeners) l();
}

void ValueEvent::invoke(float value) const {
  auto bindings = bindings_;
  auto listeners = listeners_;
  Json v = value;
  for (const auto& b : bindings) detail::callBinding(b, &v);
  for (const auto& l : listeners) l(value);
}

Json Event::toJson(ValueWriter& w) const { return detail::writeBindings(bindings_, w); }
void Event::fromJson(JsonView j, ValueReader& r) { detail::readBindings(bindings_, j, r, false); }
Json ValueEvent::toJson(ValueWriter& w) const { return detail::writeBindings(bindings_, w); }
// The true lets a one-parameter operation go without args; in a plain event the same binding goes
// through the argument check.
void ValueEvent::fromJson(JsonView j, ValueReader& r) { detail::readBindings(bindings_, j, r, true); }

}  // namespace cd
