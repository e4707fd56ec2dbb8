/*
 * Draws a whole frame in layers: sky, ground and shapes with depth, then the overlay and its
 * labels, then the UI, all flat in screen pixels. Shapes are gathered from the engine's
 * MeshRenderers into lists by kind and detail, and each list goes out as one instanced draw. The
 * flat layers share one program and one small vertex buffer that quad and corners overwrite for
 * each piece. init must succeed before anything is drawn, and an OpenGL context has to be current
 * throughout, the destructor included.
 */
#include "frontend/renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include <epoxy/gl.h>

#include "frontend/gl_math.h"
#include "frontend/gl_program.h"
#include "frontend/primitive_mesh.h"
#include "platform/engine/engine.h"
#include "platform/engine/theme.h"
#include "platform/services/log.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widgets.h"

namespace cd::gfx {

namespace {

// Half the diagonal of each shape at scale 1 (box, sphere, capsule, cylinder, plane), by
// render_components.h's sizes: the sphere that holds it, for culling.
constexpr float kBoundingRadius[5] = {0.87f, 0.5f, 1.0f, 1.12f, 7.08f};

// The immediate-mode buttons' colour when no theme names one.
constexpr Color kGuiButton{0.25f, 0.25f, 0.25f, 0.85f};

// Directional light changes little across a face, so it is worked out at the corners; a software
// renderer then has almost nothing to do per pixel. Fog stays per pixel: it changes with distance
// across a large ground plane.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;         // per shape drawn, as are the two below
layout(location = 6) in mat3 aNormalMatrix;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec3 uLightDirection[4];
uniform vec3 uLightColor[4];
out vec3 vWorld;
out vec4 vColor;
void main() {
  vec4 world = aModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vec3 n = normalize(aNormalMatrix * aNormal);
  vec3 light = uAmbient;
  for (int i = 0; i < uLightCount; ++i) light += uLightColor[i] * max(dot(n, -uLightDirection[i]), 0.0);
  vColor = vec4(aColor.rgb * light, aColor.a);
  gl_Position = uViewProjection * world;
}
)";
// The shape's own colour fades as exp(-d * d): at a distance of 1 / uFogDensity about 37% of it is
// left, at twice that about 2%.
const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
uniform int uFog;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
  vec3 c = vColor.rgb;
  if (uFog == 1) {
    float d = length(vWorld - uEye) * uFogDensity;
    c = mix(uFogColor, c, exp(-d * d));
  }
  fragColor = vec4(c, vColor.a);
}
)";

// Pixels with y down become clip space with y up: on a screen 1280 wide x = 320 gives -0.5, and y
// = 0 gives 1, the top edge.
const char* kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vUv = aUv;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Without a texture white stands in for the texel, so plain rectangles and pictures share one
// program and differ only in uTextured.
const char* kUiFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTexture;
uniform int uTextured;
uniform vec4 uColor;
out vec4 fragColor;
void main() {
  vec4 t = uTextured == 1 ? texture(uTexture, vUv) : vec4(1.0);
  fragColor = t * uColor;
}
)";

// A name the program does not have gives -1, which the glUniform calls ignore without an error.
GLint at(unsigned program, const char* name) { return glGetUniformLocation(program, name); }

// Shapes wholly outside the view are not sent at all: a sphere around each, against the four
// sides of the view and the near plane, in clip space.
class ViewSpheres {
 public:
  explicit ViewSpheres(const Mat4& viewProjection)
      : vp_(viewProjection),
        sideX_(std::sqrt(vp_.at(0, 0) * vp_.at(0, 0) + 1)),
        sideY_(std::sqrt(vp_.at(1, 1) * vp_.at(1, 1) + 1)) {}

  // Only the clip x, y and w of the centre are worked out. The test for what lies behind uses w
  // alone: a sphere passes it until its centre's w falls to minus the radius.
  bool holds(Vec3 p, float radius) const {
    float cx = 0, cy = 0, cw = 0;
    for (int k = 0; k < 3; ++k) {
      float v = k == 0 ? p.x : k == 1 ? p.y : p.z;
      cx += vp_.at(0, k) * v;
      cy += vp_.at(1, k) * v;
      cw += vp_.at(3, k) * v;
    }
    cx += vp_.at(0, 3);
    cy += vp_.at(1, 3);
    cw += vp_.at(3, 3);
    return cw > -radius && cx - cw <= radius * sideX_ && -cx - cw <= radius * sideX_ && cy - cw <= radius * sideY_ &&
           -cy - cw <= radius * sideY_;
  }

