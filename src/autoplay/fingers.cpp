#include "autoplay/fingers.h"

#include <algorithm>

#include "autoplay/finder.h"
#include "platform/engine/engine.h"
#include "platform/touch/touch_joystick.h"
#include "platform/ui/ui_system.h"

namespace cd {

namespace {
// Pointer ids of the bot's fingers, clear of the mouse (0) and of real touches (1 and up).
constexpr int kStickId = 101, kLookId = 102, kTapId = 103, kHeldId = 104;
// The look finger starts again from the middle of the pad before it would leave it.
constexpr float kLookReach = 0.35f;
// Frames a glance at a control holds: a shown, uncovered control is seen as such this long.
constexpr int64_t kGlanceFrames = 10;
}  // namespace

Fingers::Fingers(Engine& engine, Finder& finder) : engine_(engine), finder_(finder) {}

Vec2 Fingers::centreOf(std::string_view path, bool& ok) const {
  ok = false;
  auto* ui = engine_.system<UiSystem>();
  Object* o = finder_.path(path);
  if (!ui || !o || !o->activeInHierarchy()) return {};
  UiRect r = ui->screenRect(*o);
  if (r.width <= 0 || r.height <= 0) return {};
  ok = true;
  return {r.x + r.width / 2, r.y + r.height / 2};
}

bool Fingers::reachable(std::string_view path) const {
  bool ok = false;
  Vec2 c = centreOf(path, ok);
  if (!ok) return false;
  Seen& seen = entryFor(seen_, path);
  const int64_t frame = int64_t(engine_.time().frameCount);
  if (frame - seen.frame < kGlanceFrames && frame >= seen.frame) return seen.reachable;
  seen.frame = frame;
  seen.reachable = false;
  auto* ui = engine_.system<UiSystem>();
  Object* target = finder_.path(path);
  for (Object* o = ui->handlerAt(c.x, c.y); o; o = o->parent())
    if (o == target) seen.reachable = true;
  return seen.reachable;
}

void Fingers::down(int id, Finger& f, Vec2 at, std::string_view path) {
  if (f.down) up(id, f);
  if (auto* ui = engine_.system<UiSystem>()) ui->pointerDown(id, at.x, at.y);
  f.down = true;
  f.at = at;
  f.path.assign(path);
}

void Fingers::move(int id, Finger& f, Vec2 at) {
  if (!f.down) return;
  if (auto* ui = engine_.system<UiSystem>()) ui->pointerMove(id, at.x, at.y);
  f.at = at;
}

void Fingers::up(int id, Finger& f) {
  if (!f.down) return;
  if (auto* ui = engine_.system<UiSystem>()) ui->pointerUp(id, f.at.x, f.at.y);
  f.down = false;
  f.path.clear();
}

bool Fingers::tap(std::string_view path) {
  if (tap_.down || !reachable(path)) return false;
  bool ok = false;
  Vec2 c = centreOf(path, ok);
  down(kTapId, tap_, c, path);
  return true;
}

void Fingers::releaseTaps() { up(kTapId, tap_); }

void Fingers::hold(int slot, std::string_view path, bool held) {
  Finger& f = held_[std::clamp(slot, 0, kSlots - 1)];
  if (!held || (f.down && f.path != path)) up(kHeldId + slot, f);
  if (held && !f.down && reachable(path)) {
    bool ok = false;
    Vec2 c = centreOf(path, ok);
    down(kHeldId + slot, f, c, path);
  }
}

void Fingers::stick(std::string_view path, Vec2 push) {
  if (push.x == 0 && push.y == 0) {
    up(kStickId, stick_);
    return;
  }
  if (!stick_.down) {
    if (!reachable(path)) return;
    bool ok = false;
    Vec2 c = centreOf(path, ok);
    down(kStickId, stick_, c, path);
    stickCentre_ = c;
  }
  Object* o = finder_.path(path);
  float radius = 90;
  if (auto* joy = o ? o->getComponent<TouchJoystick>() : nullptr) radius = joy->travel();
  // Screen y grows downwards; forward on the stick is up.
  move(kStickId, stick_, {stickCentre_.x + push.x * radius, stickCentre_.y - push.y * radius});
}

void Fingers::look(std::string_view path, Vec2 pixels) {
  auto* ui = engine_.system<UiSystem>();
  if (!ui) return;
  Object* pad = finder_.path(path);
  if (!pad || !pad->activeInHierarchy()) {
    up(kLookId, look_);
    return;
  }
  UiRect r = ui->screenRect(*pad);
  Vec2 middle{r.x + r.width / 2, r.y + r.height / 2};
  Vec2 next{look_.at.x + pixels.x, look_.at.y + pixels.y};
  bool leaving = std::abs(next.x - middle.x) > r.width * kLookReach || std::abs(next.y - middle.y) > r.height * kLookReach;
  if (!look_.down || leaving) {
    // A new stroke from the middle; the pad reads nothing on the frame the finger lands.
    down(kLookId, look_, middle, path);
    return;
  }
  move(kLookId, look_, next);
}

void Fingers::stopLooking() { up(kLookId, look_); }

void Fingers::liftAll() {
  up(kStickId, stick_);
  up(kLookId, look_);
  up(kTapId, tap_);
  for (int i = 0; i < kSlots; ++i) up(kHeldId + i, held_[i]);
}

}  // namespace cd
