#pragma once
// The sky behind a level and the ground it stands on: the parts of a level that are not
// primitives. The renderer calls these inside its scene pass, with the light and fog it has
// worked out for the shapes, so that ground and shapes read as one world.
#include <cstdint>
#include <map>
#include <string>

#include "frontend/gl_math.h"
#include "frontend/scene_lighting.h"
#include "platform/engine/math.h"

namespace cd {
class Engine;
class Camera;
class TerrainRenderer;
}  // namespace cd

namespace cd::gfx {

class SceneryPainter {
 public:
  SceneryPainter() = default;
  ~SceneryPainter();
  SceneryPainter(const SceneryPainter&) = delete;
  SceneryPainter& operator=(const SceneryPainter&) = delete;

  bool init(std::string& error);
  // The active Sky, if any, from the horizon up; true when one was drawn.
  bool drawSky(Engine& engine, const Camera& camera);
  // Every active TerrainRenderer's ground.
  void drawTerrain(Engine& engine, const SceneLighting& lighting);

 private:
  struct Ground {
    unsigned vao = 0, vbo = 0;
    int count = 0;
    uint64_t signature = 0;
    bool seen = false;
  };
  void release(Ground& g);
  void build(Ground& g, const TerrainRenderer& look);

  unsigned skyProgram_ = 0, groundProgram_ = 0;
  unsigned skyVao_ = 0, skyVbo_ = 0;
  std::map<const TerrainRenderer*, Ground> grounds_;
};

}  // namespace cd::gfx
