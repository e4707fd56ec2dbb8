/*
 * Paints the sky as a gradient strip and each terrain as a cached triangle mesh. drawSky clears
 * the colour buffer, so it has to run before anything else of the scene is drawn; when it returns
 * false it has cleared nothing. drawTerrain keeps one Ground per TerrainRenderer in grounds_,
 * rebuilds it through build when its signature changes, and releases those not met in the current
 * frame. init must succeed before either is called, and a current GL context is needed throughout,
 * destruction included.
 */
#include "frontend/scenery_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <epoxy/gl.h>

#include "frontend/gl_program.h"
#include "frontend/ground_mesh.h"
#include "platform/engine/engine.h"
#include "platform/physics/colliders.h"
#include "platform/render/render_components.h"
#include "platform/render/scenery_look.h"

namespace cd::gfx {

namespace {

// Lit at the corners like the shapes, fogged per pixel like them.
const char* kGroundVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aColor;
uniform mat4 uViewProjection;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
out vec3 vWorld;
out vec3 vColor;
void main() {
  vWorld = aPosition;
  vec3 light = uAmbient;
  for (int i = 0; i < uLightCount; ++i) light += uLightColor[i] * max(dot(aNormal, -uLightDirection[i]), 0.0);
  vColor = aColor * light;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";
// The share of the ground's own colour falls with the square of distance times density: at density
// 0.01 and 100 units d is 1, leaving about 37 percent, the rest being fog.
const char* kGroundFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vColor;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
  vec3 c = vColor;
  if (uFog == 1) {
    float d = length(vWorld - uEye) * uFogDensity;
    c = mix(uFogColor, c, exp(-d * d));
  }
  fragColor = vec4(c, 1.0);
}
)";
// The sky is a stack of bands across the screen, coloured at their edges: no work per pixel.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec3 aColor;
out vec3 vColor;
void main() {
  vColor = aColor;
  gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";
const char* kSkyFragment = R"(#version 330 core
in vec3 vColor;
out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Sixteen bands have seventeen edges, and each edge takes a left and a right vertex.
constexpr int kSkyBands = 16;

// Does not clamp t, so callers keep it within 0 to 1; the result is always opaque.
Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// Takes the hash so far and returns it extended by n bytes, so that several blocks can be chained
// into one value. It compares bits, not numbers.
uint64_t fnv(uint64_t h, const void* p, size_t n) {
  auto* c = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i) h = (h ^ c[i]) * 1099511628211ull;
  return h;
}

// Everything the ground's mesh is made from: a changed height, colour or place rebuilds it.
uint64_t signatureOf(const TerrainRenderer& look, const TerrainCollider& shape) {
  uint64_t h = 1469598103934665603ull;
  for (const auto& row : shape.heights) h = fnv(h, row.data(), row.size() * sizeof(float));
  const float fields[] = {shape.width, shape.length, look.steepAbove, look.lowBelow, look.variation,
                          look.color.r, look.color.g, look.color.b, look.steepColor.r, look.steepColor.g,
                          look.steepColor.b, look.lowColor.r, look.lowColor.g, look.lowColor.b};
  h = fnv(h, fields, sizeof fields);
  // The pose counts as well, so moving, turning or scaling the terrain rebuilds its mesh; the
  // vertex shader applies no model matrix.
  const Transform& t = shape.transform();
  Vec3 p = t.position(), s = t.lossyScale();
  Quat q = t.rotation();
  const float pose[] = {p.x, p.y, p.z, s.x, s.y, s.z, q.x, q.y, q.z, q.w};
  return fnv(h, pose, sizeof pose);
}

}  // namespace

// Also right after a failed or skipped init: GL ignores the name 0 when buffers and vertex arrays
// are deleted.
SceneryPainter::~SceneryPainter() {
  for (auto& [look, g] : grounds_) release(g);
  glDeleteBuffers(1, &skyVbo_);
  glDeleteVertexArrays(1, &skyVao_);
  if (skyProgram_) glDeleteProgram(skyProgram_);
  if (groundProgram_) glDeleteProgram(groundProgram_);
}

