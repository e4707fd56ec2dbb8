#pragma once
// What the bot knows of a level: only what a player of it knows. Its own body, view, health and
// the weapon in hand (the heads-up display shows them); the terrorists that are in its view and
// that a ray from the camera reaches; the direction of every other one (the edge arrows); and
// the shape of the ground (the navmesh) to plan a walk on.
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/engine/handle.h"
#include "platform/engine/math.h"

namespace cd {

class Engine;
class Object;
class Camera;
class Finder;

struct SeenEnemy {
  Handle who;
  Vec3 feet{};
  Vec3 aim{};        // the point to shoot at: the head when it shows, else the chest
  bool head = false; // whether aim is the head
  bool inView = false;
  float distance = 0;
};

struct Sight {
  bool inLevel = false;   // the player's body and view are there
  Vec3 body{};            // where the body stands (its centre)
  Vec3 eye{};             // the camera
  Vec3 forward{}, right{}, up{};
  float fieldOfView = 60; // vertical, degrees
  float aspect = 16.f / 9.f;
  float health = 0;
  bool zoomed = false;
  // The weapon in hand.
  int weapon = -1;
  int clip = 0, reserve = 0, clipSize = 0;
  bool automatic = false, melee = false, canZoom = false, reloading = false;
  float spread = 0, settledSpread = 0;  // the reticle: how far a bullet may stray now, and at rest (degrees)
  double hitMarkerAt = -1;   // when the last hit marker showed
  int kills = 0;             // the heads-up display's count
  std::vector<SeenEnemy> enemies;  // every live terrorist (the arrows say where), inView marks those seen
};

// What the eyes carry from one frame to the next: who was in sight, and when each man out of
// sight was last looked for. A man in sight is looked at again every other frame and followed in
// between; the view is searched for the others every few frames, as a player's eyes sweep it.
struct EyeMemory {
  struct Glance {
    int64_t frame = -1000;
    bool seen = false;
    bool head = false;  // which part was in sight
  };
  std::unordered_map<uint64_t, Glance> glances;
};

// Looks at the level as it stands after the last frame.
Sight look(Engine& engine, Finder& finder, EyeMemory& memory);

// Corners of a walk on the navmesh from `from` to `to` (first corner first); empty when there
// is no navmesh or no way.
std::vector<Vec3> planWalk(Engine& engine, Vec3 from, Vec3 to);

}  // namespace cd
