#pragma once
// The light and fog of the active camera's view, worked out once a frame and handed to every
// painter of the scene pass (the shapes and the ground), so that they read as one world.
#include "frontend/gl_math.h"
#include "platform/engine/math.h"

namespace cd {
class Engine;
class Camera;
}  // namespace cd

namespace cd::gfx {

// As many directional lights as the scene shaders declare (uLightDirection[4], uLightColor[4]).
constexpr int kMaxSceneLights = 4;

struct SceneLighting {
  Mat4 viewProjection;
  Vec3 eye{};
  Color ambient{};
  bool fog = false;
  Color fogColor{};
  float fogDensity = 0;
  int lightCount = 0;
  float lightDirections[kMaxSceneLights * 3] = {};  // x, y, z each
  float lightColors[kMaxSceneLights * 3] = {};      // r, g, b each, times the intensity
};

// The camera's view at this aspect (width over height), the scene's RenderSettings (or the
// defaults when there is none switched on) and its first four active lights.
SceneLighting sceneLighting(Engine& engine, const Camera& camera, float aspect);

// Sets the uniforms every scene shader shares (uViewProjection, uEye, uAmbient, the fog's and the
// lights') on the program in use.
void setSceneUniforms(unsigned program, const SceneLighting& lighting);

}  // namespace cd::gfx
