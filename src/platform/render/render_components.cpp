#include "platform/render/render_components.h"

#include "platform/engine/engine.h"
#include "platform/engine/type_builder.h"

namespace cd {

void Camera::reflect(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth);
}

Camera* Camera::active(Engine& engine) {
  Camera* best = nullptr;
  for (Camera* c : engine.findObjectsOfType<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    if (!best || c->depth > best->depth) best = c;
  }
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
