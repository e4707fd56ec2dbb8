#include "platform/fps/impact_marks.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/render/render_components.h"

namespace cd {

void ImpactMarks::onStart() {
  marks_.clear();
  int n = std::clamp(size, 0, 1024);
  for (int i = 0; i < n; ++i) marks_.emplace_back(&makeMark());
}

Object& ImpactMarks::makeMark() {
  Object& mark = engine().createObject("ImpactMark", &object());
  auto& r = engine().addComponent<MeshRenderer>(mark);
  r.primitive = PrimitiveType::Box;
  r.color = color;
  mark.setActive(false);
  return mark;
}

void ImpactMarks::place(Vec3 point, Vec3 normal, Object* surface) {
  if (marks_.empty()) return;
  Ref<Object>& slot = marks_[next_];
  next_ = (next_ + 1) % marks_.size();
  // A mark that went away with what it was stuck to is made again.
  if (!slot) slot = &makeMark();
  Object& mark = *slot.get();
  mark.setParent(surface ? surface : &object(), false);
  Vec3 n = normal.normalized();
  if (n.lengthSquared() == 0) n = Vec3::up();
  // Just proud of the surface, so it is not lost in it.
  mark.transform.setPosition(point + n * 0.004f);
  // The shortest turn from facing +z to facing out of the surface; no trigonometry, as a burst
  // of fire places many.
  float d = n.z;
  Quat face = d < -0.9999f ? Quat{0, 1, 0, 0} : Quat{-n.y, n.x, 0, 1 + d}.normalized();
  mark.transform.setRotation(face);
  Vec3 want{markSize, markSize, 0.004f};
  Vec3 parentScale = mark.parent() ? mark.parent()->transform.lossyScale() : Vec3::one();
  auto safe = [](float s) { return std::abs(s) > 1e-4f ? s : 1.0f; };
  mark.transform.setLocalScale({want.x / safe(parentScale.x), want.y / safe(parentScale.y), want.z / safe(parentScale.z)});
  mark.setActive(true);
}

void ImpactMarks::freePooledObjects(Object& target) {
  for (Ref<Object>& ref : marks_) {
    Object* mark = ref.get();
    if (!mark) continue;
    bool stuck = false;
    for (Object* o = mark->parent(); o; o = o->parent())
      if (o == &target) {
        stuck = true;
        break;
      }
    if (!stuck) continue;
    mark->setParent(&object(), false);
    mark->setActive(false);
  }
}

int ImpactMarks::inUse() const {
  int n = 0;
  for (const auto& ref : marks_)
    if (Object* m = ref.get(); m && m->activeSelf()) ++n;
  return n;
}

void ImpactMarks::reflect(TypeBuilder<ImpactMarks>& t) {
  t.field("size", &ImpactMarks::size)
      .field("markSize", &ImpactMarks::markSize)
      .field("color", &ImpactMarks::color)
      .op("inUse", &ImpactMarks::inUse);
}

}  // namespace cd
