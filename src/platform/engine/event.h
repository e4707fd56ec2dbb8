#pragma once
// Widget events. Bindings written in the scene file call a registered operation of a component
// with literal arguments; listeners added by code are kept apart, so that code removing "its"
// listeners never drops what the scene author bound.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace cd {

struct EventBinding {
  // Made and copied in event.cpp, where the JSON library is in sight: a header with a Button in it
  // need not include it for the arguments' sake.
  EventBinding(Ref<Component> target, const OpInfo* op, std::vector<Json> args, bool passesValue);
  EventBinding(const EventBinding&);
  EventBinding(EventBinding&&) noexcept;
  EventBinding& operator=(const EventBinding&);
  EventBinding& operator=(EventBinding&&) noexcept;
  ~EventBinding();

  Ref<Component> target;
  const OpInfo* op = nullptr;
  std::vector<Json> args;
  // Call with the event's own value when the binding gives no arguments (a slider's value).
  bool passesValue = false;
};

namespace detail {
void readBindings(std::vector<EventBinding>& out, JsonView j, ValueReader& r, bool valueEvent);
Json writeBindings(const std::vector<EventBinding>& bindings, ValueWriter& w);
void callBinding(const EventBinding& b, const Json* value);
}  // namespace detail

// An event without a value (button clicks, presses and releases).
class Event {
 public:
  static constexpr bool isEvent = true;
  void invoke() const;
  void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  // Removes the listeners added by code; the scene's bindings stay.
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  const std::vector<EventBinding>& bindings() const { return bindings_; }
  std::vector<EventBinding>& bindings() { return bindings_; }

  Json toJson(ValueWriter& w) const;
  void fromJson(JsonView j, ValueReader& r);

 private:
  std::vector<EventBinding> bindings_;
  std::vector<std::function<void()>> listeners_;
};

// An event that carries a number (a slider's value change).
class ValueEvent {
 public:
  static constexpr bool isEvent = true;
  void invoke(float value) const;
  void addListener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }
  const std::vector<EventBinding>& bindings() const { return bindings_; }

  Json toJson(ValueWriter& w) const;
  void fromJson(JsonView j, ValueReader& r);

 private:
  std::vector<EventBinding> bindings_;
  std::vector<std::function<void(float)>> listeners_;
};

}  // namespace cd
