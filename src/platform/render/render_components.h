#pragma once
// What the window draws of a scene. The headless core only carries these as data; the front end
// reads them every frame. Scene files set every field listed here by name.
//
// Camera                    the view the player sees
//   fieldOfView     float   60; vertical, in degrees
//   nearClipPlane   float   0.3
//   farClipPlane    float   1000
//   backgroundColor Color   (0.19, 0.3, 0.47, 1); what the screen is cleared to
//   depth           float   -1; of several enabled cameras, the one with the highest depth is drawn
//   The camera looks along its transform's forward (+z), up is the transform's up.
//
// Light                     a directional light shining along its transform's forward
//   color           Color   white
//   intensity       float   1
//
// RenderSettings            one per scene: what lights everything and what hides the distance
//   ambientColor    Color   (0.2, 0.2, 0.2, 1)
//   fog             bool    false
//   fogColor        Color   (0.5, 0.5, 0.5, 1)
//   fogDensity      float   0.01; exponential-squared fog, the fraction left is exp(-(d * density)^2)
//
// MeshRenderer              a plain shape, for blockouts, pickups and stand-ins
//   primitive       enum    PrimitiveType: Box (1 x 1 x 1), Sphere (diameter 1),
//                           Capsule and Cylinder (diameter 1, height 2, along y),
//                           Plane (10 x 10 on x and z, facing up); Box
//   color           Color   white
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/type_info.h"

namespace cd {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane };
CD_ENUM(PrimitiveType, Box, Sphere, Capsule, Cylinder, Plane)

class Camera final : public Component {
 public:
  float fieldOfView = 60;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  float depth = -1;
  static void reflect(TypeBuilder<Camera>& t);

  // The enabled camera, active in the hierarchy, with the highest depth (the first of equals),
  // or null.
  static Camera* active(Engine& engine);
};

class Light : public Component {
 public:
  Color color = Color::white();
  float intensity = 1;
  static void reflect(TypeBuilder<Light>& t);
};

class RenderSettings : public Component {
 public:
  Color ambientColor{0.2f, 0.2f, 0.2f, 1};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;
  static void reflect(TypeBuilder<RenderSettings>& t);
};

class MeshRenderer : public Component {
 public:
  PrimitiveType primitive = PrimitiveType::Box;
  Color color = Color::white();
  static void reflect(TypeBuilder<MeshRenderer>& t);
};

}  // namespace cd