bool SceneryPainter::init(std::string& error) {
  groundProgram_ = linkProgram(kGroundVertex, kGroundFragment, "ground", error);
  if (!groundProgram_) return false;
  skyProgram_ = linkProgram(kSkyVertex, kSkyFragment, "sky", error);
  if (!skyProgram_) return false;
  glGenVertexArrays(1, &skyVao_);
  glGenBuffers(1, &skyVbo_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  // Only reserves room for 34 vertices of five floats, two for position and three for colour;
  // drawSky refills it each time.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr((kSkyBands + 1) * 2 * 5 * sizeof(float)), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  return true;
}

bool SceneryPainter::drawSky(Engine& engine, const Camera& camera) {
  Sky* sky = nullptr;
  for (Sky* s : engine.findObjectsOfType<Sky>())
    if (s->isActiveAndEnabled()) {
      sky = s;
      break;
    }
  if (!sky) return false;
  // The height above the horizon of the view ray through each band edge, down the middle of the
  // screen: the view is never rolled, so that is the whole picture.
  const Transform& t = camera.transform();
  Vec3 forward = t.rotation() * Vec3::forward(), up = t.rotation() * Vec3::up();
  float halfHeight = std::tan(camera.fieldOfView * 0.5f * kDegToRad);
  float vertices[(kSkyBands + 1) * 2 * 5];
  // Below the horizon the ground and the fog cover the sky: the screen is cleared to the
  // horizon's colour there and only the bands above it are drawn, which spares a software
  // renderer a full screen of pixels.
  glClearColor(sky->horizonColor.r, sky->horizonColor.g, sky->horizonColor.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Finds the lowest edge to draw: a band is skipped while its upper edge is at or below the
  // horizon. With a level camera the upper edge of band 7 lies at 0, exactly on the horizon, and
  // that of band 8 at 0.125, so first ends at 8.
  int first = 0;
  for (int i = 0; i < kSkyBands; ++i) {
    float above = -1 + 2 * float(i + 1) / kSkyBands;
    if ((forward + up * (above * halfHeight)).normalized().y > 0) break;
    first = i + 1;
  }
  // The camera looks so far down that no band reaches above the horizon, and the clear alone is
  // the sky.
  if (first >= kSkyBands) return true;
  for (int i = 0; i <= kSkyBands; ++i) {
    float y = -1 + 2 * float(i) / kSkyBands;
    Vec3 ray = (forward + up * (y * halfHeight)).normalized();
    // Reaches the full zenith colour where the ray's height is 0.55; at 0.275 the ratio 0.5 gives
    // about 0.57. Rays below the horizon clamp to 0, which is the clear colour, so the strip joins
    // the cleared part without a seam.
    float k = std::pow(std::clamp(ray.y / 0.55f, 0.0f, 1.0f), 0.8f);
    Color c = mix(sky->horizonColor, sky->zenithColor, k);
    for (int side = 0; side < 2; ++side) {
      float* v = vertices + (i * 2 + side) * 5;
      v[0] = side ? 1.0f : -1.0f;
      v[1] = y;
      v[2] = c.r;
      v[3] = c.g;
      v[4] = c.b;
    }
  }
  // With the depth test off nothing is written to the depth buffer either, so whatever is drawn
  // later covers the sky.
  glDisable(GL_DEPTH_TEST);
  glUseProgram(skyProgram_);
  glBindVertexArray(skyVao_);
  glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof vertices, vertices);
  // Two vertices per edge: with first at 8 the strip starts at vertex 16 and runs for 18.
  glDrawArrays(GL_TRIANGLE_STRIP, first * 2, (kSkyBands + 1 - first) * 2);
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  return true;
}

void SceneryPainter::release(Ground& g) {
  glDeleteBuffers(1, &g.vbo);
  glDeleteVertexArrays(1, &g.vao);
  // Zeroed names mark the entry as unbuilt, so a later build makes new ones.
  g = Ground{};
}

// The terrain's object must have a TerrainCollider, which drawTerrain checks first. A rebuild
// keeps the GL names and replaces only the buffer's contents.
void SceneryPainter::build(Ground& g, const TerrainRenderer& look) {
  const TerrainCollider* shape = look.object().getComponent<TerrainCollider>();
  std::vector<float> data = groundMesh(look, *shape);
  if (!g.vao) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  // Position, normal and colour follow each other in nine floats, matching the shader's locations
  // 0 to 2; the colour, attribute 2, starts at byte 24.
  for (GLuint a = 0; a < 3; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float), reinterpret_cast<void*>(a * 3 * sizeof(float)));
    glVertexAttribDivisor(a, 0);
  }
  glBindVertexArray(0);
  g.count = int(data.size() / 9);
}

void SceneryPainter::drawTerrain(Engine& engine, const SceneLighting& l) {
  for (auto& [look, g] : grounds_) g.seen = false;
  bool programSet = false;
  for (TerrainRenderer* look : engine.findObjectsOfType<TerrainRenderer>()) {
    if (!look->isActiveAndEnabled()) continue;
    const TerrainCollider* shape = look->object().getComponent<TerrainCollider>();
    if (!shape) continue;
    // Creates an empty entry at first sight, whose zero vao forces the build below.
    Ground& g = grounds_[look];
    uint64_t signature = signatureOf(*look, *shape);
    if (!g.vao || g.signature != signature) {
      build(g, *look);
      g.signature = signature;
    }
    // Marked before the empty check, so a terrain without triangles keeps its entry and is not
    // rebuilt every frame.
    g.seen = true;
    if (g.count == 0) continue;
    // The program and its uniforms are set once, and only if there is ground to draw.
    if (!programSet) {
      glUseProgram(groundProgram_);
      setSceneUniforms(groundProgram_, l);
      programSet = true;
    }
    glBindVertexArray(g.vao);
    glDrawArrays(GL_TRIANGLES, 0, g.count);
  }
  glBindVertexArray(0);
  // Ground of a scene that is gone goes with it.
  for (auto it = grounds_.begin(); it != grounds_.end();)
    if (!it->second.seen) {
      release(it->second);
      it = grounds_.erase(it);
    } else {
      ++it;
    }
}

}  // namespace cd::gfx
