#include "platform/fps/fps_walker.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"
#include "platform/fps/fps_player.h"
#include "platform/physics/colliders.h"

namespace cd {

namespace {
// The gap kept between the capsule and what it touches, so the next sweep does not start in it.
constexpr float kSkin = 0.01f;
// Long frames are walked in pieces no longer than this, so jumps and falls keep their shape.
constexpr float kLongestStep = 1.0f / 30.0f;
constexpr int kSlideIterations = 4;
constexpr float kViewSpeed = 4.0f;  // metres a second the view sinks or rises when crouching

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// The capsule's own surface normal where it touched `point`, pointing away from what it touched.
// Bullet reports a box's face normal even when the capsule rests on the box's edge, which would
// let the body climb any ledge it can get its rounded foot onto.
Vec3 contactNormal(const SweepHit& hit, Vec3 centreAtHit, CapsuleShape shape) {
  float half = std::max(0.0f, shape.height / 2 - shape.radius);
  float y = std::clamp(hit.point.y, centreAtHit.y - half, centreAtHit.y + half);
  Vec3 n = Vec3{centreAtHit.x, y, centreAtHit.z} - hit.point;
  if (n.length() < shape.radius * 0.5f) return hit.normal;
  return n.normalized();
}
}  // namespace

PhysicsWorld* FpsWalker::world() const { return engine().system<PhysicsWorld>(); }

QueryFilter FpsWalker::filter() const {
  QueryFilter f;
  f.ignore = &object();
  return f;
}

CapsuleShape FpsWalker::capsule() const { return {radius, crouching ? crouchHeight : height}; }

Vec3 FpsWalker::capsuleCentre() const {
  float h = crouching ? crouchHeight : height;
  return transform().position() + Vec3{0, -(height - h) / 2, 0};
}

bool FpsWalker::walkable(Vec3 normal) const { return normal.y >= std::cos(slopeLimit * kDegToRad) - 1e-4f; }

bool FpsWalker::supports(const SweepHit& hit, Vec3 centreAtHit, float highestEdge) const {
  CapsuleShape shape = capsule();
  if (walkable(contactNormal(hit, centreAtHit, shape))) return true;
  // The rounded foot on an edge (a kerb's, as a step comes down on it): it stands if the top
  // beyond the edge is level enough. A ray straight down just past the edge sees that top's own
  // face, which a ramp too steep to walk does not pass.
  float footCentre = centreAtHit.y - std::max(0.0f, shape.height / 2 - shape.radius);
  if (hit.point.y >= footCentre || hit.point.y > highestEdge) return false;
  Vec3 across = flat(hit.point - centreAtHit).normalized() * 0.02f;
  for (Vec3 side : {across, -across}) {
    auto ray = world()->raycast(hit.point + side + Vec3{0, 0.05f, 0}, {0, -1, 0}, 0.1f, filter());
    if (ray && walkable(ray->normal)) return true;
  }
  return false;
}

void FpsWalker::onStart() {
  player_ = getComponent<FpsPlayer>();
  collider_ = getComponent<CapsuleCollider>();
  if (Object* v = view.get()) {
    viewBaseY_ = v->transform.localPosition().y;
    hasViewBase_ = true;
  }
  applyCapsuleSize();
}

void FpsWalker::onDisable() {
  velocity = {};
  jumpWasPressed_ = false;
}

void FpsWalker::applyCapsuleSize() {
  CapsuleCollider* c = collider_.get();
  if (!c) return;
  float h = crouching ? crouchHeight : height;
  c->radius = radius;
  c->height = h;
  c->direction = 1;
  c->center = {0, -(height - h) / 2, 0};
  c->refresh();
}

void FpsWalker::teleport(Vec3 position) {
  transform().setPosition(position);
  velocity = {};
  grounded = false;
}

void FpsWalker::onUpdate() {
  float dt = float(engine().time().deltaTime);
  if (dt <= 0 || !world()) return;
  int pieces = std::max(1, int(std::ceil(dt / kLongestStep)));
  for (int i = 0; i < pieces; ++i) stepOnce(dt / float(pieces));
}

void FpsWalker::stepOnce(float dt) {
  FpsPlayer* p = player_.get();
  FpsInput* in = p && p->acceptsInput() ? p->input() : nullptr;

  updateCrouch(in && in->crouchHold, dt);

  Vec3 forward = flat(transform().forward()).normalized(), right = flat(transform().right()).normalized();
  Vec3 wish{};
  float speed = crouching ? crouchSpeed : walkSpeed;
  if (in) {
    wish = right * in->moveX + forward * in->moveY;
    if (wish.length() > 1) wish = wish.normalized();
    if (in->sprintHold && !crouching) speed = sprintSpeed;
  }
  Vec3 target = wish * speed;
  if (grounded) {
    velocity.x = target.x;
    velocity.z = target.z;
  } else {
    float k = std::min(1.0f, airControl * dt * 4);
    velocity.x += (target.x - velocity.x) * k;
    velocity.z += (target.z - velocity.z) * k;
  }

  bool jump = in && in->jumpPress;
  if (jump && !jumpWasPressed_ && grounded && !crouching) {
    velocity.y = jumpSpeed;
    grounded = false;
  }
  jumpWasPressed_ = jump;
  velocity.y += world()->gravity().y * dt;
  move(Vec3{velocity.x * dt, velocity.y * dt, velocity.z * dt});
}

void FpsWalker::updateCrouch(bool wanted, float dt) {
  if (wanted && !crouching) {
    crouching = true;
    applyCapsuleSize();
  } else if (!wanted && crouching) {
    // Standing up needs head room: under a low roof the body stays down.
    CapsuleShape low{radius, crouchHeight};
    Vec3 c = capsuleCentre();
    if (!world()->sweepCapsule(low, c, c + Vec3{0, height - crouchHeight, 0}, filter())) {
      crouching = false;
      applyCapsuleSize();
    }
  }
  float targetDrop = crouching ? crouchViewDrop : 0;
  if (viewDrop_ != targetDrop) {
    float stepSize = kViewSpeed * dt;
    viewDrop_ = std::abs(targetDrop - viewDrop_) <= stepSize ? targetDrop
                                                             : viewDrop_ + (targetDrop > viewDrop_ ? stepSize : -stepSize);
    if (Object* v = view.get(); v && hasViewBase_) {
      Vec3 at = v->transform.localPosition();
      v->transform.setLocalPosition({at.x, viewBaseY_ - viewDrop_, at.z});
    }
  }
}

bool FpsWalker::slide(Vec3& centre, Vec3 delta, bool flattenWalls) {
  PhysicsWorld& w = *world();
  CapsuleShape shape = capsule();
  bool blocked = false;
  Vec3 original = delta;
  for (int i = 0; i < kSlideIterations && delta.length() > 1e-5f; ++i) {
    auto hit = w.sweepCapsule(shape, centre, centre + delta, filter());
    if (!hit) {
      centre += delta;
      break;
    }
    float distance = delta.length();
    if (hit->fraction <= 0) startedInside_ = true;
    float travel = std::max(0.0f, hit->fraction * distance - kSkin);
    Vec3 n = contactNormal(*hit, centre + delta * hit->fraction, shape);
    centre += delta.normalized() * travel;
    if (!walkable(n)) blocked = true;
    if (!walkable(n) && flattenWalls) {
      // A wall, or ground too steep to walk: pushes back level, never lifts the body up it.
      Vec3 level = flat(n).normalized();
      if (level.lengthSquared() > 0) n = level;
    }
    // A sweep that starts touching reports the touch again for every move along the surface,
    // however the move is turned: stand off by the skin first, or the body sticks where it is.
    if (hit->fraction <= 0) centre += n * kSkin;
    Vec3 rest = delta.normalized() * (distance - travel);
    delta = rest - n * Vec3::dot(rest, n);
    // Never bounce back the way we came (in a corner the two walls would trade us back and forth).
    if (Vec3::dot(flat(delta), flat(original)) < 0) delta = {0, delta.y, 0};
  }
  return blocked;
}

void FpsWalker::move(Vec3 delta) {
  PhysicsWorld* w = world();
  if (!w) return;
  const Vec3 origin = transform().position();
  const Vec3 offset = capsuleCentre() - origin;
  Vec3 centre = origin + offset;
  CapsuleShape shape = capsule();

  // Put somewhere by someone else, or a sweep of the last move began inside something: stand
  // clear first. (Asked every frame, this test is most of a step's cost on rough ground.)
  if (!placed_ || Vec3::distance(origin, lastPlaced_) > 1e-4f || startedInside_) {
    Vec3 separation = w->capsuleSeparation(shape, centre, filter());
    if (separation.lengthSquared() > 0) centre += separation + separation.normalized() * kSkin;
  }
  startedInside_ = false;

  const bool wasGrounded = grounded;
  // A foot may come down on an edge only as a step does: no higher than a step above where it was.
  const float highestEdge = wasGrounded ? centre.y - shape.height / 2 + stepHeight + kSkin : -1e30f;
  Vec3 horizontal{delta.x, 0, delta.z};
  float rise = std::max(0.0f, delta.y), fall = std::max(0.0f, -delta.y);

  // Up: the jump's rise, until the head meets a ceiling.
  if (rise > 0) {
    auto hit = w->sweepCapsule(shape, centre, centre + Vec3{0, rise, 0}, filter());
    float climbed = hit ? std::max(0.0f, hit->fraction * rise - kSkin) : rise;
    if (hit && climbed < rise) velocity.y = 0;
    centre.y += climbed;
  }

  // Along: slopes are walked up as they come; only something that stops the body is tried as a
  // step, so open ground costs one sweep here.
  const Vec3 beforeWalk = centre;
  // On the ground the walk follows the ground's slope, so the sweep glides along it instead of
  // running into it at every step.
  Vec3 along = horizontal;
  if (wasGrounded && rise <= 0 && groundNormal_.y > 0.1f) along = horizontal - groundNormal_ * Vec3::dot(horizontal, groundNormal_);
  bool blocked = slide(centre, along, true);
  bool landed = false;
  if (blocked && wasGrounded && rise <= 0 && stepHeight > 0 && horizontal.lengthSquared() > 0) {
    Vec3 step = beforeWalk;
    auto roof = w->sweepCapsule(shape, step, step + Vec3{0, stepHeight, 0}, filter());
    float climbed = roof ? std::max(0.0f, roof->fraction * stepHeight - kSkin) : stepHeight;
    step.y += climbed;
    slide(step, horizontal, true);
    float down = climbed + fall;
    auto floor = w->sweepCapsule(shape, step, step - Vec3{0, down, 0}, filter());
    if (floor) {
      Vec3 at = step - Vec3{0, floor->fraction * down, 0};
      // Taken only onto something to stand on, and only when it gets further than the flat walk.
      if (supports(*floor, at, highestEdge) &&
          flat(step - beforeWalk).lengthSquared() > flat(centre - beforeWalk).lengthSquared() + 1e-8f) {
        centre = step;
        centre.y -= std::max(0.0f, floor->fraction * down - kSkin);
        landed = true;
        groundNormal_ = Vec3::up();
      }
    }
  }

  // Down: the fall, and on the ground a step's depth more to follow it down a slope or a stair.
  float snap = wasGrounded && rise <= 0 ? stepHeight : 0;
  float down = fall + snap;
  if (!landed && down > 0) {
    auto hit = w->sweepCapsule(shape, centre, centre - Vec3{0, down, 0}, filter());
    if (!hit) {
      centre.y -= fall;
    } else {
      float reach = hit->fraction * down;
      Vec3 at = centre - Vec3{0, reach, 0};
      bool stands = supports(*hit, at, highestEdge);
      if (reach > fall + 1e-5f && !stands) {
        centre.y -= fall;  // a drop beyond a step, or a steep face below: fall, do not cling
      } else {
        centre.y -= std::max(0.0f, reach - kSkin);
        landed = stands;
        if (stands) {
          // A foot on an edge stands on the level top beyond it.
          Vec3 n = contactNormal(*hit, at, shape);
          groundNormal_ = walkable(n) ? n : Vec3::up();
        }
        if (!stands) {
          // Too steep to stand on: slide off it.
          Vec3 n = contactNormal(*hit, at, shape);
          Vec3 rest{0, -(fall - reach), 0};
          slide(centre, rest - n * Vec3::dot(rest, n), false);
        }
      }
    }
  }

  grounded = landed;
  if (grounded && velocity.y < 0) velocity.y = 0;

  transform().setPosition(centre - offset);
  lastPlaced_ = transform().position();
  placed_ = true;
}

void FpsWalker::reflect(TypeBuilder<FpsWalker>& t) {
  t.field("walkSpeed", &FpsWalker::walkSpeed)
      .field("sprintSpeed", &FpsWalker::sprintSpeed)
      .field("crouchSpeed", &FpsWalker::crouchSpeed)
      .field("jumpSpeed", &FpsWalker::jumpSpeed)
      .field("radius", &FpsWalker::radius)
      .field("height", &FpsWalker::height)
      .field("crouchHeight", &FpsWalker::crouchHeight)
      .field("slopeLimit", &FpsWalker::slopeLimit)
      .field("stepHeight", &FpsWalker::stepHeight)
      .field("airControl", &FpsWalker::airControl)
      .field("crouchViewDrop", &FpsWalker::crouchViewDrop)
      .field("view", &FpsWalker::view)
      .field("velocity", &FpsWalker::velocity)
      .field("grounded", &FpsWalker::grounded)
      .field("crouching", &FpsWalker::crouching)
      .op("move", &FpsWalker::move)
      .op("teleport", &FpsWalker::teleport);
}

}  // namespace cd
