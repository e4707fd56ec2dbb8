#pragma once
// Draws one frame of the running scene into the current OpenGL 3.3 core context: the active
// camera's view of every MeshRenderer, lit by the scene's directional lights, and the widgets and
// immediate-mode elements of the UI system on top. It reads the scene, never changes it.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/combat_overlay.h"
#include "frontend/scenery_painter.h"
#include "frontend/text_cache.h"
#include "frontend/ui_geometry.h"
#include "platform/render/render_components.h"

namespace cd {
class Engine;
class Sprite;
struct UiRect;
}  // namespace cd

namespace cd::gfx {

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Compiles the shaders and uploads the shapes. Needs a current context; says what failed.
  bool init(std::string& error);
  // The whole frame at this drawable size (pixels), the UI laid out at the same size.
  void draw(Engine& engine, int width, int height);
  // A few lines of text on a dark band near the bottom of the screen, over everything: the
  // window's own hints and notes, which are not part of any scene.
  void drawBanner(const std::string& text, int width, int height);
  // Moves the whole picture by whole pixels (the screen shake); 0, 0 puts it back.
  void setOffset(int x, int y) {
    offsetX_ = x;
    offsetY_ = y;
  }

  TextCache& text() { return text_; }

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0, ebo = 0;
    int count = 0;  // indices
  };
  void drawScene(Engine& engine, int width, int height);
  // The scene's MeshRenderers in view, into instances_ by shape and detail, nearest first; how many.
  size_t collectShapes(Engine& engine, const Camera& camera, const SceneLighting& lighting, int height);
  // One instanced draw per shape and detail of what collectShapes gathered.
  void drawShapes(size_t total);
  void drawUi(Engine& engine, int width, int height);
  // The combat overlay's words and figures, in the font, over a dark rim that keeps them readable.
  void drawOverlayLabels(const std::vector<OverlayLabel>& labels, int width, int height);
  void quad(const UiRect& rect, Color color, unsigned texture = 0, float u0 = 0, float v0 = 0, float u1 = 1,
            float v1 = 1);
  // A strip (or, with fan, a fan) of UI corners in screen pixels; at most kUiVertices of them.
  void corners(const std::vector<UiVertex>& vertices, bool fan, Color color, unsigned texture);
  static constexpr int kUiVertices = 8;
  unsigned spriteTexture(const Sprite* sprite);

  unsigned meshProgram_ = 0, uiProgram_ = 0;
  // Each shape in full detail and coarse, for shapes a few pixels tall.
  static constexpr int kDetails = 2;
  struct Instance {
    float model[16];
    float normals[9];
    float color[4];
    float distance;  // from the camera; sorted on, unused by the shader
  };
  Mesh meshes_[5][kDetails];
  unsigned instanceVbo_ = 0;
  std::vector<Instance> instances_[5][kDetails];
  unsigned quadVao_ = 0, quadVbo_ = 0;
  std::map<const Sprite*, unsigned> sprites_;
  SceneryPainter scenery_;
  TextCache text_;
  CombatOverlay overlay_;  // reticle, hit marker, hurt flash, scope and edge arrows
  bool toldTextError_ = false;
  int offsetX_ = 0, offsetY_ = 0;
};

}  // namespace cd::gfx
