/*
 * Builds the bot's picture of the level from live engine state and plans walks over the navmesh. A
 * look reads the player, camera, weapon and display, then goes through the terrorists that still
 * have an arrow, testing view angles and casting rays to decide who is in sight. Rays are spread
 * over frames: the memory passed in keeps each man's last result, so the same one must be handed
 * in every frame. Walk planning is separate and keeps nothing between calls.
 */
#include "autoplay/eyes.h"

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "autoplay/finder.h"
#include "platform/engine/engine.h"
#include "platform/fps/camera_look.h"
#include "platform/fps/fps_firearms.h"
#include "platform/fps/fps_player.h"
#include "platform/fps/fps_weapon.h"
#include "platform/fps/weapon_inventory.h"
#include "platform/indicator/off_screen_indicator.h"
#include "platform/nav/nav_mesh.h"
#include "platform/physics/physics_world.h"
#include "platform/render/render_components.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace cd {

namespace {

constexpr float kSightRange = 160;  // past this the fog hides a man
constexpr int64_t kSearchFrames = 8;  // frames between two looks for a man out of sight
constexpr int64_t kFollowFrames = 2;  // and for one in sight

// Depth first, the root included. An inactive part with the right tag is passed over and the
// search goes on; null when no active one is found.
Object* childTagged(Object& root, std::string_view tag) {
  if (root.tag == tag && root.activeInHierarchy()) return &root;
  for (const auto& c : root.children())
    if (Object* found = childTagged(*c, tag)) return found;
  return nullptr;
}

// The man's head and chest: the first active part of each tag in the order childTagged would
// find it, both in one walk through his figure.
struct Parts {
  Object* head = nullptr;
  Object* chest = nullptr;
};
void findParts(Object& root, Parts& parts) {
  if (!parts.head && root.tag == "Head" && root.activeInHierarchy()) parts.head = &root;
  if (!parts.chest && root.tag == "Body" && root.activeInHierarchy()) parts.chest = &root;
  for (const auto& c : root.children()) {
    // Stops the walk once both are found; parts already set are not replaced, which keeps the
    // first match in walk order.
    if (parts.head && parts.chest) return;
    findParts(*c, parts);
  }
}

// A ray hits a single part of a figure, so this climbs the parents from there until it meets the
// root. A null hit gives false.
bool within(const Object* hit, const Object& root) {
  for (const Object* o = hit; o; o = o->parent())
    if (o == &root) return true;
  return false;
}

// Centre of a part's box or ball, in the world.
Vec3 partCentre(const Object& part) { return part.transform.position(); }

}  // namespace

