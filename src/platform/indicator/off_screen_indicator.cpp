#include "platform/indicator/off_screen_indicator.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/render/render_components.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace cd {

namespace {

// What an arrow covers, in pixels: its triangle (the window draws it some 22 px along and 24
// across) and, when it counts more than one, its figure, that far inside it.
constexpr float kArrowHalf = 16;
constexpr float kLabelOffset = 32;
// How far along the edge an arrow slides between two tries at a clear spot.
constexpr float kSlideStep = 4;

struct Box {
  float x0, y0, x1, y1;
};
bool meets(const Box& a, const Box& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }
Box around(Vec2 c, float halfX, float halfY) { return {c.x - halfX, c.y - halfY, c.x + halfX, c.y + halfY}; }

// The margin's rectangle, walked clockwise from its top left corner: the spot so far along it,
// and how far along it the spot nearest a point of its edge lies.
struct Rim {
  float left, top, right, bottom;
  float width() const { return right - left; }
  float height() const { return bottom - top; }
  float length() const { return 2 * (width() + height()); }
  Vec2 at(float s) const {
    s = std::fmod(s, length());
    if (s < 0) s += length();
    if (s < width()) return {left + s, top};
    s -= width();
    if (s < height()) return {right, top + s};
    s -= height();
    if (s < width()) return {right - s, bottom};
    return {left, bottom - (s - width())};
  }
  float along(Vec2 p) const {
    const float toTop = std::abs(p.y - top), toRight = std::abs(p.x - right), toBottom = std::abs(p.y - bottom),
                toLeft = std::abs(p.x - left);
    const float nearest = std::min({toTop, toRight, toBottom, toLeft});
    if (nearest == toTop) return std::clamp(p.x - left, 0.0f, width());
    if (nearest == toRight) return width() + std::clamp(p.y - top, 0.0f, height());
    if (nearest == toBottom) return width() + height() + std::clamp(right - p.x, 0.0f, width());
    return 2 * width() + height() + std::clamp(bottom - p.y, 0.0f, height());
  }
};

// The figure goes just inside the arrow, behind its point; an arrow slid round a corner may
// point along its new edge, and its figure still goes inward.
Vec2 labelFor(const EdgeArrow& a, Vec2 at, Vec2 middle) {
  Vec2 label = at - Vec2{std::cos(a.angle), std::sin(a.angle)} * kLabelOffset;
  if ((label - middle).length() < (at - middle).length()) return label;
  Vec2 inward = middle - at;
  return at + inward * (kLabelOffset / std::max(inward.length(), 1e-3f));
}

int digits(int count) { return count > 9 ? 2 : 1; }

}  // namespace

int countTextPixels(float screenHeight) { return std::clamp(int(std::lround(screenHeight * 22 / 720)), 16, 40); }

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
  // The strip the UI keeps along the top (the advertising banner while it shows) pushes the
  // heads-up bar down, and the top row of arrows with it.
  const UiSystem* ui = UiSystem::current();
  const float strip = ui ? ui->reservedTop() : 0;
  float left = side, right = screen.x - side, top = std::min((topMargin + strip) * scale, screen.y / 2),
        bottom = screen.y - side;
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
    // The way to turn: sideways when it is behind, the more so the further behind, so that a man
    // at one's back has his arrow on a side edge and not at the top or bottom as if he stood on a
    // roof or in a hole; straight down when it is underfoot.
    Vec2 dir{local.x, -local.y};
    if (local.z <= 0) dir.x = (local.x < 0 ? -1.0f : 1.0f) * (std::abs(local.x) - local.z + 1e-3f);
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
  layOut(out, screen, left, top, right, bottom);
  return out;
}

void OffScreenIndicator::layOut(std::vector<EdgeArrow>& out, Vec2 screen, float left, float top, float right,
                                float bottom) const {
  const Rim rim{left, top, right, bottom};
  const Vec2 middle{(rim.left + rim.right) / 2, (rim.top + rim.bottom) / 2};
  const float text = float(countTextPixels(screen.y));
  std::vector<Box> keepOut;
  for (const auto& widget : keepClearOf)
    if (Object* o = widget.get(); o && o->activeInHierarchy()) {
      UiRect r = screenRect(*o, screen);
      if (r.width > 0 && r.height > 0) keepOut.push_back({r.x, r.y, r.xMax(), r.yMax()});
    }
  std::vector<Box> taken;  // what the arrows placed so far cover
  auto covers = [&](const EdgeArrow& a, Vec2 at, std::vector<Box>& boxes) {
    boxes.assign(1, around(at, kArrowHalf, kArrowHalf));
    if (a.count > 1) boxes.push_back(around(labelFor(a, at, middle), text * (0.3f * float(digits(a.count)) + 0.1f), text * 0.5f));
  };
  auto clear = [&](const std::vector<Box>& boxes) {
    for (const Box& b : boxes) {
      for (const Box& k : keepOut)
        if (meets(b, k)) return false;
      for (const Box& t : taken)
        if (meets(b, t)) return false;
    }
    return true;
  };
  std::vector<Box> boxes;
  for (EdgeArrow& a : out) {
    covers(a, a.position, boxes);
    if (!clear(boxes)) {
      // The nearest clear spot either way along the edge; where none is, it stays where it was.
      const float from = rim.along(a.position);
      bool found = false;
      for (float step = kSlideStep; !found && step < rim.length() / 2; step += kSlideStep)
        for (float s : {from + step, from - step}) {
          Vec2 at = rim.at(s);
          covers(a, at, boxes);
          if (clear(boxes)) {
            a.position = at;
            found = true;
            break;
          }
        }
      if (!found) covers(a, a.position, boxes);
    }
    a.labelAt = labelFor(a, a.position, middle);
    taken.insert(taken.end(), boxes.begin(), boxes.end());
  }
}

void OffScreenIndicator::reflect(TypeBuilder<OffScreenIndicator>& t) {
  t.field("colors", &OffScreenIndicator::colors)
      .field("margin", &OffScreenIndicator::margin)
      .field("topMargin", &OffScreenIndicator::topMargin)
      .field("mergeDistance", &OffScreenIndicator::mergeDistance)
      .field("keepClearOf", &OffScreenIndicator::keepClearOf)
      .field("underfootId", &OffScreenIndicator::underfootId)
      .field("underfootDistance", &OffScreenIndicator::underfootDistance)
      .op("registerTarget", &OffScreenIndicator::registerTarget)
      .op("unregisterTarget", &OffScreenIndicator::unregisterTarget)
      .op("targetCount", &OffScreenIndicator::targetCount);
}

}  // namespace cd