 private:
  // A reference, so the matrix must outlive this object; collectShapes takes it from the lighting,
  // which stays put for the whole call.
  const Mat4& vp_;
  float sideX_, sideY_;
};

// White leaves the other colour as it is, and alphas multiply too, so two halves make a quarter.
Color tint(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// The context must still be current here, so the renderer has to go before the window that owns
// it. The delete calls ignore names that are 0.
Renderer::~Renderer() {
  glDeleteBuffers(1, &instanceVbo_);
  for (auto& shape : meshes_)
    for (Mesh& m : shape) {
      glDeleteBuffers(1, &m.ebo);
      glDeleteBuffers(1, &m.vbo);
      glDeleteVertexArrays(1, &m.vao);
    }
  glDeleteBuffers(1, &quadVbo_);
  glDeleteVertexArrays(1, &quadVao_);
  for (auto& [sprite, tex] : sprites_) glDeleteTextures(1, &tex);
  if (meshProgram_) glDeleteProgram(meshProgram_);
  if (uiProgram_) glDeleteProgram(uiProgram_);
}

// Stops at the first step that fails; what was made until then is left to the destructor.
bool Renderer::init(std::string& error) {
  if (!overlay_.init(error)) return false;
  meshProgram_ = linkProgram(kMeshVertex, kMeshFragment, "mesh", error);
  if (!meshProgram_) return false;
  uiProgram_ = linkProgram(kUiVertex, kUiFragment, "UI", error);
  if (!uiProgram_) return false;
  if (!scenery_.init(error)) return false;

  glGenBuffers(1, &instanceVbo_);
  // The quotient of i names the shape and the remainder the detail, 0 being the full mesh.
  // meshes_, instances_ and kBoundingRadius are all indexed by the number of the PrimitiveType, so
  // a new or moved shape has to be changed in each of them, and in the 5 here and in drawShapes.
  for (int i = 0; i < 5 * kDetails; ++i) {
    // Shared corners are shaded once: a software renderer spends most of a busy frame on vertices.
    std::vector<MeshVertex> vertices;
    // Sixteen bits are enough: the longest list, a sphere or capsule of 24 sides, has 17 bands of
    // 24 quads, or 2448 vertices even before any are shared.
    std::vector<uint16_t> indices;
    // The normal is part of the key, so corners merge only where the light is the same too: a box
    // goes from 36 vertices to 24, not to 8, and keeps its hard edges.
    std::map<std::array<float, 6>, uint16_t> seen;
    for (const MeshVertex& v : buildPrimitive(PrimitiveType(i / kDetails), i % kDetails ? kCoarseSegments : kFullSegments)) {
      std::array<float, 6> key{v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z};
      auto [it, added] = seen.try_emplace(key, uint16_t(vertices.size()));
      if (added) vertices.push_back(v);
      indices.push_back(it->second);
    }
    Mesh& m = meshes_[i / kDetails][i % kDetails];
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    // The vertex array remembers its element buffer, so it must be bound at this point; drawShapes
    // then gets the indices back by binding the array alone.
    glGenBuffers(1, &m.ebo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(), GL_STATIC_DRAW);
    m.count = int(indices.size());
  }

  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  // Room for kUiVertices corners, with no contents yet. quad and corners write from its start
  // every time, and corners turns away lists that would not fit.
  glBufferData(GL_ARRAY_BUFFER, kUiVertices * sizeof(UiVertex), nullptr, GL_DYNAMIC_DRAW);
  glEnableVertexAttribArray(0);
  // Two floats of position, then two of texture coordinates. UiVertex has to keep this layout,
  // since corners copies it in as it is.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
  glBindVertexArray(0);
  // OpenGL keeps an error until it is asked for, so one check covers the buffer calls above. The
  // comma expression sets the message and yields false.
  return glGetError() == GL_NO_ERROR || (error = "the graphics driver refused the meshes", false);
}

void Renderer::draw(Engine& engine, int width, int height) {
  if (offsetX_ != 0 || offsetY_ != 0) {
    // The shaken picture leaves a strip at its edge; black, rather than last frame's.
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  // OpenGL's y grows upwards; the offset is in screen terms, y down.
  glViewport(offsetX_, -offsetY_, width, height);
  drawScene(engine, width, height);
  overlay_.build(engine, width, height);
  overlay_.draw(width, height);
  drawOverlayLabels(overlay_.labels(), width, height);
  drawUi(engine, width, height);
  // Comes after the labels and the UI have fetched their text for this frame.
  text_.endFrame();
  // The flag stays set, so a lasting text failure is logged once and not every frame.
  if (!toldTextError_ && !text_.error().empty()) {
    Log::error("Text cannot be drawn: " + text_.error());
    toldTextError_ = true;
  }
}

// The text is made at the label's own pixel size and drawn one to one; a label whose text cannot
// be had is skipped.
void Renderer::drawOverlayLabels(const std::vector<OverlayLabel>& labels, int width, int height) {
  if (labels.empty()) return;
  beginScreenPass(uiProgram_, width, height);
  glUniform1i(at(uiProgram_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(quadVao_);
  const Color rim{0.05f, 0.05f, 0.05f, 0.75f};
  for (const OverlayLabel& label : labels) {
    const TextTexture* t = text_.get(label.text, label.pixelSize, 0, TextAlign::Center);
    if (!t) continue;
    const float w = float(t->width), h = float(t->height);
    // Whole pixels, so that the text's texels fall on the screen's: a text 101 wide centred on 400
    // starts at 350, not at 349.5.
    const float x = std::round(label.centre.x - w / 2), y = std::round(label.centre.y - h / 2);
    // Eight dark copies, each two pixels off to a side or a corner, make a rim round the letters;
    // the coloured text goes over them last.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (dx || dy) quad({x + 2.0f * float(dx), y + 2.0f * float(dy), w, h}, rim, t->texture);
    quad({x, y, w, h}, label.color, t->texture);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

// Not part of draw, so it sets the full viewport itself: draw may have left it shifted by the
// offset.
void Renderer::drawBanner(const std::string& s, int width, int height) {
  if (s.empty() || width <= 0 || height <= 0) return;
  glViewport(0, 0, width, height);
  beginScreenPass(uiProgram_, width, height);
  glUniform1i(at(uiProgram_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(quadVao_);
  // Readable on a phone-sized window and not shouting on a large one.
  int pixels = std::clamp(height / 32, 12, 28);
  const TextTexture* t = text_.get(s, pixels, 0, TextAlign::Center);
  if (t) {
    // At a height of 720 the text is 22 pixels, the pad 13.2 and the foot of the box at 720 *
    // 0.875 = 630.
    float pad = float(pixels) * 0.6f;
    float w = float(t->width) + 2 * pad, h = float(t->height) + 2 * pad;
    // Its foot 90 of the 720 units up the screen: above the main menu's bottom row of links (up
    // to 85), where a note about sharing or a link shows, and below the rows over it.
    float x = std::round((float(width) - w) / 2), y = std::round(float(height) * (1 - 90.0f / 720) - h);
    quad({x, y, w, h}, {0, 0, 0, 0.72f});
    quad({x + pad, y + pad, float(t->width), float(t->height)}, Color::white(), t->texture);
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

void Renderer::drawScene(Engine& engine, int width, int height) {
  Camera* camera = Camera::active(engine);
  Color bg = camera ? camera->backgroundColor : Color::black();
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The clear above is done even without a camera, so the layers that follow start from black. A
  // height of zero must not reach the aspect ratio below.
  if (!camera || width <= 0 || height <= 0) return;

  // Shapes are closed, so the depth test alone hides their far sides; culling would have to
  // agree with the handedness flip in the view matrix for no visible gain.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  // The sky goes down before the depth test is turned on, so that the ground and the shapes cover
  // it whatever their distance.
  scenery_.drawSky(engine, *camera);
  glEnable(GL_DEPTH_TEST);

  const SceneLighting lighting = sceneLighting(engine, *camera, float(width) / float(height));
  glUseProgram(meshProgram_);
  setSceneUniforms(meshProgram_, lighting);
  scenery_.drawTerrain(engine, lighting);
  // The terrain may have put another program in use. Uniforms stay with their program, so those
  // set above still hold and need no second call.
  glUseProgram(meshProgram_);

  size_t shapes = collectShapes(engine, *camera, lighting, height);
  if (shapes > 0) drawShapes(shapes);
}

// Fills instances_ with the active shapes in view and returns their number, which drawShapes needs
// to size its buffer.
size_t Renderer::collectShapes(Engine& engine, const Camera& camera, const SceneLighting& lighting, int height) {
  // Every shape of a kind and detail goes in one instanced draw: a software renderer pays dearly
  // for each draw call, and a busy level has thousands of crates, rocks and posts.
  for (auto& shape : instances_)
    for (auto& list : shape) list.clear();
  // A shape this many pixels tall or less on screen gets the coarse mesh; nobody sees its facets.
  const float pixelsPerUnit = float(height) * 0.5f / std::tan(camera.fieldOfView * 0.5f * kPi / 180.0f);
  // At 720 pixels high and a 60 degree view pixelsPerUnit is about 624, so a round shape of size 1
  // turns coarse beyond 624 / 48 = 13 units.
  const float coarseBelow = 48;
  const ViewSpheres inView(lighting.viewProjection);
  for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    const Transform& t = r->transform();
    Vec3 position = t.position(), scale = t.lossyScale();
    // The longest side decides, so that the sphere holds a stretched shape whole: a box scaled 1,
    // 3, 1 gets a radius of 3 * 0.87 = 2.61. Mirrored scales are negative, hence the absolute
    // values.
    float size = std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
    float distance = (position - lighting.eye).length();
    if (!inView.holds(position, size * kBoundingRadius[int(r->primitive)])) continue;
    // Boxes and planes have no sides to save, so they stay in the full list. The check on the
    // distance below avoids a division by zero when the eye is at the shape's centre.
    bool round = r->primitive != PrimitiveType::Box && r->primitive != PrimitiveType::Plane;
    int detail = round && distance > 0 && size * pixelsPerUnit / distance < coarseBelow ? 1 : 0;
    Mat4 model = trs(position, t.rotation(), scale);
    // Under an uneven scale the model matrix would tilt normals off their faces, so they get a
    // matrix of their own.
    Mat3 normals = normalMatrix(t.rotation(), scale);
    Instance in;
    std::copy(model.m, model.m + 16, in.model);
    std::copy(normals.m, normals.m + 9, in.normals);
    in.color[0] = r->color.r;
    in.color[1] = r->color.g;
    in.color[2] = r->color.b;
    in.color[3] = r->color.a;
    // Only the sort below reads this; no shader attribute points at it, though it travels in the
    // buffer as part of each Instance.
    in.distance = distance;
    instances_[int(r->primitive)][detail].push_back(in);
  }
  size_t total = 0;
  for (auto& shape : instances_)
    for (auto& list : shape) {
      // Near ones first, so the depth test spares the shading of what they hide.
      std::sort(list.begin(), list.end(), [](const Instance& a, const Instance& b) { return a.distance < b.distance; });
      total += list.size();
    }
  return total;
}

// The total must be the sum of all the lists, since the buffer is sized once and then filled list
// after list.
void Renderer::drawShapes(size_t total) {
  // This binding has to hold through the loop: glVertexAttribPointer ties each attribute to the
  // buffer bound at that moment, and binding a vertex array does not change it.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  // Passing no data asks for fresh storage, so the driver need not wait for draws that still read
  // the last frame's.
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(total * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  size_t first = 0;
  for (int shape = 0; shape < 5; ++shape)
    for (int detail = 0; detail < kDetails; ++detail) {
      const auto& list = instances_[shape][detail];
      if (list.empty()) continue;
      glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(Instance)), GLsizeiptr(list.size() * sizeof(Instance)),
                      list.data());
      const Mesh& m = meshes_[shape][detail];
      glBindVertexArray(m.vao);
      // OpenGL 3.3 cannot start an instanced draw at a later instance, so the attributes are
      // pointed at the list's own part instead: after 10 boxes the next list begins 10 *
      // sizeof(Instance) bytes in.
      auto attribute = [&](GLuint location, GLint components, size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(first * sizeof(Instance) + offset));
        // A divisor of 1 moves on once per shape; position and normal, at locations 0 and 1, still
        // move on per vertex.
        glVertexAttribDivisor(location, 1);
      };
      // A matrix attribute takes one location per column: the model 2 to 5, the normals 6 to 8,
      // and the colour follows at 9. These must match the layout in kMeshVertex.
      for (GLuint c = 0; c < 4; ++c) attribute(2 + c, 4, offsetof(Instance, model) + c * 4 * sizeof(float));
      for (GLuint c = 0; c < 3; ++c) attribute(6 + c, 3, offsetof(Instance, normals) + c * 3 * sizeof(float));
      attribute(9, 4, offsetof(Instance, color));
      glDrawElementsInstanced(GL_TRIANGLES, m.count, GL_UNSIGNED_SHORT, nullptr, GLsizei(list.size()));
      first += list.size();
    }
  glBindVertexArray(0);
}

// Needs uiProgram_ in use and quadVao_ bound, as the callers arrange. Texture 0 means a plain
// fill.
void Renderer::quad(const UiRect& rect, Color color, unsigned texture, float u0, float v0, float u1, float v1) {
  float x0 = rect.x, y0 = rect.y, x1 = rect.xMax(), y1 = rect.yMax();
  // Top left, top right, bottom left, bottom right: the zigzag order a triangle strip needs.
  const float vertices[16] = {x0, y0, u0, v0, x1, y0, u1, v0, x0, y1, u0, v1, x1, y1, u1, v1};
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, sizeof vertices, vertices);
  glUniform4f(at(uiProgram_, "uColor"), color.r, color.g, color.b, color.a);
  glUniform1i(at(uiProgram_, "uTextured"), texture ? 1 : 0);
  if (texture) glBindTexture(GL_TEXTURE_2D, texture);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void Renderer::corners(const std::vector<UiVertex>& vertices, bool fan, Color color, unsigned texture) {
  // Fewer than three corners make no triangle, and more than the buffer holds are dropped whole
  // rather than cut short.
  if (vertices.size() < 3 || vertices.size() > size_t(kUiVertices)) return;
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(UiVertex)), vertices.data());
  glUniform4f(at(uiProgram_, "uColor"), color.r, color.g, color.b, color.a);
  glUniform1i(at(uiProgram_, "uTextured"), texture ? 1 : 0);
  if (texture) glBindTexture(GL_TEXTURE_2D, texture);
  glDrawArrays(fan ? GL_TRIANGLE_FAN : GL_TRIANGLE_STRIP, 0, GLsizei(vertices.size()));
}

// Makes the texture at first use and keeps it until the destructor, so the pixels are read only
// once. A missing sprite, or one with fewer than four bytes a pixel, gives 0, which quad and
// corners draw as plain colour.
unsigned Renderer::spriteTexture(const Sprite* sprite) {
  if (!sprite || sprite->width <= 0 || sprite->height <= 0 ||
      sprite->pixels.size() < size_t(sprite->width) * size_t(sprite->height) * 4)
    return 0;
  auto it = sprites_.find(sprite);
  if (it != sprites_.end()) return it->second;
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               sprite->pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Without clamping, linear filtering would blend the opposite edge into a picture's border.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return sprites_[sprite] = tex;
}

void Renderer::drawUi(Engine& engine, int width, int height) {
  UiSystem* ui = engine.system<UiSystem>();
  if (!ui) return;
  beginScreenPass(uiProgram_, width, height);
  glUniform1i(at(uiProgram_, "uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(quadVao_);

  auto drawText = [&](const std::string& s, int pixelSize, TextAlignment alignment, const UiRect& r, Color c,
                      bool wrap, float degrees = 0) {
    // Relies on TextAlignment running left, centre, right within each row: a value of 4 gives
    // column 1, the centre.
    int column = int(alignment) % 3;
    TextAlign align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
    // The wrap width is in whole pixels; 0 goes in where the text is not to wrap.
    const TextTexture* t = text_.get(s, pixelSize, wrap ? int(std::lround(r.width)) : 0, align);
    if (!t) return;
    UiRect placed = placeText(r, alignment, t->width, t->height);
    if (degrees == 0) quad(placed, c, t->texture);
    else corners(turnedQuad(placed, degrees), false, c, t->texture);
  };

  auto drawWidget = [&](const UiDrawItem& item) {
    if (auto* image = dynamic_cast<Image*>(item.graphic)) {
      Color c = image->color;
      // A button tints the image on its own object, greyed out while it cannot be pressed.
      if (auto* button = item.object->getComponent<Button>(); button && button->enabled())
        c = tint(c, button->isInteractable() ? button->normalColor : button->disabledColor);
      c.a *= item.alpha;
      UiRect r = item.rect;
      r.x += item.offset.x;
      r.y += item.offset.y;
      float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
      bool radial = false;
      if (image->imageType == ImageType::Filled) {
        // A partial fill crops the picture and does not squeeze it, so rectangle and texture range
        // shrink together: at 0.25 an image 200 wide is drawn 50 wide from the first quarter of
        // its texture.
        float f = image->fillAmount();
        if (image->fillMethod == FillMethod::Horizontal) {
          r.width *= f;
          u1 = f;
        } else if (image->fillMethod == FillMethod::Vertical) {
          // Fills from the foot up: at 0.25 an image 100 high starts 75 lower, is 25 high and
          // shows the last quarter of its texture.
          r.y += r.height * (1 - f);
          r.height *= f;
          v0 = 1 - f;
        } else {
          // The rectangle stays whole here; radialFan makes the cut from the fill amount.
          radial = true;
        }
      }
      // Also catches a straight fill of 0, which has just brought the width or height to nothing.
      if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
      unsigned texture = spriteTexture(image->activeSprite().get());
      if (radial) corners(radialFan(r, image->fillAmount(), item.angle), true, c, texture);
      else if (item.angle != 0) corners(turnedQuad(r, item.angle, u0, v0, u1, v1), false, c, texture);
      else quad(r, c, texture, u0, v0, u1, v1);
    } else if (auto* text = dynamic_cast<Text*>(item.graphic)) {
      Color c = text->color;
      c.a *= item.alpha;
      // The label of a button that cannot be pressed fades with the button.
      if (auto* button = item.object->getComponentInParent<Button>(); button && button->enabled() && !button->isInteractable())
        c.a *= button->disabledColor.a;
      if (c.a <= 0) return;
      // The font size is scaled to real pixels before the text is made, so the letters are not
      // stretched afterwards.
      int pixels = labelPixels(text->fontSize, ui->scaleFactor());
      UiRect r = item.rect;
      r.x += item.offset.x;
      r.y += item.offset.y;
      drawText(text->text, pixels, text->alignment, r, c, true, item.angle);
    }
  };

  // The immediate-mode elements sit above every canvas but the overlays, scaled with the screen
  // as they are.
  const int guiText = guiLabelPixels(ui->gui().scale());
  // Fetched once and walked twice, so the passes below and above the immediate-mode elements work
  // from the same items.
  const std::vector<UiDrawItem> items = ui->drawList();
  for (const UiDrawItem& item : items)
    if (!item.overGui) drawWidget(item);
  // They take the theme's colours, like every other button; without a theme, plain grey.
  const Theme* theme = engine.assets().get<Theme>(Theme::kSharedName);
  // The grey also serves when there is a theme that does not name this colour.
  const Color guiButton = theme ? theme->colourOr("guiButton", kGuiButton) : kGuiButton;
  const Color guiInk = theme ? theme->colourOr("guiText", Color::white()) : Color::white();
  for (const GuiItem& g : ui->guiItems()) {
    // Only buttons get a box, with their text in its middle; the other kinds are bare text from
    // the left. Neither wraps.
    if (g.kind == GuiItem::Kind::Button) {
      quad(g.rect, guiButton);
      drawText(g.text, guiText, TextAlignment::MiddleCenter, g.rect, guiInk, false);
    } else {
      drawText(g.text, guiText, TextAlignment::MiddleLeft, g.rect, guiInk, false);
    }
  }
  for (const UiDrawItem& item : items)
    if (item.overGui) drawWidget(item);
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace cd::gfx
