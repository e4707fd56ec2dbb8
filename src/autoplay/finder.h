#pragma once
// Finding the same few objects and components every frame without walking the whole scene
// every time: each is found once and kept by a generational reference, which goes empty when
// the object goes (a scene change, a death); a miss is looked for again a little later.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "autoplay/view_map.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"

namespace cd {

class Finder {
 public:
  explicit Finder(Engine& engine) : engine_(engine) {}

  Object* path(std::string_view p) {
    Entry& e = entryFor(paths_, p);
    if (Object* o = e.ref.get()) return o;
    if (!due(e)) return nullptr;
    Object* o = engine_.findByPath(p);
    e.ref = o;
    return o;
  }

  template <class T>
  T* component() {
    Entry& e = types_[&typeOf<T>()];
    if (Component* c = static_cast<Component*>(HandleTable::resolve(e.ref.handle())))
      if (c->isActiveAndEnabled()) return static_cast<T*>(c);
    if (!due(e)) return nullptr;
    T* c = engine_.findObjectOfType<T>();
    e.ref = Ref<Object>::fromHandle(c ? c->handle() : Handle{});
    return c;
  }

  // The active objects with a tag, looked for again every half second of frames: what dies in
  // between drops out at once. The list holds until the next call for the same tag.
  const std::vector<Object*>& tagged(std::string_view tag) {
    Tagged& t = entryFor(tags_, tag);
    int64_t frame = int64_t(engine_.time().frameCount);
    if (frame - t.lookedAt >= 30 || frame < t.lookedAt) {
      t.lookedAt = frame;
      t.refs.clear();
      for (Object* o : engine_.findAllWithTag(tag)) t.refs.emplace_back(o);
    }
    t.live.clear();
    for (const Ref<Object>& r : t.refs)
      if (Object* o = r.get(); o && o->activeInHierarchy()) t.live.push_back(o);
    return t.live;
  }

 private:
  struct Tagged {
    std::vector<Ref<Object>> refs;
    std::vector<Object*> live;  // this frame's answer, kept to spare a new list a frame
    int64_t lookedAt = -1000;
  };
  ViewMap<Tagged> tags_;
  struct Entry {
    Ref<Object> ref;  // for components, the component's handle
    int64_t lookedAt = -1000;
  };
  // Frames between two looks for something that was not there.
  static constexpr int64_t kRetry = 15;
  bool due(Entry& e) {
    int64_t frame = int64_t(engine_.time().frameCount);
    if (frame - e.lookedAt < kRetry && frame >= e.lookedAt) return false;
    e.lookedAt = frame;
    return true;
  }

  Engine& engine_;
  ViewMap<Entry> paths_;
  std::unordered_map<const TypeInfo*, Entry> types_;
};

}  // namespace cd
