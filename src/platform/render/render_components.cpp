#include "platform/render/render_components.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

namespace cd {

void Camera::reflect(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth)
      .keepLiveList();
}

Camera* Camera::active(Engine& engine) {
  // The renderer asks every frame and the bot's eyes at every look: the engine's list of live
  // cameras spares a walk of the whole scene. A walk meets them in scene order, and the first of
  // equal depth wins, so the few found are put in that order first.
  std::vector<Camera*> cameras;
  for (Component* c : engine.liveComponents(typeOf<Camera>()))
    if (reachedByFind(engine, c->object())) cameras.push_back(static_cast<Camera*>(c));
  sortInSceneOrder(cameras, engine.activeScene(), engine.survivors());
  Camera* best = nullptr;
  for (Camera* c : cameras)
    if (!best || c->depth > best->depth) best = c;
  return best;
}

void Light::reflect(TypeBuilder<Light>& t) {
  t.field("color", &Light::color).field("intensity", &Light::intensity);
}

void RenderSettings::reflect(TypeBuilder<RenderSettings>& t) {
  t.field("ambientColor", &RenderSettings::ambientColor)
      .field("fog", &RenderSettings::fog)
      .field("fogColor", &RenderSettings::fogColor)
      .field("fogDensity", &RenderSettings::fogDensity);
}

void MeshRenderer::reflect(TypeBuilder<MeshRenderer>& t) {
  t.field("primitive", &MeshRenderer::primitive).field("color", &MeshRenderer::color);
}

}  // namespace cd
