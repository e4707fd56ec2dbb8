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
  // A live object keeps its handle until it is freed and a freed slot comes back under another
  // generation, so equal handles are the same object: no entry needs looking up in the table.
  const Handle h = target.handle();
  return std::any_of(entries_.begin(), entries_.end(), [h](const Entry& e) { return e.target.handle() == h; });
}

int OffScreenIndicator::targetCount() const {
  return int(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return bool(e.target); }));
}

Vec2 edgePoint(Vec2 centre, Vec2 halfSize, Vec2 direction) {
  float tx = direction.x != 0 ? halfSize.x / std::abs(direction.x) : 1e9f;
  float ty = direction.y != 0 ? halfSize.y / std::abs(direction.y) : 1e9f;
  return centre + direction * std::min(tx, ty);
}

std::vector<EdgeArrow> OffScreenIndicator::arrows(const Camera& camera, Vec2 screen, float visibleRadius) const {
  std::vector<EdgeArrow> out;
  if (screen.x <= 0 || screen.y <= 0) return out;
  const Transform& view = camera.transform();
  Quat toView = view.rotation().inverse();
  Vec3 eye = view.position();
  float tanY = std::tan(camera.fieldOfView * 0.5f * kDegToRad);
  float tanX = tanY * screen.x / screen.y;
  // The margin's rectangle, lowered at the top by the extra top margin.
  const float scale = screen.y / 720;
  const float side = margin * scale, merge = mergeDistance * scale;
  float left = side, right = screen.x - side, top = std::min(topMargin * scale, screen.y / 2), bottom = screen.y - side;
  Vec2 centre{(left + right) / 2, (top + bottom) / 2};
  Vec2 half{std::max(1.0f, (right - left) / 2), std::max(1.0f, (bottom - top) / 2)};
  // The sum of the directions of the targets each arrow stands for, to aim a shared arrow.
  std::vector<Vec2> sums;
  for (const Entry& e : entries_) {
    Object* target = e.target.get();
    if (!target || !target->activeInHierarchy()) continue;
    Vec3 local = toView * (target->transform.position() - eye);  // x right, y up, z ahead
    if (local.z > 0) {
      float sx = local.x / (local.z * tanX), sy = local.y / (local.z * tanY);
      bool onScreen = std::abs(sx) <= 1 && std::abs(sy) <= 1;
      if (onScreen && visibleRadius > 0) {
        // Through a scope the black round its window hides the rest of the screen.
        Vec2 fromCentre{sx * screen.x / 2, sy * screen.y / 2};
        onScreen = fromCentre.length() <= visibleRadius;
      }
      if (onScreen) continue;
    }
    // The way to turn: straight sideways when it is behind; straight down when it is underfoot.
    Vec2 dir{local.x, -local.y};
    if (local.z <= 0 && std::abs(dir.x) < 1e-3f) dir.x = 1;
    if (e.id == underfootId && underfootDistance > 0) {
      Vec3 across = target->transform.position() - eye;
      across.y = 0;
      if (across.length() < underfootDistance) dir = {0, 1};
    }
    float len = dir.length();
    if (len < 1e-6f) continue;
    dir = dir * (1 / len);
    Vec2 at = edgePoint(centre, half, dir);
    auto near = std::find_if(out.begin(), out.end(), [&](const EdgeArrow& a) {
      return a.indicatorId == e.id && (a.position - at).length() < merge;
    });
    if (near != out.end()) {
      // Joins the arrow it would hide under, which now points between them all.
      size_t i = size_t(near - out.begin());
      sums[i] = sums[i] + dir;
      Vec2 mean = sums[i].length() > 1e-6f ? sums[i] * (1 / sums[i].length()) : dir;
      near->position = edgePoint(centre, half, mean);
      near->angle = std::atan2(mean.y, mean.x);
      ++near->count;
      continue;
    }
    EdgeArrow a;
    a.position = at;
    a.angle = std::atan2(dir.y, dir.x);
    a.indicatorId = e.id;
    a.color = e.id >= 0 && size_t(e.id) < colors.size() ? colors[size_t(e.id)] : Color::white();
    out.push_back(a);
    sums.push_back(dir);
  }
  return out;
}

void OffScreenIndicator::reflect(TypeBuilder<OffScreenIndicator>& t) {
  t.field("colors", &OffScreenIndicator::colors)
      .field("margin", &OffScreenIndicator::margin)
      .field("topMargin", &OffScreenIndicator::topMargin)
      .field("mergeDistance", &OffScreenIndicator::mergeDistance)
      .field("underfootId", &OffScreenIndicator::underfootId)
      .field("underfootDistance", &OffScreenIndicator::underfootDistance)
      .op("registerTarget", &OffScreenIndicator::registerTarget)
      .op("unregisterTarget", &OffScreenIndicator::unregisterTarget)
      .op("targetCount", &OffScreenIndicator::targetCount);
}

}  // namespace cd
