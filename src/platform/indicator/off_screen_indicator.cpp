#include "platform/indicator/off_screen_indicator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/render/render_components.h"

namespace cd {

void OffScreenIndicator::registerTarget(Ref<Object> target, int indicatorId) {
  if (!target) return;
  for (Entry& e : entries_)
    if (e.target == target) {
      e.id = indicatorId;
      return;
    }
  entries_.push_back({target, indicatorId});
}

void OffScreenIndicator::unregisterTarget(Ref<Object> target) {
  // Targets that went away are dropped too.
  std::erase_if(entries_, [&](const Entry& e) { return !e.target || e.target == target; });
}

bool OffScreenIndicator::isRegistered(const Object& target) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target.get() == &target; });
}

int OffScreenIndicator::targetCount() const {
  return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.target); }));
}

std::vector<EdgeArrow> OffScreenIndicator::arrows(const Camera& camera, Vec2 screen) const {
  std::vector<EdgeArrow> out;
  if (screen.x <= 0 || screen.y <= 0) return out;
  const Transform& view = camera.transform();
  Quat toView = view.rotation().inverse();
  Vec3 eye = view.position();
  float tanY = std::tan(camera.fieldOfView * 0.5f * kDegToRad);
  float tanX = tanY * screen.x / screen.y;
  Vec2 centre{screen.x / 2, screen.y / 2};
  for (const Entry& e : entries_) {
    Object* target = e.target.get();
    if (!target || !target->activeInHierarchy()) continue;
    Vec3 local = toView * (target->transform.position() - eye);  // x right, y up, z ahead
    if (local.z > 0) {
      float sx = local.x / (local.z * tanX), sy = local.y / (local.z * tanY);
      if (std::abs(sx) <= 1 && std::abs(sy) <= 1) continue;  // on screen
    }
    // The way to turn: straight sideways when it is behind.
    Vec2 dir{local.x, -local.y};
    if (local.z <= 0 && std::abs(dir.x) < 1e-3f) dir.x = 1;
    float len = dir.length();
    if (len < 1e-6f) continue;
    dir = dir * (1 / len);
    // From the centre along that way to the margin's rectangle.
    float hx = std::max(1.0f, centre.x - margin), hy = std::max(1.0f, centre.y - margin);
    float t = std::min(dir.x != 0 ? hx / std::abs(dir.x) : 1e9f, dir.y != 0 ? hy / std::abs(dir.y) : 1e9f);
    EdgeArrow a;
    a.position = centre + dir * t;
    a.angle = std::atan2(dir.y, dir.x);
    a.indicatorId = e.id;
    a.color = e.id >= 0 && size_t(e.id) < colors.size() ? colors[size_t(e.id)] : Color::white();
    out.push_back(a);
  }
  return out;
}

void OffScreenIndicator::reflect(TypeBuilder<OffScreenIndicator>& t) {
  t.field("colors", &OffScreenIndicator::colors)
      .field("margin", &OffScreenIndicator::margin)
      .op("registerTarget", &OffScreenIndicator::registerTarget)
      .op("unregisterTarget", &OffScreenIndicator::unregisterTarget)
      .op("targetCount", &OffScreenIndicator::targetCount);
}

}  // namespace cd