Sight look(Engine& engine, Finder& finder, EyeMemory& memory) {
  Sight s;
  auto* player = finder.component<FpsPlayer>();
  Camera* camera = Camera::active(engine);
  auto* aim = finder.component<CameraLook>();
  // Without a player, camera or look control the sight goes back at its defaults, with inLevel
  // false, so callers must check that before using the rest.
  if (!player || !camera || !aim) return s;
  s.inLevel = true;
  // The view a player sees is the camera on screen (a fly-by's, a horse's, or the player's own).
  const Transform& view = camera->object().transform;
  s.body = player->object().transform.position();
  s.eye = view.position();
  s.forward = view.forward();
  s.right = view.right();
  s.up = view.up();
  s.fieldOfView = camera->fieldOfView;
  if (auto* ui = engine.system<UiSystem>(); ui && ui->screenSize().y > 0)
    s.aspect = ui->screenSize().x / ui->screenSize().y;
  s.health = player->hitPoints;

  if (auto* inv = finder.component<WeaponInventory>()) {
    s.weapon = inv->currentWeapon;
    if (FpsWeapon* w = inv->currentWeaponState()) {
      s.clip = w->clip;
      s.reserve = w->reserve;
      s.clipSize = w->clipSize;
      s.automatic = w->automatic;
      // Melee is inferred from a positive swing delay, and zoom below from a positive zoom field
      // of view.
      s.melee = w->meleeSwingDelay > 0;
      s.canZoom = w->zoomFieldOfView > 0;
      s.reloading = w->reloading;
      // Half a degree of slack: with a zoom of 20 degrees, a view of 20.5 or narrower counts as
      // zoomed.
      s.zoomed = s.canZoom && camera->fieldOfView <= w->zoomFieldOfView + 0.5f;
      s.settledSpread = s.zoomed ? w->zoomSpread : w->spread;
    }
  }
  if (auto* arms = finder.component<FpsFirearms>()) {
    s.hitMarkerAt = arms->lastHitMarkerAt;
    s.spread = arms->spreadNow();
  }
  if (Object* kills = finder.path("/Canvas/HUD/Kills"))
    if (auto* t = kills->getComponent<Text>()) s.kills = std::atoi(t->text.c_str());

  auto* arrows = finder.component<OffScreenIndicator>();
  auto* physics = engine.system<PhysicsWorld>();
  const float halfV = s.fieldOfView * 0.5f * kPi / 180.0f;
  // The horizontal half angle follows from the vertical one through the tangent, not by scaling
  // the angle: 60 degrees at 16:9 gives 30 up and about 45.7 sideways.
  const float halfH = std::atan(std::tan(halfV) * s.aspect);
  QueryFilter filter;
  // The player's own body is left out, or a ray starting at the eye could stop on it.
  filter.ignore = &player->object();
  const std::vector<Object*>& terrorists = finder.tagged("terrorist");
  s.enemies.reserve(terrorists.size());
  for (Object* t : terrorists) {
    // A terrorist who has fallen loses his arrow; the bot counts only those that still have one.
    if (!arrows || !arrows->isRegistered(*t)) continue;
    SeenEnemy e;
    e.who = t->handle();
    e.feet = t->transform.position();
    e.distance = Vec3::distance(e.feet, s.eye);
    // A stand-by aim 1.2 above the feet, kept for a man whose head or chest is not in sight.
    e.aim = e.feet + Vec3{0, 1.2f, 0};
    // Generation in the high half and index in the low: generation 2, index 5 gives 0x200000005. A
    // reused index with a new generation thus starts a fresh glance, which is due at once.
    EyeMemory::Glance& glance = memory.glances[(uint64_t(e.who.generation) << 32) | e.who.index];
    const int64_t frame = int64_t(engine.time().frameCount);
    const int64_t every = glance.seen ? kFollowFrames : kSearchFrames;
    // A man last checked at frame 100 is due at 102 if he was seen, else at 108. A frame number
    // below the stored one means the counter went back, and he is due immediately.
    const bool due = frame - glance.frame >= every || frame < glance.frame;
    // Between checks no ray is cast: a seen man keeps his status while his aim follows the part's
    // current position. If that part is no longer active he is reported out of view for this
    // frame.
    if (!due) {
      if (glance.seen) {
        if (Object* part = childTagged(*t, glance.head ? "Head" : "Body")) {
          e.inView = true;
          e.aim = partCentre(*part);
          e.head = glance.head;
        }
      }
      s.enemies.push_back(e);
      continue;
    }
    glance.frame = frame;
    // Cleared before the test, so a man who is hidden, out of view or too far drops to the slower
    // search pace.
    glance.seen = false;
    if (physics && e.distance < kSightRange) {
      Parts parts;
      findParts(*t, parts);
      Object* head = parts.head;
      // Head before chest, and the first one reached ends the loop, so the chest is the target
      // only when the head fails.
      for (Object* part : {parts.head, parts.chest}) {
        if (!part) continue;
        Vec3 p = partCentre(*part);
        Vec3 d = p - s.eye;
        float dist = d.length();
        if (dist < 0.01f) continue;
        Vec3 dir = d / dist;
        float x = Vec3::dot(dir, s.right), y = Vec3::dot(dir, s.up), z = Vec3::dot(dir, s.forward);
        // Behind the camera, or outside either half angle, is out of view; this spares the ray.
        if (z <= 0 || std::abs(std::atan2(x, z)) > halfH || std::abs(std::atan2(y, z)) > halfV) continue;
        auto hit = physics->raycast(s.eye, dir, dist + 0.5f, filter);
        // Any part of the same man will do: an arm in front of the chest still counts as seeing
        // him, while a wall does not.
        if (hit && within(hit->object, *t)) {
          e.inView = true;
          e.aim = p;
          e.head = part == head;
          glance.seen = true;
          glance.head = e.head;
          break;
        }
      }
    }
    s.enemies.push_back(e);
  }
  // Nearest to the camera first.
  std::sort(s.enemies.begin(), s.enemies.end(), [](const SeenEnemy& a, const SeenEnemy& b) { return a.distance < b.distance; });
  return s;
}

std::vector<Vec3> planWalk(Engine& engine, Vec3 from, Vec3 to) {
  std::vector<Vec3> corners;
  auto* nav = engine.system<NavMesh>();
  if (!nav || !nav->ready() || !nav->query()) return corners;
  dtNavMeshQuery* q = nav->query();
  const dtQueryFilter& f = nav->filter(kAllAreas);
  const float extents[3] = {2.0f, 4.0f, 2.0f};
  dtPolyRef start = 0, end = 0;
  float a[3], b[3];
  q->findNearestPoly(&from.x, extents, &f, &start, a);
  // The goal gets a wider search box than the start, so a point somewhat off the mesh can still be
  // matched to it.
  const float wide[3] = {6.0f, 8.0f, 6.0f};
  q->findNearestPoly(&to.x, wide, &f, &end, b);
  if (!start || !end) return corners;
  constexpr int kMax = 256;
  dtPolyRef path[kMax];
  int count = 0;
  // The buffer holds 256 polygons. A longer way is cut there and then treated like a partial one,
  // with its end moved onto the last polygon reached.
  q->findPath(start, end, a, b, &f, path, &count, kMax);
  if (count == 0) return corners;
  // A partial path ends at the polygon nearest the goal.
  if (path[count - 1] != end) q->closestPointOnPoly(path[count - 1], b, b, nullptr);
  float straight[kMax * 3];
  int n = 0;
  q->findStraightPath(a, b, path, count, straight, nullptr, nullptr, &n, kMax);
  // Three floats a corner: corner 2 is read from places 6, 7 and 8.
  for (int i = 0; i < n; ++i) corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
  return corners;
}

}  // namespace cd
