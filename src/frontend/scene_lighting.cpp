/*
 * Gathers the camera, fog and lights of a frame into one plain SceneLighting, then copies that
 * struct into a shader program's uniforms. sceneLighting reads the engine's objects and makes no
 * GL calls; setSceneUniforms makes only GL calls, so one gathered result can serve several
 * programs.
 */
#include "frontend/scene_lighting.h"

#include <epoxy/gl.h>

#include "platform/engine/engine.h"
#include "platform/render/render_components.h"

namespace cd::gfx {

SceneLighting sceneLighting(Engine& engine, const Camera& camera, float aspect) {
  SceneLighting l;
  const Transform& ct = camera.transform();
  l.eye = ct.position();
  l.viewProjection = perspective(camera.fieldOfView, aspect, camera.nearClipPlane, camera.farClipPlane) *
                     lookFrom(l.eye, ct.rotation());

  RenderSettings defaults;
  RenderSettings* found = engine.findObjectOfType<RenderSettings>();
  // Settings that are switched off count as none: the fresh defaults apply instead.
  const RenderSettings& settings = found && found->isActiveAndEnabled() ? *found : defaults;
  l.ambient = settings.ambientColor;
  l.fog = settings.fog;
  l.fogColor = settings.fogColor;
  l.fogDensity = settings.fogDensity;

  for (Light* light : engine.findObjectsOfType<Light>()) {
    // The arrays hold four lights of three floats, so a fifth active light is passed over; the
    // third starts at float 6.
    if (!light->isActiveAndEnabled() || l.lightCount == kMaxSceneLights) continue;
    Vec3 d = light->transform().forward().normalized();
    float* direction = l.lightDirections + l.lightCount * 3;
    float* color = l.lightColors + l.lightCount * 3;
    direction[0] = d.x;
    direction[1] = d.y;
    direction[2] = d.z;
    color[0] = light->color.r * light->intensity;
    color[1] = light->color.g * light->intensity;
    color[2] = light->color.b * light->intensity;
    ++l.lightCount;
  }
  return l;
}

void setSceneUniforms(unsigned program, const SceneLighting& l) {
  auto at = [&](const char* name) { return glGetUniformLocation(program, name); };
  glUniformMatrix4fv(at("uViewProjection"), 1, GL_FALSE, l.viewProjection.m);
  glUniform3f(at("uEye"), l.eye.x, l.eye.y, l.eye.z);
  glUniform3f(at("uAmbient"), l.ambient.r, l.ambient.g, l.ambient.b);
  glUniform1i(at("uFog"), l.fog ? 1 : 0);
  glUniform3f(at("uFogColor"), l.fogColor.r, l.fogColor.g, l.fogColor.b);
  glUniform1f(at("uFogDensity"), l.fogDensity);
  // Slots past the count are sent too, but they stay zero and the shader's loop stops before them.
  glUniform1i(at("uLightCount"), l.lightCount);
  glUniform3fv(at("uLightDirection"), kMaxSceneLights, l.lightDirections);
  glUniform3fv(at("uLightColor"), kMaxSceneLights, l.lightColors);
}

}  // namespace cd::gfx
